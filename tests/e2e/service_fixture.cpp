#include "service_fixture.h"

#include "app/app_window.h"
#include "net/client/cvn_amfphp.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_context.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace cvn::testing {

void ServiceTest::start_service(bool trust) {
  service = new LocalService();
  if (!service->start(&service_error)) return;
  if (trust && !trust_certificate_file(service->ca_file(), &service_error)) service->stop();
}

void ServiceTest::TearDownTestSuite() {
  QString error;
  if (service && !service->stop(&error)) ADD_FAILURE() << error.toStdString();
  delete service;
  service = nullptr;
}

void ServiceTest::SetUp() {
  ASSERT_TRUE(service && service_error.isEmpty() && service->port() > 0)
      << service_error.toStdString();
}

DriverOptions ServiceTest::service_options() {
  DriverOptions options;
  options.settings.gateway_url = service->gateway_url();
  options.settings.website_host = service->website_host();
  options.settings.ca_file.clear(); // the process trusts the service's authority
  return options;
}

std::unique_ptr<TestDriver> ServiceTest::boot(platform::MemorySecureStore *store,
                                              const QString &constant) {
  DriverOptions options;
  options.settings.gateway_url = service->gateway_url();
  options.settings.ca_file.clear();
  if (!constant.isEmpty()) options.settings.signing_constant = constant;
  options.store = store;
  QString error;
  auto driver = TestDriver::boot(options, &error);
  EXPECT_TRUE(driver) << error.toStdString();
  return driver;
}

void ServiceTest::wait_for_start_up(TestDriver &driver) {
  EXPECT_TRUE(driver.wait_for_call("get_eula")) << driver.error().toStdString();
  EXPECT_TRUE(driver.wait_for_call("get_security_questions")) << driver.error().toStdString();
}

std::unique_ptr<TestDriver> ServiceTest::boot_past_agreement() {
  return close_agreement(boot(), true);
}

std::unique_ptr<TestDriver> ServiceTest::boot_past_agreement(const DriverOptions &options) {
  QString error;
  auto driver = TestDriver::boot(options, &error);
  EXPECT_TRUE(driver) << error.toStdString();
  return close_agreement(std::move(driver), options.surface.height() >= options.surface.width());
}

std::unique_ptr<TestDriver> ServiceTest::close_agreement(std::unique_ptr<TestDriver> driver,
                                                         bool portrait) {
  if (!driver) return nullptr;
  wait_for_start_up(*driver);
  if (!driver->tap(portrait ? "eula_mobile_mc/close_btn" : "eula_mc/close_btn")) {
    ADD_FAILURE() << driver->error().toStdString();
    return nullptr;
  }
  return driver;
}

bool ServiceTest::register_account(TestDriver &driver, const QString &name, const QString &email) {
  driver.context().gateway().register_(name, email, kPassword);
  const bool replied = driver.wait_for_call("register");
  EXPECT_TRUE(replied) << driver.error().toStdString();
  driver.context().screens().hide_popups(); // the reply is a login reply, handled elsewhere
  return replied;
}

bool ServiceTest::sign_in(TestDriver &driver, const QString &email, const QString &password) {
  driver.context().screens().show_login();
  driver.settle();
  for (const char *field : {"login_mobile_mc/username_txt", "login_mobile_mc/password_txt"})
    driver.control(QString::fromLatin1(field)).set_text({});
  const bool typed = driver.type("login_mobile_mc/username_txt", email) &&
                     driver.type("login_mobile_mc/password_txt", password) &&
                     driver.tap("login_mobile_mc/signin_button_mc");
  EXPECT_TRUE(typed) << driver.error().toStdString();
  const bool replied = typed && driver.wait_for_call("login");
  EXPECT_TRUE(replied) << driver.error().toStdString();
  return replied;
}

QString ServiceTest::last_code_to(const QString &address) {
  const QStringList mail = service->mail_to(address);
  static const QRegularExpression code_in(QStringLiteral("code is ([0-9]{6})"));
  return mail.isEmpty() ? QString() : code_in.match(mail.last()).captured(1);
}

QByteArray ServiceTest::attachment_of(const QString &message) {
  const qsizetype part = message.indexOf(QStringLiteral("Content-Disposition: attachment"));
  if (part < 0) return {};
  const qsizetype body = message.indexOf(QStringLiteral("\r\n\r\n"), part);
  const qsizetype end = message.indexOf(QStringLiteral("\r\n--"), body);
  if (body < 0 || end < 0) return {};
  return QByteArray::fromBase64(message.mid(body + 4, end - body - 4).toLatin1());
}

QString ServiceTest::pdf_text(const QByteArray &pdf) {
  QTemporaryFile file;
  if (!file.open() || file.write(pdf) != pdf.size() || !file.flush()) return {};
  QProcess reader;
  reader.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-q"), file.fileName(), QStringLiteral("-")});
  if (!reader.waitForFinished(30000) || reader.exitCode() != 0) return {};
  return QString::fromUtf8(reader.readAllStandardOutput()).simplified();
}

} // namespace cvn::testing
