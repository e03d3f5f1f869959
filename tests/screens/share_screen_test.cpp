// The form's delivery screens against the fake gateway: the access code for the examiner
// and the motor carrier (the digits sent as typed, the code and its time counting down on
// the app clock, the error alert, the first state after logout), and the get-form screen's
// e-mail link and download.
#include "account/cvn_authentication.h"
#include "exam/cvn_get_form.h"
#include "exam/cvn_send_to_cme.h"
#include "exam/cvn_send_to_mc.h"
#include "shell/timeout_manager.h"
#include "tests/screens/signed_in_fixture.h"

#include <QLoggingCategory>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

// Takes both fields as raw AMF values rather than a string and a number, so that tests can also
// send a null, a text or a fraction where the app expects something else.
amf::Value code_reply(amf::Value code, amf::Value seconds_left) {
  amf::Object o;
  o.set("access_code", std::move(code));
  o.set("seconds_left", std::move(seconds_left));
  return amf::Value(std::move(o));
}

// The parameter of the suite: what differs between the two screens. layout names the landscape
// layout and mobile the portrait one.
struct Screen {
  const char *name;
  const char *operation;
  const char *view;
  const char *layout, *mobile;
};
const Screen kExaminer{"examiner", "share_with_cme", "send-to-cme", "send_to_cme_mc",
                       "send_to_cme_mobile_mc"};
const Screen kCarrier{"carrier", "share_with_mc", "send-to-mc", "send_to_mc_mc",
                      "send_to_mc_mobile_mc"};

// Each TEST_P runs once per screen, so a test body speaks of screen() and controller() and
// branches only where the two really differ.
class ShareScreenTest : public SignedInFixture, public ::testing::WithParamInterface<Screen> {
protected:
  void SetUp() override {
    SignedInFixture::SetUp();
    sign_in();
    // The codes stay valid longer than an idle session lasts.
    TimeoutManager::setKioskTimeoutEnabled(false);
    open();
  }
  const Screen &screen() const { return GetParam(); }
  ShareScreen &controller() const {
    // Compares pointers, not characters. That holds because the parameters are copies of kExaminer
    // and kCarrier, and a copied struct keeps the same pointers; a parameter built with its own
    // literal might match neither.
    if (screen().view == kExaminer.view) return *driver->controller<cvn_send_to_cme>();
    return *driver->controller<cvn_send_to_mc>();
  }
  void open() {
    controller().show();
    driver->settle();
  }
  // A control of the layout of the orientation in force, or of the named one.
  QString in(const char *control) const {
    // The orientation is read at each call, so after rotate() the same expression names the
    // control of the other layout.
    return QString::fromLatin1(portrait() ? screen().mobile : screen().layout) + '/' + control;
  }
  QString in(const char *layout, const char *control) const {
    return QString::fromLatin1(layout) + '/' + control;
  }
  // Both layouts' texts of a control, which the screen keeps equal.
  void expect_both(const char *control, const QString &text) {
    // Reads the texts whether or not a layout is showing, so the hidden one is checked without
    // turning the phone.
    EXPECT_EQ(driver->text(in(screen().layout, control)), text) << control << " landscape";
    EXPECT_EQ(driver->text(in(screen().mobile, control)), text) << control << " portrait";
  }
  void type_digits(const QString &digits) {
    ASSERT_TRUE(driver->type(in("last4_txt"), digits)) << error();
  }
  void submit() { ASSERT_TRUE(driver->tap(in("submit_btn"))) << error(); }
  // Picks the call by its operation rather than by its place in the list, so other calls sent in
  // between do not matter.
  void answer(const amf::Value &reply) { answer_last(screen().operation, reply); }
  std::size_t sent() const { return fake->count(screen().operation); }
};

TEST_P(ShareScreenTest, TheDigitsGoAsTypedAndTheCodeShowsWithItsTimeCountingDown) {
  EXPECT_TRUE(visible(in("ssn_popup_mc"))) << "the popup comes first";
  type_digits("4417");
  expect_both("last4_txt", "4417");
  submit();
  EXPECT_TRUE(screens().is_loading);
  const auto *call = fake->last(screen().operation);
  ASSERT_TRUE(call);
  // Exactly two arguments go out, the id as an integer and the digits as a text.
  ASSERT_EQ(call->own_arguments().size(), 2u);
  EXPECT_EQ(call->own_arguments()[0], amf::integer(812));
  EXPECT_EQ(call->own_arguments()[1], amf::Value("4417"));
  EXPECT_EQ(call->app_type(), "cvn-iphone");

  answer(code_reply(amf::Value("QX7-2291"), amf::integer(3600)));
  EXPECT_FALSE(screens().is_loading);
  EXPECT_FALSE(driver->visible(in(screen().layout, "ssn_popup_mc")));
  EXPECT_FALSE(driver->visible(in(screen().mobile, "ssn_popup_mc")));
  expect_both("access_code_txt", "QX7-2291");
  expect_both("expiration_txt", "60 MINUTES");

  // Counted down on the app clock, minutes rounded up while more than a minute is left.
  const struct {
    // Added to the time already gone by, not counted from the reply.
    qint64 advance_ms;
    const char *shown;
  } steps[] = {
      {1'000, "60 MINUTES"}, {59'000, "59 MINUTES"}, {3'479'000, "2 MINUTES"},
      {1'000, "60 SECONDS"}, {1'000, "59 SECONDS"},  {58'000, "1 SECONDS"},
  };
  // From 3600 seconds: after 1 s 3599 are left, rounded up to 60 minutes; after 60 s 3540, exactly
  // 59 minutes; after 3539 s 61, still 2 minutes; after 3540 s 60, now shown in seconds; then 59,
  // and after 3599 s the last one.
  for (const auto &step : steps) {
    driver->advance(step.advance_ms);
    expect_both("expiration_txt", QString::fromLatin1(step.shown));
  }
  // Expired: the code goes, and the popup is back for a new one.
  driver->advance(1'000);
  // The 3600th second has passed. Unlike a refused reply, expiry also empties the digits, so a new
  // code needs them typed again.
  EXPECT_TRUE(visible(in("ssn_popup_mc")));
  expect_both("access_code_txt", "");
  expect_both("expiration_txt", "");
  expect_both("last4_txt", "");
  driver->advance(10'000);
  EXPECT_TRUE(visible(in("ssn_popup_mc"))) << "the countdown has stopped";
}

// Checks the first text after a reply, with the clock standing still. The switch lies between 61
// seconds, rounded up to 2 minutes, and 60, shown as seconds. A fraction and a number sent as text
// are both accepted, and zero is a valid time, not an error.
TEST_P(ShareScreenTest, TheTimeShowsMinutesAboveOneMinuteAndSecondsUpToIt) {
  const struct {
    amf::Value seconds_left;
    const char *shown;
  } cases[] = {
      {amf::integer(3600), "60 MINUTES"}, {amf::integer(61), "2 MINUTES"},
      {amf::integer(60), "60 SECONDS"},   {amf::integer(59), "59 SECONDS"},
      {amf::Value(90.5), "2 MINUTES"},    {amf::Value("600"), "10 MINUTES"},
      {amf::integer(0), "0 SECONDS"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.shown);
    // A code hides the popup, so the screen is reset to have the popup back for the next submit.
    // The digits stay empty, which does not stop the call.
    controller().reset();
    submit();
    answer(code_reply(amf::Value("C-1"), c.seconds_left));
    expect_both("expiration_txt", QString::fromLatin1(c.shown));
  }
}

// Three kinds of bad reply: one that is no object at all, an object with an empty code, and a good
// code with a time that cannot be counted down. The last kind is refused as a whole, so its code
// must not appear either.
TEST_P(ShareScreenTest, AnEmptyOrUnusableReplyShowsTheErrorAndKeepsThePopupWithItsDigits) {
  amf::Array list;
  list.dense.push_back(amf::Value("QX7"));
  const struct {
    const char *what;
    amf::Value reply;
  } cases[] = {
      {"null", amf::Value(amf::Null{})},
      {"false", amf::Value(false)},
      {"zero", amf::integer(0)},
      {"empty text", amf::Value("")},
      {"an array", amf::Value(list)},
      {"no code", code_reply(amf::Value(""), amf::integer(600))},
      {"no time", code_reply(amf::Value("QX7"), amf::Value(amf::Null{}))},
      {"a time that is no number", code_reply(amf::Value("QX7"), amf::Value("soon"))},
      {"a negative time", code_reply(amf::Value("QX7"), amf::integer(-5))},
      {"an endless time", code_reply(amf::Value("QX7"), amf::Value(1e300))},
  };
  // Typed once for all rows: every submit after the first depends on the digits outliving the
  // error. The leading zero would be lost if they were ever handled as a number.
  type_digits("0420");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    submit();
    answer(c.reply);
    EXPECT_FALSE(screens().is_loading);
    EXPECT_EQ(alert_title(), ShareScreen::kErrorTitle);
    EXPECT_EQ(alert_text(), ShareScreen::kErrorMessage);
    EXPECT_TRUE(visible(in("ssn_popup_mc")));
    expect_both("last4_txt", "0420");
    expect_both("access_code_txt", "");
    screens().hide_alert();
  }
}

TEST_P(ShareScreenTest, TheFieldTakesFourDigitsOnlyAndAnEmptyFieldIsSentEmpty) {
  submit();
  // The app does not insist on four digits: the empty field goes out as an empty text and the
  // gateway decides.
  ASSERT_EQ(sent(), 1u);
  EXPECT_EQ(fake->last(screen().operation)->own_arguments()[1], amf::Value(""));
  answer(amf::Value(amf::Null{}));
  screens().hide_alert();

  // The letter, dash, space and question mark are dropped, which leaves 12345, and the fifth digit
  // no longer fits: 1234.
  type_digits("1a-2 3?45");
  expect_both("last4_txt", "1234");
  // A tap on the popup's dim takes the focus from the field, closing the soft keyboard.
  ASSERT_TRUE(driver->control(in("last4_txt")).has_focus());
  const Control dim = driver->control(in("ssn_popup_mc/bg_mc"));
  // tap() takes a point in the control's own coordinates, so the window's lower left corner, 8
  // units in from both edges, is mapped from the scene. The corner keeps the tap on the dim and
  // off the popup's contents.
  const QPointF low_corner = dim.item()->mapFromScene(QPointF(8, driver->view().height() - 8));
  ASSERT_TRUE(driver->tap(in("ssn_popup_mc/bg_mc"), 50, low_corner)) << error();
  EXPECT_FALSE(driver->control(in("last4_txt")).has_focus());
  // The digits were typed in one layout and are submitted from the other, so this also proves that
  // both fields hold the same text.
  rotate();
  submit();
  EXPECT_EQ(fake->last(screen().operation)->own_arguments()[1], amf::Value("1234"));
}

// Both ways out of the popup lead to the exam menu, so the screen is opened anew for each. Two
// digits are enough here, as leaving checks and sends nothing.
TEST_P(ShareScreenTest, LeavingShowsTheExamMenuAndKeepsTheDigits) {
  type_digits("77");
  for (const char *close : {"ssn_popup_mc/close_mc", "ssn_popup_mc/cancel_mc"}) {
    SCOPED_TRACE(close);
    open();
    ASSERT_TRUE(driver->tap(in(close))) << error();
    EXPECT_EQ(screens().currentView, "exam-form");
    expect_both("last4_txt", "77");
  }
  EXPECT_EQ(sent(), 0u);
  // The screen's own close control, once the popup has made way for a code.
  open();
  submit();
  answer(code_reply(amf::Value("K-9"), amf::integer(300)));
  // A second visit while the code is still valid: the popup stays away, so the screen's own close
  // control can be tapped, and closing leaves the code in place.
  open();
  ASSERT_TRUE(driver->tap(in("close_mc"))) << error();
  EXPECT_EQ(screens().currentView, "exam-form");
  expect_both("access_code_txt", "K-9");
}

// The driver has moved on to the exam menu before the reply comes. Both screens store the code in
// their texts, but only the carrier screen also makes itself the current view.
TEST_P(ShareScreenTest, ALateReplyBringsOnlyTheCarrierScreenToTheFront) {
  type_digits("5150");
  submit();
  screens().show_physical_menu();
  answer(code_reply(amf::Value("LATE-1"), amf::integer(900)));
  expect_both("access_code_txt", "LATE-1");
  const bool carrier = screen().view == kCarrier.view;
  EXPECT_EQ(screens().currentView, carrier ? "send-to-mc" : "exam-form");
  // The code's text is set in both cases; whether it can be seen depends on its screen being in
  // front.
  EXPECT_EQ(visible(in("access_code_txt")), carrier);
}

// Two things have to go at logout: a code already shown, and the answer to a call that is still
// under way. The second reply carries a different code, so it would be told apart from the first
// if it got through.
TEST_P(ShareScreenTest, LogoutReturnsTheScreenToItsFirstStateAndDropsALateReply) {
  type_digits("9090");
  submit();
  answer(code_reply(amf::Value("OLD-1"), amf::integer(1200)));
  open();
  EXPECT_FALSE(visible(in("ssn_popup_mc"))) << "a later visit keeps the code";
  expect_both("access_code_txt", "OLD-1");

  // A call still on its way when the driver signs out (made here without the hidden popup).
  controller().submit();
  driver->controller<cvn_authentication>()->logout();
  driver->settle();
  answer(code_reply(amf::Value("OLD-2"), amf::integer(1200)));
  expect_both("last4_txt", "");
  expect_both("access_code_txt", "");
  expect_both("expiration_txt", "");
  driver->advance(2'000'000);
  expect_both("expiration_txt", "");

  // The next driver finds the popup first, in either orientation.
  sign_in();
  open();
  EXPECT_TRUE(visible(in("ssn_popup_mc")));
  // The first state has to hold in both layouts, not just in the one the screen was opened in.
  rotate();
  EXPECT_TRUE(visible(in("ssn_popup_mc")));
  expect_both("access_code_txt", "");
}

// The screen's name becomes the suffix of the test's name. GoogleTest wants these unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothScreens, ShareScreenTest, ::testing::Values(kExaminer, kCarrier),
                         [](const auto &param) { return std::string(param.param.name); });

// The digits never reach the log, on a call that goes out over the network and fails.
TEST(ShareDigitsTest, TheDigitsTypedAreNeverLogged) {
  // Static because the handler below has to convert to a plain function pointer: its lambda cannot
  // capture, but it may use a static local. A static outlives the test, so it is cleared for a
  // repeated run.
  static QStringList messages;
  messages.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext &, const QString &text) { messages << text; });
  // Opens the app's debug and info categories, so the check covers the most talkative logging and
  // not just warnings.
  QLoggingCategory::setFilterRules(QStringLiteral("corvane.*.debug=true\ncorvane.*.info=true"));
  {
    // Booted without the fake gateway, so the call takes the real network path and fails there.
    // The inner block destroys the driver before the old handler is put back, so what it logs on
    // shutdown is caught too.
    auto driver = boot_offline();
    ASSERT_TRUE(driver);
    amf::Object record = verified_record();
    // The record is set directly, in place of a sign-in.
    driver->context().user_record().replace(amf::Value(std::move(record)));
    driver->controller<cvn_send_to_cme>()->show();
    driver->settle();
    ASSERT_TRUE(driver->type("send_to_cme_mobile_mc/last4_txt", "8642"))
        << driver->error().toStdString();
    ASSERT_TRUE(driver->tap("send_to_cme_mobile_mc/submit_btn")) << driver->error().toStdString();
    ASSERT_TRUE(driver->wait_for_call("share_with_cme")) << driver->error().toStdString();
    EXPECT_EQ(driver->last_call("share_with_cme")->outcome, RecordedCall::Outcome::Failed);
  }
  QLoggingCategory::setFilterRules(QString());
  qInstallMessageHandler(previous);
  // With no messages the loop below would pass without having checked anything.
  EXPECT_FALSE(messages.isEmpty()) << "the failed call is logged";
  for (const QString &m : messages)
    EXPECT_FALSE(m.contains(QLatin1String("8642"))) << m.toStdString();
}

class GetFormTest : public SignedInFixture {
protected:
  void SetUp() override {
    SignedInFixture::SetUp();
    amf::Object record = verified_record();
    // The "&" is there on purpose: the call has to carry the address as it is, while the alert's
    // text shows it escaped as &amp;.
    record.set("user_email", amf::Value("pat&sam@example.com"));
    sign_in(std::move(record));
    driver->controller<cvn_get_form>()->show();
    driver->settle();
  }
};

TEST_F(GetFormTest, TheEmailButtonSendsTheLinkAndSaysSoAtOnce) {
  ASSERT_TRUE(driver->tap("get_form_mobile_mc/email_btn")) << error();
  const auto *call = fake->last("email_form_link");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->own_arguments()[0], amf::integer(812));
  EXPECT_EQ(call->own_arguments()[1], amf::Value("pat&sam@example.com"));
  EXPECT_EQ(call->app_type(), "cvn-iphone");
  // The alert does not wait for the gateway: it is already up while the call is unanswered.
  EXPECT_FALSE(call->answered) << "said before any reply";
  EXPECT_EQ(alert_title(), cvn_get_form::kSentTitle);
  EXPECT_EQ(alert_text(), "We have sent an email to pat&amp;sam@example.com with a link to login "
                          "and download the form to any device.");
  EXPECT_EQ(screens().currentView, "exam-form");
  EXPECT_TRUE(visible("dot_form_mc"));
  // A fault only takes the busy indicator away: the alert stays.
  fault_last("email_form_link");
  EXPECT_EQ(alert_title(), cvn_get_form::kSentTitle);
}

TEST_F(GetFormTest, TheDownloadOpensTheWebsitesFormAndTheScreenStays) {
  rotate();
  // Counted before the tap and compared afterwards: the download is handed to the browser as an
  // address, and no gateway call is made for it.
  const std::size_t calls = fake->sent().size();
  ASSERT_TRUE(driver->tap("get_form_mc/download_btn")) << error();
  ASSERT_EQ(driver->opened_addresses().size(), 1u);
  EXPECT_EQ(driver->opened_addresses()[0].toString(),
            offline_settings().website_host +
                "/my-account/?cvn_action=download-completed-federal-form");
  EXPECT_EQ(screens().currentView, "get-form");
  EXPECT_EQ(fake->sent().size(), calls) << "nothing sent";
  ASSERT_TRUE(driver->tap("get_form_mc/close_mc")) << error();
  EXPECT_EQ(screens().currentView, "exam-form");
}

} // namespace
} // namespace cvn::testing
