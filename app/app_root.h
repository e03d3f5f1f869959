// The root screen object: every layout, background, header and overlay under its instance
// name, and the start-up routine that builds the shared state and the controllers.
#pragma once

#include "app/settings.h"
#include "platform/platform_services.h"
#include "shell/control.h"

#include <QObject>
#include <memory>

class QQuickItem;
class QQuickWindow;

namespace cvn {
class TouchInput;
}

class app_root : public QObject {
  Q_OBJECT
public:
  // `root_item` is the loaded root layout; `stage` the window that draws it.
  app_root(cvn::Settings settings, cvn::platform::PlatformServices platform, QQuickWindow &stage,
           QQuickItem &root_item);
  ~app_root() override;

  // The top-level instance of this name (headers, layouts, backgrounds, overlays).
  cvn::Control instance(const QString &name) const;
  QQuickWindow &stage() const { return stage_; }
  QQuickItem &root_item() const { return root_item_; }
  const cvn::Settings &settings() const { return settings_; }
  const cvn::platform::PlatformServices &platform() const { return platform_; }
  cvn::TouchInput &touch() const { return *touch_; }

  // Runs the start-up routine; a second call does nothing.
  void start();

  // The session timeout's expiry action and warning display, and the warning's tap.
  void timeout_reset();
  void myDialogBoxFunction(const QString &seconds_left);
  void extend_session();

private:
  void hide_every_screen();
  void create_controllers();

  cvn::Settings settings_;
  cvn::platform::PlatformServices platform_;
  QQuickWindow &stage_;
  QQuickItem &root_item_;
  std::unique_ptr<cvn::TouchInput> touch_;
  std::vector<std::unique_ptr<QObject>> controllers_;
  bool started_ = false;
};
