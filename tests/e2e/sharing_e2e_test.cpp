// Delivering and sharing the completed form against the real service. The driver fills the
// form in the app and saves the last four SSN digits on the website's account page, as a
// driver does in a browser; the send-to-examiner screen then gets an access code that opens
// the driver's form once on the access page. Wrong digits, a used code, an expired code and
// another account's id are refused. The get-form screen's download opens the website's
// download of the same form, and its e-mail button has the link mailed.
#include "exam/cvn_get_form.h"
#include "exam/share_screen.h"
#include "net/client/call_arguments.h"
#include "net/client/cvn_amfphp.h"
#include "service/form_sharing.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_context.h"
#include "shell/user_record.h"
#include "tests/e2e/service_fixture.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace cvn::testing {
namespace {

using Outcome = RecordedCall::Outcome;

constexpr const char *kDigits = "4821";
const QString kCodeShape = QStringLiteral("^[A-HJKMNP-Z2-9]{4}-[A-HJKMNP-Z2-9]{4}$");

// The form as the driver fills it in the app, and what its document must then read.
const net::PersonalFields kPersonal = [] {
  net::PersonalFields f;
  f.first_name = QStringLiteral("Dana");
  f.middle_initial = QStringLiteral("Q");
  f.last_name = QStringLiteral("Sharer");
  f.address = QStringLiteral("1 Main St");
  f.city = QStringLiteral("Tulsa");
  f.state = QStringLiteral("OK");
  f.zip = QStringLiteral("74101");
  f.phone = QStringLiteral("918-555-0100");
  f.gender = QStringLiteral("F");
  f.dob = QStringLiteral("1980-02-29 00:00:00"); // as the personal screen sends it
  f.license = QStringLiteral("D1234567");
  f.issuing_state = QStringLiteral("OK");
  f.clp_cdl = QStringLiteral("Yes");
  f.certificate_2years = QStringLiteral("No");
  return f;
}();
const QString kHistory[] = {
    QStringLiteral("Metformin 500 mg twice daily"), QStringLiteral("Left knee arthroscopy 2019"),
    QStringLiteral("Sleep apnea, CPAP nightly"), QStringLiteral("Dr. Lee, Tulsa Family Care")};
// The questions answered Yes, each with its explanation; every other one No.
const std::pair<int, QString> kYes[] = {
    {1, QStringLiteral("Concussion in 2015, no after-effects")},
    {7, QStringLiteral("Lisinopril 10 mg daily, pressure controlled")},
    {13, QStringLiteral("Type 2 diabetes, A1C 6.8, diet and tablets")},
};

// A browser on the service's website: its own cookies, the service's authority trusted as
// the app trusts it, redirects shown rather than followed.
class WebsiteClient {
public:
  struct Answer {
    int status = 0;
    QByteArray type, body, location;
    QString text() const { return QString::fromUtf8(body); }
  };

  explicit WebsiteClient(QString host) : host_(std::move(host)) {}

  Answer get(const QString &target) { return wait(manager_.get(request(target))); }
  Answer post(const QString &target, const QList<std::pair<QString, QString>> &fields) {
    QUrlQuery form;
    for (const auto &[name, value] : fields)
      form.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                        QString::fromLatin1(QUrl::toPercentEncoding(value)));
    QNetworkRequest r = request(target);
    r.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    return wait(manager_.post(r, form.query(QUrl::FullyEncoded).toLatin1()));
  }

  // Signs in on the account page with the sign-in form's token; true on the 303 back to it.
  bool sign_in(const QString &email, const QString &password) {
    const Answer page = get(QStringLiteral("/my-account/"));
    const Answer signed_in =
        post(QStringLiteral("/my-account/"), {{"action", "sign-in"},
                                              {"form_token", form_token(page.text())},
                                              {"email", email},
                                              {"password", password}});
    EXPECT_EQ(signed_in.status, 303) << signed_in.text().toStdString();
    return signed_in.status == 303;
  }
  // Saves the digits with the signed-in page's session-bound token; the page it answers.
  Answer save_digits(const QString &digits) {
    const Answer page = get(QStringLiteral("/my-account/"));
    return post(QStringLiteral("/my-account/"), {{"action", "save-ssn"},
                                                 {"form_token", form_token(page.text())},
                                                 {"ssn_last_four", digits}});
  }

  static QString form_token(const QString &page) {
    static const QRegularExpression token(
        QStringLiteral(R"re(name="form_token" value="([^"]+)")re"));
    const QString found = token.match(page).captured(1);
    EXPECT_FALSE(found.isEmpty()) << "a form token on the page";
    return found;
  }

private:
  QNetworkRequest request(const QString &target) const {
    QNetworkRequest r{QUrl(host_ + target)};
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return r;
  }
  static Answer wait(QNetworkReply *reply) {
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit); // a service that never answers
    if (!reply->isFinished()) loop.exec();
    Answer out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    out.location = reply->rawHeader("Location");
    out.body = reply->readAll();
    EXPECT_TRUE(reply->isFinished()) << "the website answered";
    reply->deleteLater();
    return out;
  }

  QString host_;
  QNetworkAccessManager manager_;
};

class SharingTest : public ServiceTest {
protected:
  static void SetUpTestSuite() { start_service(true); }

  // The three saves the form screens make, with the form above.
  static void fill_form(TestDriver &driver) {
    cvn_amfphp &gateway = driver.context().gateway();
    const net::RemoteId user = driver.context().user_record().user_id();
    gateway.save_personal(kPersonal, user);
    ASSERT_TRUE(driver.wait_for_call("save_personal")) << driver.error().toStdString();
    ASSERT_EQ(driver.last_call("save_personal")->outcome, Outcome::Result);
    gateway.save_medical_history(kHistory[0], kHistory[1], kHistory[2], kHistory[3], user);
    ASSERT_TRUE(driver.wait_for_call("save_medical_history")) << driver.error().toStdString();
    ASSERT_EQ(driver.last_call("save_medical_history")->outcome, Outcome::Result);
    QList<int> answers(32, 2);
    QStringList details(32, QString());
    for (const auto &[question, explanation] : kYes) {
      answers[question - 1] = 1;
      details[question - 1] = explanation;
    }
    gateway.save_qa_data(user, answers, details, 2);
    ASSERT_TRUE(driver.wait_for_call("save_qa_data")) << driver.error().toStdString();
    ASSERT_EQ(driver.last_call("save_qa_data")->outcome, Outcome::Result);
  }

  // A driver with a filled form, signed in to the app; the digits saved on the website.
  std::unique_ptr<TestDriver> driver_with_digits(const QString &email, WebsiteClient &browser) {
    auto driver = boot_past_agreement(service_options());
    if (!driver) return nullptr;
    EXPECT_TRUE(register_account(*driver, QStringLiteral("Dana Sharer"), email));
    fill_form(*driver);
    EXPECT_TRUE(browser.sign_in(email, kPassword));
    const WebsiteClient::Answer saved = browser.save_digits(QString::fromLatin1(kDigits));
    EXPECT_EQ(saved.status, 200);
    EXPECT_TRUE(saved.text().contains("Only a protected check value is kept"))
        << saved.text().toStdString();
    EXPECT_FALSE(saved.text().contains(kDigits)) << "the page never shows the digits";
    return driver;
  }

  // Types the digits on a send screen (portrait) and waits for the reply: the examiner's,
  // or with `carrier` the motor carrier's.
  static void share(TestDriver &driver, const QString &digits, bool carrier = false) {
    cvn_android_screen_manager &screens = driver.context().screens();
    carrier ? screens.show_send_to_mc() : screens.show_send_to_cme();
    driver.settle();
    const QString popup = carrier ? QStringLiteral("send_to_mc_mobile_mc/ssn_popup_mc/")
                                  : QStringLiteral("send_to_cme_mobile_mc/ssn_popup_mc/");
    driver.control(popup + "last4_txt").set_text({});
    ASSERT_TRUE(driver.type(popup + "last4_txt", digits)) << driver.error().toStdString();
    ASSERT_TRUE(driver.tap(popup + "submit_btn")) << driver.error().toStdString();
    ASSERT_TRUE(driver.wait_for_call(carrier ? "share_with_mc" : "share_with_cme"))
        << driver.error().toStdString();
  }

  static WebsiteClient::Answer enter_code(const QString &code) {
    WebsiteClient examiner(service->website_host()); // no cookie of the driver's
    return examiner.post(QStringLiteral("/access/"), {{"code", code}});
  }

  // The document is the driver's form: the name, the medical history, and every Yes answer
  // with its explanation.
  static void expect_drivers_form(const WebsiteClient::Answer &answer) {
    EXPECT_EQ(answer.status, 200) << answer.text().toStdString();
    EXPECT_EQ(answer.type, "application/pdf");
    ASSERT_TRUE(answer.body.startsWith("%PDF-"));
    const QString text = pdf_text(answer.body);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext reads it";
    for (const QString &want : {kPersonal.first_name, kPersonal.last_name, kPersonal.license})
      EXPECT_TRUE(text.contains(want)) << want.toStdString();
    for (const QString &history : kHistory)
      EXPECT_TRUE(text.contains(history)) << history.toStdString();
    // Each numbered item, up to the next, holds its answer (and a Yes its explanation).
    static const QRegularExpression yes(QStringLiteral("\\bYes\\b")),
        no(QStringLiteral("\\bNo\\b"));
    qsizetype at = text.indexOf(QStringLiteral("Driver health history"));
    ASSERT_GE(at, 0);
    for (int n = 1; n <= 32; ++n) {
      SCOPED_TRACE(n);
      const QRegularExpression start(QStringLiteral("(?<!\\d)%1\\. ").arg(n));
      const QRegularExpression end(n < 32 ? QStringLiteral("(?<!\\d)%1\\. ").arg(n + 1)
                                          : QStringLiteral("Driver certification"));
      const qsizetype from = text.indexOf(start, at);
      const qsizetype to = text.indexOf(end, from + 1);
      ASSERT_TRUE(from >= 0 && to > from) << text.toStdString();
      const QString item = text.mid(from, to - from);
      const auto explained = std::find_if(std::begin(kYes), std::end(kYes),
                                          [n](const auto &y) { return y.first == n; });
      if (explained != std::end(kYes)) {
        EXPECT_TRUE(item.contains(yes)) << item.toStdString();
        EXPECT_TRUE(item.contains(explained->second)) << item.toStdString();
      } else {
        EXPECT_TRUE(item.contains(no) && !item.contains(yes)) << item.toStdString();
      }
      at = to;
    }
  }

  static void expect_alert(TestDriver &driver, const QString &title) {
    EXPECT_TRUE(driver.visible("alert_mobile_mc"));
    EXPECT_EQ(driver.text("alert_mobile_mc/alerttitle_txt"), title);
  }
};

// Wrong digits first: the error alert, the popup still up. The right digits: the code and
// "60 MINUTES" in both layouts; the code on the access page gives the driver's form, once.
TEST_F(SharingTest, TheRightDigitsGiveACodeThatOpensTheDriversFormOnce) {
  WebsiteClient browser(service->website_host());
  const QString email = QStringLiteral("share.e2e@example.com");
  auto driver = driver_with_digits(email, browser);
  ASSERT_TRUE(driver);

  share(*driver, QStringLiteral("1111"));
  EXPECT_EQ(driver->last_call("share_with_cme")->outcome, Outcome::Result) << "the empty reply";
  expect_alert(*driver, ShareScreen::kErrorTitle);
  EXPECT_EQ(driver->text("alert_mobile_mc/alert_txt"), ShareScreen::kErrorMessage);
  EXPECT_TRUE(driver->visible("send_to_cme_mobile_mc/ssn_popup_mc"));
  EXPECT_EQ(driver->text("send_to_cme_mobile_mc/access_code_txt"), "");
  driver->context().screens().hide_alert();

  share(*driver, QString::fromLatin1(kDigits));
  ASSERT_EQ(driver->last_call("share_with_cme")->outcome, Outcome::Result);
  EXPECT_EQ(driver->last_call("share_with_cme")->sent.app_type, "cvn-iphone");
  const QString code = driver->text("send_to_cme_mobile_mc/access_code_txt");
  EXPECT_TRUE(QRegularExpression(kCodeShape).match(code).hasMatch()) << code.toStdString();
  EXPECT_EQ(driver->text("send_to_cme_mc/access_code_txt"), code);
  for (const char *layout : {"send_to_cme_mc", "send_to_cme_mobile_mc"})
    EXPECT_EQ(driver->text(QString::fromLatin1(layout) + "/expiration_txt"), "60 MINUTES")
        << layout;
  EXPECT_FALSE(driver->visible("send_to_cme_mobile_mc/ssn_popup_mc"));
  EXPECT_FALSE(driver->visible("alert_mobile_mc"));

  // Typed as an examiner might: small letters, no hyphen.
  expect_drivers_form(enter_code(code.toLower().remove('-')));
  const WebsiteClient::Answer again = enter_code(code);
  EXPECT_EQ(again.status, 200);
  EXPECT_FALSE(again.body.startsWith("%PDF-"));
  EXPECT_TRUE(again.text().contains("This access code has already been used"))
      << again.text().toStdString();
  const WebsiteClient::Answer wrong = enter_code(QStringLiteral("ABCD-EFGH"));
  EXPECT_FALSE(wrong.body.startsWith("%PDF-")) << "a code nobody was given opens nothing";
}

// The motor carrier's screen gets a code of its own the same way, which opens the same form.
TEST_F(SharingTest, TheMotorCarriersCodeOpensTheFormToo) {
  WebsiteClient browser(service->website_host());
  auto driver = driver_with_digits(QStringLiteral("carrier.e2e@example.com"), browser);
  ASSERT_TRUE(driver);
  share(*driver, QString::fromLatin1(kDigits), true);
  ASSERT_EQ(driver->last_call("share_with_mc")->outcome, Outcome::Result);
  EXPECT_EQ(driver->context().screens().currentView, "send-to-mc");
  const QString code = driver->text("send_to_mc_mobile_mc/access_code_txt");
  EXPECT_TRUE(QRegularExpression(kCodeShape).match(code).hasMatch()) << code.toStdString();
  EXPECT_EQ(driver->text("send_to_mc_mc/expiration_txt"), "60 MINUTES");
  EXPECT_EQ(driver->text("send_to_cme_mobile_mc/access_code_txt"), "") << "a code of its own";
  expect_drivers_form(enter_code(code));
}

// The service's clock cannot be moved, so the code is made as the service makes one (its
// keyed hash, for the driver) and stored already an hour past its end.
TEST_F(SharingTest, AnExpiredCodeIsRefusedWithItsReason) {
  WebsiteClient browser(service->website_host());
  const QString email = QStringLiteral("expired.e2e@example.com");
  auto driver = driver_with_digits(email, browser);
  ASSERT_TRUE(driver);
  const auto key = service->share_key();
  ASSERT_TRUE(key);
  const std::string code = service::new_access_code();
  const service::UnixSeconds now = std::time(nullptr);
  service->open_data()->transaction([&](service::UnitOfWork &uow) {
    const auto account = uow.accounts().find_by_email(email.toStdString());
    ASSERT_TRUE(account);
    service::AccessCode stored;
    stored.code_hash = service::access_code_hash(*key, *service::canonical_access_code(code));
    stored.user_id = account->id;
    stored.audience = "cme";
    stored.created_at = now - 2 * service::kAccessCodeSeconds;
    stored.expires_at = now - service::kAccessCodeSeconds;
    ASSERT_TRUE(uow.shares().put(stored));
  });
  const WebsiteClient::Answer answer = enter_code(QString::fromStdString(code));
  EXPECT_EQ(answer.status, 200);
  EXPECT_FALSE(answer.body.startsWith("%PDF-"));
  EXPECT_TRUE(answer.text().contains("This access code has expired"))
      << answer.text().toStdString();
}

// A second device, signed in to another account, asks for a code with the first driver's
// id and digits: the service refuses it before looking at the digits, and the first
// driver's digits do not open a share of the second account either.
TEST_F(SharingTest, AnotherAccountCannotShareTheDriversForm) {
  WebsiteClient browser(service->website_host());
  const QString email = QStringLiteral("owner.e2e@example.com");
  net::RemoteId owner;
  {
    auto first = driver_with_digits(email, browser);
    ASSERT_TRUE(first);
    owner = first->context().user_record().user_id();
  }
  auto second = boot_past_agreement(service_options());
  ASSERT_TRUE(second);
  ASSERT_TRUE(register_account(*second, QStringLiteral("Ivy Intruder"),
                               QStringLiteral("intruder.e2e@example.com")));
  ASSERT_NE(second->context().user_record().user_id(), owner);
  second->context().gateway().share_with_cme(owner, QString::fromLatin1(kDigits));
  ASSERT_TRUE(second->wait_for_call("share_with_cme")) << second->error().toStdString();
  EXPECT_EQ(second->last_call("share_with_cme")->outcome, Outcome::Fault);
  EXPECT_EQ(second->last_call("share_with_cme")->detail, "not_signed_in");
  EXPECT_EQ(second->text("send_to_cme_mobile_mc/access_code_txt"), "");

  share(*second, QString::fromLatin1(kDigits)); // its own id, the other driver's digits
  expect_alert(*second, ShareScreen::kErrorTitle);
  EXPECT_EQ(second->text("send_to_cme_mobile_mc/access_code_txt"), "");
}

// The download button opens the website's download, which gives the signed-in driver's
// form; the e-mail button has the link to it mailed to the account's address.
TEST_F(SharingTest, TheGetFormScreenOpensTheDownloadAndMailsItsLink) {
  WebsiteClient browser(service->website_host());
  const QString email = QStringLiteral("getform.e2e@example.com");
  auto driver = driver_with_digits(email, browser);
  ASSERT_TRUE(driver);
  cvn_android_screen_manager &screens = driver->context().screens();
  screens.show_get_form();
  driver->settle();
  const std::size_t before = driver->opened_addresses().size();
  ASSERT_TRUE(driver->tap("get_form_mobile_mc/download_btn")) << driver->error().toStdString();
  ASSERT_EQ(driver->opened_addresses().size(), before + 1);
  const QUrl download = driver->opened_addresses().back();
  EXPECT_EQ(download.toString(), service->website_host() + cvn_get_form::kDownloadPage);
  EXPECT_EQ(screens.currentView, "get-form") << "the app stays on the screen";
  const WebsiteClient::Answer pdf =
      browser.get(download.path() + QLatin1Char('?') + download.query(QUrl::FullyEncoded));
  expect_drivers_form(pdf);

  const qsizetype mailed = service->mail_to(email).size();
  ASSERT_TRUE(driver->tap("get_form_mobile_mc/email_btn")) << driver->error().toStdString();
  expect_alert(*driver, cvn_get_form::kSentTitle);
  ASSERT_TRUE(driver->wait_for_call("email_form_link")) << driver->error().toStdString();
  EXPECT_EQ(driver->last_call("email_form_link")->outcome, Outcome::Result);
  const QStringList mail = service->mail_to(email);
  ASSERT_EQ(mail.size(), mailed + 1);
  EXPECT_TRUE(mail.last().contains("Your completed medical examination report form"));
  // The link's host is the service's own setting, which a service on a port picked at
  // start-up cannot know in advance; its page is the download the app opens.
  static const QRegularExpression link(QStringLiteral(R"(https://\S+(/my-account/\?\S+))"));
  const QString target = link.match(mail.last()).captured(1);
  EXPECT_EQ(target, cvn_get_form::kDownloadPage) << mail.last().toStdString();
  expect_drivers_form(browser.get(target));
}

} // namespace
} // namespace cvn::testing
