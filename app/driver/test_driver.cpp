#include "test_driver.h"

#include "letters/cvn_clearance.h"
#include "platform/desktop/desktop_billing.h"
#include "platform/desktop/desktop_photo_picker.h"

#include "app/app_root.h"
#include "app/app_window.h"
#include "app/driver/recording_network.h"
#include "app/global.h"
#include "net/amf/amf_codec.h"
#include "net/client/amf_qt.h"
#include "net/client/fake/fake_image_transfers.h"
#include "net/client/fake/fake_remoting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <algorithm>

namespace cvn {

namespace {

// Bounds the event rounds spent waiting for the window system (exposure, geometry), which
// the offscreen platform answers within a few rounds.
constexpr int kMaxSettleRounds = 200;

// How a finished reply's body reads: a result, a fault with its code, or unreadable.
void classify_body(const QByteArray &body, RecordedCall &record) {
  const auto decoded = amf::decode_packet(reinterpret_cast<const std::uint8_t *>(body.constData()),
                                          static_cast<std::size_t>(body.size()));
  // A packet that decodes but holds no message counts as unreadable too, which makes front() below
  // valid.
  if (!decoded.ok() || decoded.value->messages.empty()) {
    record.outcome = RecordedCall::Outcome::Failed;
    record.detail = QStringLiteral("unreadable reply");
    return;
  }
  // The record stands for one call, so the first message decides.
  const amf::Message &message = decoded.value->messages.front();
  // AMF replies name their kind at the end of the target, as in "/1/onResult". Whatever ends
  // otherwise is taken as a fault.
  if (message.target_uri.ends_with("/onResult")) {
    record.outcome = RecordedCall::Outcome::Result;
    return;
  }
  record.outcome = RecordedCall::Outcome::Fault;
  // Null when the body has no such member; the next line also covers a code that is not a string.
  const amf::Value *code = message.body.member("faultCode");
  record.detail = code && code->get<std::string>() ? net::text_of(*code->get<std::string>())
                                                   : QStringLiteral("(no fault code)");
}

// The item (or ancestor) that was hidden itself: the outermost invisible one, since the
// visible property reads false for everything under a hidden parent.
QQuickItem *hidden_link(QQuickItem *item) {
  // Climbs while items read as invisible and keeps the last one. With a visible page, a hidden
  // panel in it and a button in the panel, the button leads to the panel. A visible item gives
  // null.
  QQuickItem *hidden = nullptr;
  for (QQuickItem *i = item; i && !i->isVisible(); i = i->parentItem())
    hidden = i;
  return hidden;
}

} // namespace

// Scripts compare these words as text, so changing one means changing the parser's list of
// outcomes as well.
const char *outcome_name(RecordedCall::Outcome outcome) {
  switch (outcome) {
  case RecordedCall::Outcome::Pending:
    return "pending";
  case RecordedCall::Outcome::Result:
    return "result";
  case RecordedCall::Outcome::Fault:
    return "fault";
  case RecordedCall::Outcome::Failed:
    return "failed";
  }
  return "?";
}

std::unique_ptr<TestDriver> TestDriver::boot(const DriverOptions &options, QString *error) {
  std::unique_ptr<TestDriver> driver(new TestDriver());
  // The half-started driver is destroyed on this path, and its destructor empties the registry
  // again.
  if (!driver->start(options, error)) return nullptr;
  return driver;
}

bool TestDriver::start(const DriverOptions &options, QString *error) {
  // Checked before anything is touched, so refused settings leave the shared registry as it was.
  if (const QStringList refused = options.settings.refused(); !refused.isEmpty()) {
    if (error) *error = refused.join('\n');
    return false;
  }
  // The registry is shared by the whole process; controllers left in it from an earlier app would
  // mix with this one's.
  Global::getInstance().reset_for_tests();
  // Without a store from the caller the driver keeps the one it already has.
  if (options.store) store_ = options.store;
  // The context object of the connections made below: deleting it cuts them all at once, which the
  // destructor relies on.
  wiring_ = std::make_unique<QObject>();
  network_ = std::make_unique<RecordingNetwork>();
  // Set before the window exists, so no reply can be created unseen.
  network_->on_reply_created([this](QNetworkReply *reply) { reply_created(reply); });
  for (const auto &[path, answer] : options.web_answers)
    network_->answer_path(path, answer);

  // The caller's transport wins, then the driver's own fake if asked for. Otherwise it stays null
  // and the window is given no transport.
  net::RemotingTransport *remoting = options.remoting;
  if (!remoting && options.fake_gateway) {
    own_remoting_ = std::make_unique<net::FakeRemoting>();
    remoting = own_remoting_.get();
  }
  if (options.fake_images) own_images_ = std::make_unique<net::FakeImageTransfers>();
  push_.fail_set_up = options.push == DriverOptions::Push::failing;
  using BillingOption = DriverOptions::Billing;
  // The fake is configured whatever the option; the pointer below decides whether the app gets it,
  // a desktop service or none.
  billing_.supported_ = options.billing != BillingOption::unsupported;
  billing_.throw_on_initialise = options.billing == BillingOption::throwing;
  billing_.set_up = options.billing == BillingOption::failing
                        ? platform::FakeBilling::SetUp::fails
                        : platform::FakeBilling::SetUp::succeeds;
  platform::Billing *billing = options.billing == BillingOption::none ? nullptr : &billing_;
  if (options.billing == BillingOption::desktop) {
    // Uses the recording network, so its requests can be answered from web_answers as well.
    desktop_billing_ = std::make_unique<platform::DesktopBilling>(
        cvn_clearance::store_product_ids(), network_.get(), options.settings.website_host);
    billing = desktop_billing_.get();
  }
  using CameraOption = DriverOptions::Camera;
  // Same scheme as billing: null for none, the fake by default, the desktop picker on request.
  camera_.available_ = options.camera != CameraOption::unavailable;
  platform::Camera *camera = options.camera == CameraOption::none ? nullptr : &camera_;
  if (options.camera == CameraOption::desktop) {
    photo_picker_ = std::make_unique<platform::DesktopPhotoPicker>();
    camera = photo_picker_.get();
  }
  // Comes before the window is built, so the app finds the permission and position already in
  // place.
  set_up_location(options);
  const bool no_location = options.location == DriverOptions::Location::none;
  // Receives plain pointers to members of this driver, so the window must be destroyed before
  // them.
  window_ = std::make_unique<AppWindow>(
      options.settings,
      platform::PlatformServices{store_, &clock_, network_.get(), &browser_,
                                 options.push == DriverOptions::Push::none ? nullptr : &push_,
                                 billing, no_location ? nullptr : &location_permission_,
                                 no_location ? nullptr : &location_, options.text_scale, camera},
      options.surface, remoting, own_images_.get());
  if (!window_->load(error)) return false;
  // The picker needs the engine and view, which it gets once the window has loaded.
  if (photo_picker_) photo_picker_->show_in(*window_->view().engine(), window_->view());
  // The start-up routine sends the first calls, so the driver listens before it runs.
  QObject::connect(
      &window_->root().gateway(), &cvn_amfphp::call_sent, wiring_.get(),
      [this](const net::SentCall &call) {
        // The connection is direct, so the record exists before the sender goes on to post the
        // request. A queued one would add it too late for reply_created to pair the reply.
        records_.push_back(RecordedCall{call, RecordedCall::Outcome::Pending, {}});
      },
      Qt::DirectConnection);
  QQuickView &v = window_->view();
  v.show();
  // Keyboard focus needs an active window.
  v.requestActivate();
  // Gives up after 200 rounds of up to about 5 ms each and carries on, so a window that is never
  // exposed cannot hang the boot.
  for (int i = 0; i < kMaxSettleRounds && !v.isExposed(); ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  settle();
  // Runs last, with the window shown and the listeners connected, so the first calls are recorded.
  window_->root().start();
  settle();
  return true;
}

void TestDriver::set_up_location(const DriverOptions &options) {
  using L = DriverOptions::Location;
  using platform::PermissionStatus;
  const L how = options.location;
  // The options that change the permission status; one not listed keeps the Authorised set below.
  const std::pair<L, PermissionStatus> statuses[] = {
      {L::asks, PermissionStatus::NotDetermined},
      {L::denied, PermissionStatus::Denied},
      {L::restricted, PermissionStatus::Restricted},
      {L::should_explain, PermissionStatus::ShouldExplain}};
  location_permission_.status_ = PermissionStatus::Authorised;
  for (const auto &[option, status] : statuses)
    if (how == option) location_permission_.status_ = status;
  // The permission starts undetermined and is granted once the app requests it.
  if (how == L::asks) location_permission_.answer_request = PermissionStatus::Authorised;
  location_permission_.supported_ = how != L::no_permission_service;
  location_.supported_ = how != L::no_location_service;
  // With `silent` there is neither a position nor an error, with `failing` an error instead. The
  // other options get the position, even `denied`, where the permission alone stands in the way.
  if (how != L::silent && how != L::failing) location_.fix = options.position;
  if (how == L::failing) location_.fail_with = QStringLiteral("no position fix");
}

TestDriver::~TestDriver() {
  // Goes first: tearing down the window or network may finish replies, and the handlers must no
  // longer write to records_ by then. The window goes before the network because it holds a
  // pointer to it.
  wiring_.reset();
  window_.reset();
  network_.reset();
  // The registry still names the controllers that just went away.
  Global::getInstance().reset_for_tests();
  // Objects released with deleteLater wait for an event loop. Delivering their deletion now keeps
  // them from lingering into the next boot.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestDriver::reply_created(QNetworkReply *reply) {
  // The gateway reports a call just before it posts it, so a reply created while the
  // latest record has none yet belongs to that record. Anything else (pictures) is not
  // a gateway call.
  if (records_.empty() || paired_ == records_.size()) return;
  // An index stays right however many records are added before the reply finishes.
  const std::size_t index = records_.size() - 1;
  // Marks the latest record as taken. With three records and paired_ at 2, this reply gets index 2
  // and paired_ becomes 3; further replies are then ignored until a fourth call is recorded.
  paired_ = records_.size();
  // Tied to wiring_, so the handler cannot run once the destructor has begun.
  QObject::connect(reply, &QNetworkReply::finished, wiring_.get(),
                   [this, reply, index] { reply_finished(reply, index); });
}

void TestDriver::reply_finished(QNetworkReply *reply, std::size_t index) {
  RecordedCall &record = records_[index];
  // Covers HTTP error statuses as well as lost connections, since Qt reports both as reply errors.
  // The body is not looked at then.
  if (reply->error() != QNetworkReply::NoError) {
    record.outcome = RecordedCall::Outcome::Failed;
    record.detail = reply->errorString();
    return;
  }
  // peek leaves the body for the app, whose handler runs after this one.
  classify_body(reply->peek(reply->bytesAvailable()), record);
}

// The same walk as locate, but without touching error_: a missing part or window simply gives a
// control that does not exist. Empty parts are skipped, so "a//b" equals "a/b".
Control TestDriver::control(const QString &path) const {
  const QStringList parts = path.split('/', Qt::SkipEmptyParts);
  if (parts.isEmpty() || !window_) return {};
  Control c = window_->root().instance(parts.first());
  for (qsizetype i = 1; i < parts.size() && c.exists(); ++i)
    c = c.child(parts[i]);
  return c;
}

// Keeps the latest reason. A later success does not clear it, so error_ means something only right
// after a false result.
bool TestDriver::fail(const QString &message) {
  error_ = message;
  return false;
}

// Names the part where the path breaks: if c is missing in a/b/c the message reads "no control c
// under a/b". `out` is written on success alone.
bool TestDriver::locate(const QString &path, Control *out) {
  const QStringList parts = path.split('/', Qt::SkipEmptyParts);
  if (parts.isEmpty()) return fail(QStringLiteral("empty control path"));
  Control c = window_->root().instance(parts.first());
  if (!c.exists()) return fail(QStringLiteral("no top-level instance %1").arg(parts.first()));
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const Control next = c.child(parts[i]);
    if (!next.exists())
      return fail(
          QStringLiteral("no control %1 under %2").arg(parts[i], parts.mid(0, i).join('/')));
    c = next;
  }
  *out = c;
  return true;
}

bool TestDriver::locate_visible(const QString &path, Control *out) {
  Control c;
  if (!locate(path, &c)) return false;
  if (!c.visible()) {
    // A control can be shown itself and still be out of sight under a hidden parent. The parent is
    // named in that case; when the control itself is the hidden one, the plain message is enough.
    QQuickItem *hidden = hidden_link(c.item());
    const QString why = hidden && hidden != c.item()
                            ? QStringLiteral(" (%1 is hidden)")
                                  .arg(hidden->objectName().isEmpty() ? QStringLiteral("a parent")
                                                                      : hidden->objectName())
                            : QString();
    return fail(QStringLiteral("%1 is not visible%2").arg(path, why));
  }
  *out = c;
  return true;
}

bool TestDriver::pointer_target(const QString &path, QQuickItem **out) {
  Control c;
  if (!locate_visible(path, &c)) return false;
  QQuickItem *item = c.item();
  // The item and all its ancestors, since any of them may be the pane that is moving.
  std::vector<QQuickItem *> chain;
  for (QQuickItem *i = item; i; i = i->parentItem())
    chain.push_back(i);
  // A pane still moving (coming back within its bounds after a scroll, on Qt's own timer)
  // takes a press to stop itself and gives none to what it holds: wait until it rests.
  QDeadlineTimer resting(kDefaultWaitMs);
  auto moving = [&] {
    // An item without such a property yields an invalid value, which reads as false, so every
    // ancestor can be asked.
    return std::any_of(chain.begin(), chain.end(),
                       [](QQuickItem *i) { return i->property("moving").toBool(); });
  };
  // Runs in real time, as the pane moves on Qt's timer and not on the fake clock. If the time runs
  // out the press goes ahead anyway.
  while (moving() && !resting.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // Positioners place their children when the window polishes, just before it draws, and
  // it draws on a timer of its own: a control can stand where the last frame left it while
  // the next frame moves it (a column whose note just hid). The frame is drawn now, so the
  // press lands where the control is drawn and no frame moves it under the pointer.
  draw_frame();
  *out = item;
  return true;
}

// Applied to the press point alone: a drag may be released outside the window, but a press there
// would reach no control.
bool TestDriver::press_on_surface(const QString &path, QPointF scene) {
  QQuickView &v = window_->view();
  const QRectF surface(0, 0, v.width(), v.height());
  if (surface.contains(scene)) return true;
  return fail(QStringLiteral("%1 is off the surface: press at (%2, %3) outside %4x%5")
                  .arg(path)
                  .arg(scene.x())
                  .arg(scene.y())
                  .arg(v.width())
                  .arg(v.height()));
}

void TestDriver::send_mouse(QEvent::Type type, QPointF at, Qt::MouseButton button,
                            Qt::MouseButtons held) {
  QQuickView &v = window_->view();
  // Local and scene position are the same, because the event goes to the window itself. `button`
  // is the one that changed and `held` the state afterwards: left and left for a press, none and
  // left for a move, left and none for a release.
  QMouseEvent event(type, at, at, v.mapToGlobal(at), button, held, Qt::NoModifier);
  // Stamped from the fake clock, so the time between press and release is what advance() added and
  // not how fast the test ran.
  event.setTimestamp(static_cast<quint64>(clock_.now_ms()));
  QCoreApplication::sendEvent(&v, &event);
  settle();
}

bool TestDriver::tap(const QString &path, qint64 hold_ms, std::optional<QPointF> press_at,
                     std::optional<QPointF> release_at) {
  QQuickItem *item = nullptr;
  if (!pointer_target(path, &item)) return false;
  // In the item's own coordinates, like the points passed in. A 100 by 40 item is pressed at (50,
  // 20), which mapToScene turns into window coordinates.
  const QPointF centre(item->width() / 2, item->height() / 2);
  const QPointF down = item->mapToScene(press_at.value_or(centre));
  // Falls back to the press point, then to the centre, so a tap without a release point ends where
  // it began.
  const QPointF up = item->mapToScene(release_at.value_or(press_at.value_or(centre)));
  if (!press_on_surface(path, down)) return false;
  send_mouse(QEvent::MouseButtonPress, down, Qt::LeftButton, Qt::LeftButton);
  // The button is down while this time passes, so whatever the app does on a long press happens
  // before the release.
  advance(hold_ms);
  // Sent only when the pointer really moved, so a plain tap holds no movement that could read as a
  // drag.
  if (up != down) send_mouse(QEvent::MouseMove, up, Qt::NoButton, Qt::LeftButton);
  send_mouse(QEvent::MouseButtonRelease, up, Qt::LeftButton, Qt::NoButton);
  return true;
}

bool TestDriver::stroke(const QString &path, const std::vector<QPointF> &points, qint64 step_ms) {
  if (points.empty()) return fail(QStringLiteral("a stroke needs at least one point"));
  QQuickItem *item = nullptr;
  if (!pointer_target(path, &item)) return false;
  // All points are mapped before the press. If the item moves under the pointer during the stroke,
  // the rest of the path stays where it was planned.
  std::vector<QPointF> scene;
  for (const QPointF &p : points)
    scene.push_back(item->mapToScene(p));
  if (!press_on_surface(path, scene.front())) return false;
  send_mouse(QEvent::MouseButtonPress, scene.front(), Qt::LeftButton, Qt::LeftButton);
  for (std::size_t i = 1; i < scene.size(); ++i) {
    // Time passes before each move, so the moves carry different times: with a step of 10 ms, the
    // fourth point comes 30 ms after the press.
    advance(step_ms);
    send_mouse(QEvent::MouseMove, scene[i], Qt::NoButton, Qt::LeftButton);
  }
  // Follows the last move with no further time passing. A stroke of one point is just a press and
  // a release.
  send_mouse(QEvent::MouseButtonRelease, scene.back(), Qt::LeftButton, Qt::NoButton);
  return true;
}

bool TestDriver::focus(const QString &path) {
  Control c;
  if (!locate_visible(path, &c)) return false;
  c.focus();
  settle();
  // Checked after settling, because the item may refuse the focus or a handler may pass it on.
  if (!c.has_focus()) return fail(QStringLiteral("%1 does not take the keyboard focus").arg(path));
  return true;
}

void TestDriver::clear_focus() {
  // Focus returns to the window's content item, which takes no keys itself.
  if (QQuickItem *item = window_->view().activeFocusItem();
      item && item != window_->view().contentItem())
    item->setFocus(false);
  // Lets handlers that react to the loss of focus finish before the next step.
  settle();
}

// Goes to the window, which passes it to the focused item, so callers set the focus first. They
// also settle afterwards, which lets type() send a whole text before doing so once.
void TestDriver::send_key(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text) {
  QQuickView &v = window_->view();
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(&v, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(&v, &release);
}

bool TestDriver::type(const QString &path, const QString &text) {
  Control c;
  if (!locate_visible(path, &c)) return false;
  // Qt sets this flag on items that take text input; without the check, keys sent to a button
  // would vanish unnoticed.
  if (!(c.item()->flags() & QQuickItem::ItemAcceptsInputMethod))
    return fail(QStringLiteral("%1 is not a text field").arg(path));
  // An item that has no such property reads as false and passes.
  if (c.item()->property("readOnly").toBool())
    return fail(QStringLiteral("%1 is read-only").arg(path));
  // Set once, before the first character: if a handler moves the focus midway, the remaining
  // characters follow it.
  if (!focus(path)) return false;
  for (const QChar ch : text) {
    // Qt's key codes for printable characters are their upper-case code points.
    const auto key = static_cast<Qt::Key>(ch.toUpper().unicode());
    // Both 'a' and 'A' send the key code for A; the text argument carries the case, and no shift
    // modifier is set.
    send_key(key, Qt::NoModifier, QString(ch));
  }
  settle();
  return true;
}

bool TestDriver::key(const QString &path, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  if (!focus(path)) return false;
  // Sent without text, so this suits command keys and shortcuts; type() is the way to enter
  // characters.
  send_key(key, modifiers, QString());
  settle();
  return true;
}

bool TestDriver::resize(int width, int height) {
  // Refused here, so the wait below is never spent on a size that makes no sense.
  if (width <= 0 || height <= 0)
    return fail(QStringLiteral("bad surface size %1x%2").arg(width).arg(height));
  QQuickView &v = window_->view();
  v.resize(width, height);
  // The window system reports the new geometry asynchronously; the root layout follows
  // the window once it has.
  auto followed = [&] {
    const QQuickItem *root = v.rootObject();
    // The window and its root item change at different moments, so both have to match before a
    // layout can be relied on.
    return v.width() == width && v.height() == height && root && root->width() == width &&
           root->height() == height;
  };
  for (int i = 0; i < kMaxSettleRounds && !followed(); ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  settle();
  // Tested again after settling, as the loop may have run out or the size may have changed once
  // more.
  if (!followed())
    return fail(QStringLiteral("the surface stayed at %1x%2 instead of %3x%4")
                    .arg(v.width())
                    .arg(v.height())
                    .arg(width)
                    .arg(height));
  return true;
}

void TestDriver::advance(qint64 ms) {
  // Moves the clock in one jump and then lets the app react.
  clock_.advance(ms);
  settle();
}

// Waits in real time while the fake clock stands still, so it suits answers from the network but
// not timeouts the app measures on that clock.
bool TestDriver::wait_until(const std::function<bool()> &done, int timeout_ms) {
  if (done()) return true;
  // A ticking timer wakes the blocking event wait, so the deadline is checked even when
  // nothing arrives.
  QTimer tick;
  tick.start(10);
  const QDeadlineTimer deadline(timeout_ms);
  while (!deadline.hasExpired()) {
    // Blocks until an event comes, at the latest the next tick, instead of spinning.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (done()) {
      // Lets the app finish reacting to what made the condition true.
      settle();
      return true;
    }
  }
  // One last look, since the condition may have come true as the time ran out.
  return done();
}

// Searches from the newest, so repeated operations give the latest call. The result points into
// records_, so it must not be kept past a reboot.
const RecordedCall *TestDriver::last_call(const QString &operation) const {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it)
    if (it->sent.operation == operation) return &*it;
  return nullptr;
}

// A fault or failure counts as an answer too. A call answered before the wait began satisfies it
// at once, and if the operation is sent again meanwhile, the newer call is the one waited for.
bool TestDriver::wait_for_call(const QString &operation, int timeout_ms) {
  const bool answered = wait_until(
      [&] {
        const RecordedCall *call = last_call(operation);
        return call && call->outcome != RecordedCall::Outcome::Pending;
      },
      timeout_ms);
  if (answered) return true;
  // Tells a call that is still pending from one that was never sent.
  return fail(
      last_call(operation)
          ? QStringLiteral("the %1 call got no answer within %2 ms").arg(operation).arg(timeout_ms)
          : QStringLiteral("no %1 call was sent within %2 ms").arg(operation).arg(timeout_ms));
}

// Copies in the order sent, without outcomes; they stay as they are when more calls arrive.
std::vector<net::SentCall> TestDriver::calls() const {
  std::vector<net::SentCall> out;
  out.reserve(records_.size());
  for (const RecordedCall &r : records_)
    out.push_back(r.sent);
  return out;
}

bool TestDriver::screenshot(const QString &file) {
  const QImage image = window_->view().grabWindow();
  if (image.isNull()) return fail(QStringLiteral("the window could not be grabbed"));
  // Written as PNG whatever the extension. The folder must exist, as saving does not create it.
  if (!image.save(file, "PNG")) return fail(QStringLiteral("cannot write %1").arg(file));
  return true;
}

ScreenContext &TestDriver::context() const {
  return window_->root().context();
}

// Matches derived classes too and returns the first in the root's order, or null if there is none.
QObject *TestDriver::find_controller(const QMetaObject &type) const {
  for (QObject *c : window_->root().controllers())
    if (c->metaObject()->inherits(&type)) return c;
  return nullptr;
}

void TestDriver::show_session_warning(const QString &seconds_left) {
  // Calls the root directly, so a test need not let the session run down to see the dialog.
  window_->root().myDialogBoxFunction(seconds_left);
  settle();
}

app_root &TestDriver::root() const {
  return window_->root();
}
QQuickView &TestDriver::view() const {
  return window_->view();
}

void TestDriver::draw_frame() {
  // What the window's own frame timer sends: polish everything pending (as often as one
  // polish asks for another), synchronise and draw.
  QEvent frame(QEvent::UpdateRequest);
  // Sent rather than posted, so the frame is complete when this returns.
  QCoreApplication::sendEvent(&window_->view(), &frame);
}

void TestDriver::settle() {
  // Handling an event can post others, so one pass may not be enough. The fixed number of rounds
  // keeps an app that posts without end from hanging the driver; what needs longer has to use
  // wait_until.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

} // namespace cvn
