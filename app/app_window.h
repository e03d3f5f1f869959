// Assembles the app: loads the root layout into a window and creates app_root on it.
#pragma once

#include "platform/platform_services.h"
#include "platform/settings.h"

#include <QSize>
#include <QString>
#include <memory>

class QQuickView;
class app_root;

namespace cvn {
class ScreenContext;
namespace net {
class ImageTransfers;
class RemotingTransport;
} // namespace net

class AppWindow {
public:
  // Remote calls go to `remoting` and images to `images` when given (tests), else over
  // HTTPS.
  AppWindow(Settings settings, platform::PlatformServices platform, QSize surface,
            net::RemotingTransport *remoting = nullptr, net::ImageTransfers *images = nullptr);
  ~AppWindow();

  // Loads the layouts; false with a message when they cannot be loaded.
  bool load(QString *error);
  app_root &root() { return *root_; }
  // Runs the start-up routine of the loaded root.
  void start();
  ScreenContext &context();
  QQuickView &view() { return *view_; }

private:
  Settings settings_;
  platform::PlatformServices platform_;
  net::RemotingTransport *remoting_;
  net::ImageTransfers *images_;
  std::unique_ptr<QQuickView> view_;
  std::unique_ptr<app_root> root_;
};

// Loads the bundled font once per process so every machine draws the same text.
void load_bundled_fonts();
// Trusts the certificate authorities of a PEM file for every HTTPS connection of the
// process, besides the system's. False with a message when the file has none.
bool trust_certificate_file(const QString &pem_file, QString *error);

} // namespace cvn
