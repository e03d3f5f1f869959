// Boots the whole app offscreen with fake platform services and drives it the way a user
// does: real pointer and key events on named controls, a clock that moves only on request.
#pragma once

#include "app/driver/recording_network.h"
#include "net/client/cvn_amfphp.h"
#include "platform/fake/fake_billing.h"
#include "platform/fake/fake_camera.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_location.h"
#include "platform/fake/fake_location_permission.h"
#include "platform/fake/fake_push.h"
#include "platform/fake/memory_secure_store.h"
#include "platform/fake/recording_browser.h"
#include "platform/settings.h"
#include "shell/control.h"

#include <QEvent>
#include <QPointF>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkReply;
class QQuickItem;

namespace cvn::platform {
class DesktopPhotoPicker;
} // namespace cvn::platform
namespace cvn::net {
class FakeImageTransfers;
class FakeRemoting;
class RemotingTransport;
} // namespace cvn::net
class QQuickView;
class app_root;

namespace cvn {

class AppWindow;
class ScreenContext;

// One gateway call as the driver saw it: what went out and how it ended.
struct RecordedCall {
  enum class Outcome { Pending, Result, Fault, Failed };
  net::SentCall sent;
  Outcome outcome = Outcome::Pending;
  // The service's faultCode for a fault, the network error text for a failure.
  QString detail;
};

const char *outcome_name(RecordedCall::Outcome outcome);

// How to boot: the settings, the surface, and optionally a store that outlives the boot.
struct DriverOptions {
  Settings settings = Settings::defaults();
  QSize surface{412, 915};
  // The system's font scale the app is told of (1 = the standard size).
  double text_scale = 1.0;
  // Borrowed; lets a second boot see what the first one stored. The driver's own when null.
  platform::MemorySecureStore *store = nullptr;
  // Borrowed; when given, remote calls go to it instead of the settings' gateway, and the
  // test answers them (their records then stay pending).
  net::RemotingTransport *remoting = nullptr;
  // Remote calls go to a fake transport of the driver's own (fake_remoting()), which
  // answers nothing until the test says so. Ignored when `remoting` is given.
  bool fake_gateway = false;
  // Image transfers go to a fake of the driver's own (fake_images()), which answers nothing
  // until the test says so; otherwise over the app's network to the website host.
  bool fake_images = false;
  // The device's push service: a fake that records what it is given (push()), one whose
  // set-up fails, or none at all.
  enum class Push { working, failing, none } push = Push::working;
  // The store's billing: a fake that records what it is asked and raises the events the
  // test chooses (billing()), one that says it is unsupported, one whose set-up fails or
  // whose start throws, or none at all. The working one answers the set-up at once.
  // `desktop` is the desktop stand-in, buying from the service's store at the settings'
  // website host.
  enum class Billing {
    working,
    unsupported,
    failing,
    throwing,
    none,
    desktop
  } billing = Billing::working;
  // The camera: a fake that answers each launch as the test sets it (camera()), one that
  // says no camera interface is available, none at all, or the desktop's photo picker
  // over the driver's window.
  enum class Camera { working, unavailable, none, desktop } camera = Camera::working;
  // Website requests for these URL paths (on any host) are answered by the driver with a
  // canned status and body, from the first request on (the start-up's banner included).
  std::vector<std::pair<QString, WebAnswer>> web_answers;
  // The device's position for the examiner search. `fixed`: the permission is given and
  // each start of the location service is answered with `position` from the event loop;
  // `asks`: the permission is not yet determined and the user grants it when asked. The
  // permission `denied`, `restricted` or `should_explain` (asked, never answered until the
  // test raises a change, location_permission()); `no_permission_service` or
  // `no_location_service` (not supported); `failing` (each start answered with an error);
  // `silent` (started, never answered: the test raises the events, location()); `none`
  // (no services at all). Except for `failing` and `silent`, a start of the location
  // service is answered with `position`.
  enum class Location {
    fixed,
    asks,
    denied,
    restricted,
    should_explain,
    no_permission_service,
    no_location_service,
    failing,
    silent,
    none
  } location = Location::fixed;
  platform::Position position{41.8781, -87.6298};
};

// Only one driver may live at a time: booting empties the shared registry. The verbs
// that can fail return false and leave the reason in error().
class TestDriver {
public:
  static constexpr QSize kPhonePortrait{412, 915};
  // A deadline for a reply, not a timing: the service hashes passwords, slowly under the
  // sanitizers on a loaded machine.
  static constexpr int kDefaultWaitMs = 30000;

  // Loads the layouts, shows the window offscreen and runs the start-up routine.
  // Null, with the reason in `error`, when the layouts cannot be loaded.
  static std::unique_ptr<TestDriver> boot(const DriverOptions &options, QString *error = nullptr);
  ~TestDriver();
  TestDriver(const TestDriver &) = delete;
  TestDriver &operator=(const TestDriver &) = delete;

  // Paths: a top-level instance of app_root, then descendant instance names
  // ("login_mc/signin_button_mc").
  Control control(const QString &path) const;
  bool exists(const QString &path) const { return control(path).exists(); }
  bool visible(const QString &path) const { return control(path).visible(); }
  QString text(const QString &path) const { return control(path).text(); }
  int look(const QString &path) const { return control(path).look(); }
  // The control under `path`; false with the missing part named in error().
  bool locate(const QString &path, Control *out);
  // As locate, and false too when the control or one of its parents is hidden.
  bool locate_visible(const QString &path, Control *out);

  // Presses at `press_at` (control coordinates, default its centre) at the clock's now,
  // advances the clock by `hold_ms` and releases at `release_at` (default: where it was
  // pressed; elsewhere models a drag, with one move on the way).
  bool tap(const QString &path, qint64 hold_ms = 50, std::optional<QPointF> press_at = {},
           std::optional<QPointF> release_at = {});
  // Draws with a finger: presses at the first point (control coordinates), moves through
  // each later one `step_ms` apart on the clock, wherever it lies (off the control too), and
  // releases at the last.
  bool stroke(const QString &path, const std::vector<QPointF> &points, qint64 step_ms = 16);
  // Focuses the field and sends a key press and release per character.
  bool type(const QString &path, const QString &text);
  // Focuses the control and sends one key press and release.
  bool key(const QString &path, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  bool focus(const QString &path);
  void clear_focus();

  // Resizes the surface (swapping width and height turns the phone) and waits until the
  // layouts have followed.
  bool resize(int width, int height);
  // Moves the fake clock forward, firing the timers that fall due.
  void advance(qint64 ms);

  // Real-time waits, for network replies only. wait_for_call waits until the latest call
  // of `operation` (or the first one, when none has been sent yet) has been answered.
  bool wait_for_call(const QString &operation, int timeout_ms = kDefaultWaitMs);
  bool wait_until(const std::function<bool()> &done, int timeout_ms = kDefaultWaitMs);

  std::vector<net::SentCall> calls() const;
  const std::vector<RecordedCall> &records() const { return records_; }
  // The latest record of `operation`, or null.
  const RecordedCall *last_call(const QString &operation) const;

  // Renders the window to a PNG file.
  bool screenshot(const QString &file);

  const QString &error() const { return error_; }
  // What the screens were given, and the controllers start-up made.
  ScreenContext &context() const;
  template <class T> T *controller() const {
    return qobject_cast<T *>(find_controller(T::staticMetaObject));
  }
  // The session timeout's warning display, as the timeout calls it.
  void show_session_warning(const QString &seconds_left);
  app_root &root() const;
  QQuickView &view() const;
  platform::FakeClock &clock() { return clock_; }
  platform::FakePush &push() { return push_; }
  // The store as the app reaches it (through the app's own purchase checks).
  platform::FakeBilling &billing() { return billing_; }
  platform::FakeCamera &camera() { return camera_; }
  // The desktop's photo picker (DriverOptions::Camera::desktop); null otherwise.
  platform::DesktopPhotoPicker *photo_picker() { return photo_picker_.get(); }
  // The permission and location services the examiner search uses (options.location).
  platform::FakeLocationPermission &location_permission() { return location_permission_; }
  platform::FakeLocation &location() { return location_; }
  platform::MemorySecureStore &store() { return *store_; }
  // Every address the app asked the system to open.
  const std::vector<QUrl> &opened_addresses() const { return browser_.opened; }
  // The app's network: every address requested, and the canned website answers given.
  RecordingNetwork &network() { return *network_; }
  // The driver's own fake transport (DriverOptions::fake_gateway); null otherwise.
  net::FakeRemoting *fake_remoting() { return own_remoting_.get(); }
  // The driver's own fake image transfers (DriverOptions::fake_images); null otherwise.
  net::FakeImageTransfers *fake_images() { return own_images_.get(); }

  // Delivers queued events, timers that are due in real time and pending layout work.
  void settle();

private:
  TestDriver() = default;
  bool start(const DriverOptions &options, QString *error);
  void set_up_location(const DriverOptions &options);
  QObject *find_controller(const QMetaObject &type) const;
  void reply_created(QNetworkReply *reply);
  void reply_finished(QNetworkReply *reply, std::size_t index);
  bool fail(const QString &message);
  // The visible control a pointer verb acts on, with a frame drawn so it stands where it is
  // drawn.
  bool pointer_target(const QString &path, QQuickItem **out);
  // Draws the window's next frame now, polishing every pending layout first.
  void draw_frame();
  // False, naming the control, when a press at `scene` would miss the surface.
  bool press_on_surface(const QString &path, QPointF scene);
  void send_mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held);
  void send_key(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text);

  platform::FakeClock clock_;
  platform::RecordingBrowser browser_;
  platform::FakePush push_;
  platform::FakeBilling billing_;
  platform::FakeLocationPermission location_permission_;
  platform::FakeLocation location_;
  std::unique_ptr<platform::Billing> desktop_billing_;
  platform::FakeCamera camera_;
  std::unique_ptr<platform::DesktopPhotoPicker> photo_picker_;
  platform::MemorySecureStore own_store_;
  platform::MemorySecureStore *store_ = &own_store_;
  std::unique_ptr<RecordingNetwork> network_;
  std::unique_ptr<net::FakeRemoting> own_remoting_; // outlives the window that calls it
  std::unique_ptr<net::FakeImageTransfers> own_images_;
  std::unique_ptr<AppWindow> window_;
  std::unique_ptr<QObject> wiring_; // context of every connection the driver makes
  std::vector<RecordedCall> records_;
  std::size_t paired_ = 0; // records before this one have their reply
  QString error_;
};

} // namespace cvn
