// The root screen object: every layout, background, header and overlay under its instance
// name, and the start-up routine that builds the shared state and the controllers.
#pragma once

#include "platform/platform_services.h"
#include "platform/settings.h"
#include "platform/verified_billing.h"
#include "shell/control.h"
#include "shell/screen_catalog.h"

#include <QObject>
#include <memory>
#include <vector>

class QQuickItem;
class QQuickWindow;
class cvn_amfphp;
class cvn_about_new;
class cvn_pass_qa_new;
class cvn_things_you_should_know_new;

namespace cvn {
class ScreenContext;
class TouchInput;
namespace net {
class ImageTransfers;
class RemotingConnection;
class RemotingTransport;
} // namespace net
} // namespace cvn

class app_root : public QObject {
  Q_OBJECT
public:
  // `root_item` is the loaded root layout; `stage` the window that draws it. Remote calls
  // go over HTTPS to the settings' gateway, or to `remoting` when one is given (tests); the
  // image transfers over HTTPS to the website host, or to `images` when one is given.
  app_root(cvn::Settings settings, cvn::platform::PlatformServices platform, QQuickWindow &stage,
           QQuickItem &root_item, cvn::net::RemotingTransport *remoting = nullptr,
           cvn::net::ImageTransfers *images = nullptr);
  ~app_root() override;

  // The top-level instance of this name (headers, layouts, backgrounds, overlays).
  cvn::Control instance(const QString &name) const;
  QQuickWindow &stage() const { return stage_; }
  QQuickItem &root_item() const { return root_item_; }
  const cvn::Settings &settings() const { return settings_; }
  const cvn::platform::PlatformServices &platform() const { return platform_; }
  cvn::TouchInput &touch() const { return *touch_; }
  cvn::ScreenContext &context() const { return *context_; }
  cvn_amfphp &gateway() const { return *gateway_; }

  // The controller of this class made by start-up; null before start-up or for a class
  // it does not make.
  template <class T> T *controller() const {
    for (const auto &c : controllers_)
      if (auto *t = qobject_cast<T *>(c.get())) return t;
    return nullptr;
  }
  // Every controller, in the order made.
  std::vector<QObject *> controllers() const;

  // Runs the start-up routine; a second call does nothing.
  void start();

  // The session timeout's expiry action and warning display, and the warning's tap.
  void timeout_reset();
  void myDialogBoxFunction(const QString &seconds_left);
  void extend_session();

private:
  void hide_every_screen();
  void create_controllers();
  // The questionnaire's help paragraphs and prompts, from the compiled-in texts.
  // The reviewable texts, loaded once, handed to the screens that show them.
  void bind_texts(cvn_pass_qa_new &questionnaire, cvn_about_new &about,
                  cvn_things_you_should_know_new &things_to_know);

  cvn::Settings settings_;
  cvn::platform::PlatformServices platform_;
  QQuickWindow &stage_;
  QQuickItem &root_item_;
  std::unique_ptr<cvn::TouchInput> touch_;
  // What the screens buy through: the store's billing with its purchases checked.
  std::unique_ptr<cvn::platform::VerifiedBilling> billing_;
  std::unique_ptr<cvn::net::RemotingConnection> connection_;
  std::unique_ptr<cvn_amfphp> gateway_;
  std::unique_ptr<cvn::net::ImageTransfers> own_images_;
  cvn::ScreenCatalog catalog_;
  std::unique_ptr<cvn::ScreenContext> context_;
  std::vector<std::unique_ptr<QObject>> controllers_;
  bool started_ = false;
};
