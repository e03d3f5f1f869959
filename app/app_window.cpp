#include "app_window.h"

#include <QFile>
#include <QFontDatabase>
#include <QQuickItem>
#include <QQuickView>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace cvn {

AppWindow::AppWindow(Settings settings, platform::PlatformServices platform, QSize surface)
    : settings_(std::move(settings)), platform_(platform), view_(std::make_unique<QQuickView>()) {
  view_->setResizeMode(QQuickView::SizeRootObjectToView);
  view_->setColor(QColor(0xF4, 0xF6, 0xF8));
  view_->resize(surface);
  view_->setTitle(QStringLiteral("Corvane"));
}

AppWindow::~AppWindow() {
  root_.reset();
  view_.reset();
}

bool AppWindow::load(QString *error) {
  view_->setSource(QUrl(QStringLiteral("qrc:/app/qml/AppRoot.qml")));
  if (view_->status() != QQuickView::Ready || !view_->rootObject()) {
    if (error) {
      QStringList lines;
      for (const QQmlError &e : view_->errors()) lines << e.toString();
      *error = lines.join('\n');
    }
    return false;
  }
  root_ = std::make_unique<app_root>(settings_, platform_, *view_, *view_->rootObject());
  return true;
}

void load_bundled_fonts() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  for (const char *face : {":/fonts/Roboto-Regular.ttf", ":/fonts/Roboto-Medium.ttf"})
    QFontDatabase::addApplicationFont(QString::fromLatin1(face));
}

bool trust_certificate_file(const QString &pem_file, QString *error) {
  QFile file(pem_file);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot read the certificate file %1").arg(pem_file);
    return false;
  }
  const QList<QSslCertificate> certs = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
  if (certs.isEmpty()) {
    if (error) *error = QStringLiteral("no certificate in %1").arg(pem_file);
    return false;
  }
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.addCaCertificates(certs);
  QSslConfiguration::setDefaultConfiguration(config);
  return true;
}

} // namespace cvn
