/*
 * Builds the app in two stages. The constructor makes a sized window with no layout in it; load()
 * then puts the QML root into that window and creates app_root over the window and its root item.
 * start() and context() go through that app_root, so load() must have returned true before either
 * is called. The two free functions at the end change state of the whole process, its fonts and
 * its default TLS configuration, and need no window.
 */
#include "app_window.h"

#include "app/app_root.h"

#include <QFile>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace cvn {

AppWindow::AppWindow(Settings settings, platform::PlatformServices platform, QSize surface,
                     net::RemotingTransport *remoting, net::ImageTransfers *images)
    : settings_(std::move(settings)), platform_(platform), remoting_(remoting), images_(images),
      view_(std::make_unique<QQuickView>()) {
  // The root item follows the window's size, so resizing the window is enough to lay the app out
  // again.
  view_->setResizeMode(QQuickView::SizeRootObjectToView);
  view_->setColor(QColor(0xF4, 0xF6, 0xF8));
  view_->resize(surface);
  view_->setTitle(QStringLiteral("Corvane"));
}

// app_root holds references to the window and its root item, so it has to be destroyed before the
// view.
AppWindow::~AppWindow() {
  root_.reset();
  view_.reset();
}

bool AppWindow::load(QString *error) {
  // The root makes each of its instances in a creation of its own once it is complete;
  // what goes wrong there reaches the engine's warnings rather than the view's errors.
  QStringList warnings;
  // The handler writes to a local list by reference, so it must be disconnected before this
  // function returns. A qrc address loads synchronously, so the warnings are in by the time
  // setSource() is back.
  const QMetaObject::Connection collect = QObject::connect(
      view_->engine(), &QQmlEngine::warnings, [&warnings](const QList<QQmlError> &list) {
        for (const QQmlError &e : list)
          warnings << e.toString();
      });
  view_->setSource(QUrl(QStringLiteral("qrc:/app/qml/AppRoot.qml")));
  QObject::disconnect(collect);
  QStringList problems;
  if (view_->status() != QQuickView::Ready || !view_->rootObject()) {
    for (const QQmlError &e : view_->errors())
      problems << e.toString();
  } else if (view_->rootObject()->property("failedInstances").toInt() > 0) {
    problems << QStringLiteral("%1 layout instances could not be made")
                    .arg(view_->rootObject()->property("failedInstances").toInt())
             << warnings;
  }
  // On this path root_ is not created.
  if (!problems.isEmpty()) {
    if (error) *error = problems.join('\n');
    return false;
  }
  root_ = std::make_unique<app_root>(settings_, platform_, *view_, *view_->rootObject(), remoting_,
                                     images_);
  return true;
}

void AppWindow::start() {
  root_->start();
}

ScreenContext &AppWindow::context() {
  return root_->context();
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
  // Starting from a copy of the default configuration keeps the authorities already in it. Qt
  // applies a new default only to later connections, so call this before the first one is opened.
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.addCaCertificates(certs);
  QSslConfiguration::setDefaultConfiguration(config);
  return true;
}

} // namespace cvn
