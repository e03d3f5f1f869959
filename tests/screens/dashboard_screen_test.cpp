// The dashboard under the test driver: the to-do marks from the user record in both layouts,
// the certificate's expiry line, a form save's reply marking without a new login, the
// signature's mark for the rest of the run, and where every button leads.
#include "exam/cvn_dashboard.h"
#include "signed_in_fixture.h"

#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

// 2026-01-01 12:00 UTC: midday, so "today" is a whole day from either edge.
constexpr qint64 kNoonNewYear = 1'767'225'600'000 + 12 * 3600 * 1000;

// Takes the record by value, so a caller's copy is never changed and wrappers can be nested. The
// cases count on a pair replacing a field already there: with(personal_filled(), {{"zip", ""}})
// must leave an empty zip, not the earlier 64801.
amf::Object with(amf::Object record, std::initializer_list<std::pair<const char *, amf::Value>> f) {
  for (const auto &[name, value] : f)
    record.set(name, value);
  return record;
}

// Every personal field but the licence's issuing state.
amf::Object personal_fields() {
  // Leaving the issuing state out matters: without it item 1 stays to do however complete the rest
  // is, and the table below tests that absence on its own.
  return with(verified_record(), {{"full_name", amf::Value("Dana Driver")},
                                  {"address", amf::Value("12 Depot Road")},
                                  {"city", amf::Value("Joplin")},
                                  {"state", amf::Value("MO")},
                                  {"zip", amf::Value("64801")},
                                  {"dob", amf::Value("1980-04-02")},
                                  {"license", amf::Value("M1234567")}});
}

// The smallest step from to do to done for item 1: the fields above plus a non-empty issuing
// state.
amf::Object personal_filled() {
  return with(personal_fields(), {{"issuing_state", amf::Value("MO")}});
}

// The date travels as three separate texts without leading zeros, so 15 March 2027 is "2027", "3",
// "15". The comparison with today therefore has to be made on numbers or dates, not on the joined
// texts.
amf::Object expiring(amf::Object record, const char *year, const char *month, const char *day) {
  return with(std::move(record), {{"expiration_year", amf::Value(year)},
                                  {"expiration_month", amf::Value(month)},
                                  {"expiration_day", amf::Value(day)}});
}

// Shows the dashboard under a pinned clock and gives the tests two ways to change its marks:
// load() swaps the record directly, while sign_in() from the base fixture goes through a login.
// The checks follow the orientation in force, so a test covers the other layout by calling
// rotate() between them.
class DashboardScreenTest : public SignedInFixture {
protected:
  // The base set-up comes first because it provides the driver. The clock is set before the
  // dashboard is shown, so the expiry cases compare with 1 January 2026 and not with the day the
  // test runs.
  void SetUp() override {
    SignedInFixture::SetUp();
    driver->clock().set_now(kNoonNewYear);
    screens().show_dashboard();
    driver->settle();
  }
  cvn_dashboard &dashboard() { return *driver->controller<cvn_dashboard>(); }
  // Skips the login: the record is replaced whole, then load_dashboard() works out the marks
  // again. Cases share one driver, so replacing rather than merging keeps a field of one case out
  // of the next.
  void load(amf::Object record) {
    driver->context().user_record().replace(amf::Value(std::move(record)));
    dashboard().load_dashboard();
    driver->settle();
  }
  // Ends in a slash so that control names can be appended; a caller that wants the layout itself
  // chops the last character.
  QString layout() const { return portrait() ? "dashboard_mobile_mc/" : "dashboard_mc/"; }
  // Item `index` in the layout of the orientation in force: its mark's look and its button.
  void expect_item(int index, bool done) {
    SCOPED_TRACE(::testing::Message()
                 << "item " << index << (portrait() ? " portrait" : " landscape"));
    const QString n = QString::number(index);
    // Mark and button are opposites: a done item shows the done look and hides its button, an item
    // to do shows the button. Checking both catches a change that updates only one of them.
    EXPECT_EQ(driver->look(layout() + "todo_check" + n + "_mc"),
              done ? cvn_dashboard::kDoneLook : cvn_dashboard::kToDoLook);
    EXPECT_EQ(visible(layout() + "todo_button" + n + "_mc"), !done);
  }
  // Items 1 to 3 as given, items 4 and 5 as the layout made them, in both layouts.
  void expect_items(bool personal, bool history, bool certificate) {
    // Two turns check both orientations, and the second rotate() brings the screen back to where
    // it started, so each case begins in the same layout as the one before.
    for (int turn = 0; turn < 2; ++turn) {
      expect_item(1, personal);
      expect_item(2, history);
      expect_item(3, certificate);
      expect_item(4, false);
      expect_item(5, false);
      rotate();
    }
  }
};

// Item 1 needs an issuing state that is present and not empty, and no other personal field that is
// present but empty; absent ones pass. Item 2 needs one history text that is not empty. Item 3
// needs an expiry date after today: with the clock at 2026-01-01, 2025-12-31 and 2026-01-01 are
// both to do and 2026-01-02 is done.
TEST_F(DashboardScreenTest, TheMarksFollowTheRecordInBothLayouts) {
  const struct {
    const char *what;
    amf::Object record;
    bool personal, history, certificate;
  } cases[] = {
      {"nothing filled in", verified_record(), false, false, false},
      {"personal information only", personal_filled(), true, false, false},
      {"everything done",
       expiring(with(personal_filled(), {{"medications", amf::Value("Lisinopril 10 mg")}}), "2027",
                "3", "15"),
       true, true, true},
      {"the certificate expired yesterday", expiring(personal_filled(), "2025", "12", "31"), true,
       false, false},
      {"the certificate expires today", expiring(personal_filled(), "2026", "1", "1"), true, false,
       false},
      {"the certificate expires tomorrow", expiring(verified_record(), "2026", "1", "2"), false,
       false, true},
      {"an empty issuing state", with(personal_filled(), {{"issuing_state", amf::Value("")}}),
       false, false, false},
      {"no issuing state at all", personal_fields(), false, false, false},
      {"an undefined issuing state",
       with(personal_fields(), {{"issuing_state", amf::Value(amf::Undefined{})}}), false, false,
       false},
      {"one personal field empty", with(personal_filled(), {{"zip", amf::Value("")}}), false, false,
       false},
      {"only the issuing state: absent fields count as given",
       with(verified_record(), {{"issuing_state", amf::Value("MO")}}), true, false, false},
      {"only treating providers",
       with(verified_record(), {{"treating_providers", amf::Value("Dr. Okafor, Joplin")}}), false,
       true, false},
      {"every history text empty",
       with(verified_record(), {{"medications", amf::Value("")},
                                {"surgeries", amf::Value("")},
                                {"other_history", amf::Value("")},
                                {"treating_providers", amf::Value("")}}),
       false, false, false},
      {"a history field null", with(verified_record(), {{"surgeries", amf::Value(amf::Null{})}}),
       false, false, false},
  };
  for (const auto &c : cases) {
    // The table runs in one test, so the trace is what names the failing case; expect_item adds
    // the item and the orientation.
    SCOPED_TRACE(c.what);
    load(c.record);
    expect_items(c.personal, c.history, c.certificate);
  }
}

// An empty formatted date and an absent one must give the same request for a date. The text is
// quoted as the service formatted it, not built from the year, month and day fields.
TEST_F(DashboardScreenTest, TheExpiryLineQuotesTheServicesDateOrAsksForOne) {
  const struct {
    amf::Object record;
    QString line;
  } cases[] = {
      {with(verified_record(), {{"expiration_date_formatted", amf::Value("March 15, 2027")}}),
       "your certificate will expire on March 15, 2027"},
      {with(verified_record(), {{"expiration_date_formatted", amf::Value("")}}),
       cvn_dashboard::kNoExpiryMessage},
      {verified_record(), cvn_dashboard::kNoExpiryMessage},
  };
  for (const auto &c : cases) {
    load(c.record);
    // Both layouts are read without rotating, so load_dashboard() has to fill the hidden one too.
    EXPECT_EQ(driver->text("dashboard_mobile_mc/certificate_expiration_message_txt"), c.line);
    EXPECT_EQ(driver->text("dashboard_mc/certificate_expiration_message_txt"), c.line);
  }
}

// From the dashboard's step to the personal screen's save: the save's reply is the new record,
// and the dashboard marks it on its own.
TEST_F(DashboardScreenTest, ASavedFormsReplyMarksTheItemWithoutANewLogin) {
  // This record leaves item 1 to do, which the test needs twice: its button must be there to tap,
  // and the later done mark must come from the save's reply.
  sign_in(verified_record());
  dashboard().load_dashboard(); // what every login does
  expect_item(1, false);
  ASSERT_TRUE(driver->tap("dashboard_mobile_mc/todo_button1_mc")) << error();
  ASSERT_TRUE(driver->tap("personal_mobile_mc/save_mc")) << error();
  // Nothing is typed before the save. Only the reply carries the filled fields, so the mark cannot
  // come from the form's own contents.
  ASSERT_EQ(fake->count("save_personal"), 1u);
  // The reply below is addressed by position, the last call sent. This check makes sure that call
  // is the save; a call added after it would otherwise receive the answer.
  ASSERT_EQ(fake->sent().back().operation, "save_personal");
  fake->reply_to(fake->sent().size() - 1,
                 net::FakeRemoting::Answer::result(amf::Value(personal_filled())));
  driver->settle();
  // The dashboard is shown again but load_dashboard() is not called, so the mark has to have been
  // refreshed when the reply arrived.
  screens().show_dashboard();
  expect_item(1, true);
  expect_item(2, false);
  EXPECT_EQ(fake->count("login"), 1u) << "no new login";
}

// Unlike items 1 to 3, the signature's mark is not worked out from the record: it survives a new
// record, a rotation, and a sign-out followed by a new login.
TEST_F(DashboardScreenTest, TheSignatureStaysDoneForTheRun) {
  sign_in();
  dashboard().load_dashboard();
  dashboard().signature_complete();
  expect_item(5, true);
  load(personal_filled()); // as a login or a save reloads the marks
  expect_item(5, true);
  rotate();
  expect_item(5, true);
  // One rotation has left the dashboard in landscape, hence the landscape path for the sign-out
  // control.
  ASSERT_TRUE(driver->tap("dashboard_mc/signout_mc")) << error();
  sign_in();
  dashboard().load_dashboard();
  expect_item(5, true);
  // Item 4 is the control: it shows that the signature marks its own item only.
  expect_item(4, false);
}

TEST_F(DashboardScreenTest, EachToDoButtonOpensItsScreenInEitherOrientation) {
  // With this record all five items are to do. That is a precondition here, since a done item
  // hides the button the loop has to tap.
  load(verified_record());
  const struct {
    int item;
    const char *view, *landscape, *portrait;
  } cases[] = {
      {1, "personal", "personal_mc", "personal_mobile_mc"},
      {2, "medical-history", "medical_history_mc", "medical_history_mobile_mc"},
      {3, "certification", "certification_mc", "certification_mobile_mc"},
      {4, "qa", "q_a_new_mc", "q_a_new_mobile_mc"},
      {5, "signature", "signature_mc", "signature_mobile_mc"},
  };
  for (int turn = 0; turn < 2; ++turn) {
    for (const auto &c : cases) {
      SCOPED_TRACE(::testing::Message() << "item " << c.item << (portrait() ? " portrait" : ""));
      // The previous tap left the dashboard for another screen, so each case has to come back
      // before it looks for its button.
      screens().show_dashboard();
      ASSERT_TRUE(driver->tap(layout() + "todo_button" + QString::number(c.item) + "_mc"))
          << error();
      EXPECT_EQ(screens().currentView, c.view);
      EXPECT_TRUE(visible(portrait() ? c.portrait : c.landscape));
      // The chopped slash turns the prefix into the dashboard layout itself, which must have given
      // way to the opened screen.
      EXPECT_FALSE(visible(layout().chopped(1)));
    }
    rotate();
  }
}

// Starts with a login because the sign-out at the end must send that user's id. The rotation is
// needed because the paths below belong to the landscape layout.
TEST_F(DashboardScreenTest, TheLandscapePlacesLeadToTheRestOfTheApp) {
  sign_in(verified_record());
  rotate();
  const struct {
    // The exam form is the odd case: the view's name changes, but what appears is a menu inside
    // the dashboard layout, so its path starts with dashboard_mc.
    const char *control, *view, *shown;
  } cases[] = {
      {"things_to_know_button_mc", "things-you-should-know", "things_you_should_know_new_mc"},
      {"certification_button_mc", "certification", "certification_mc"},
      {"exam_form_mc", "exam-form", "dashboard_mc/exam_menu_mc"},
      {"find_examiner_button_mc", "find-cme-list", "find_cme_list_mc"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.control);
    screens().show_dashboard();
    ASSERT_TRUE(driver->tap(QStringLiteral("dashboard_mc/") + c.control)) << error();
    EXPECT_EQ(screens().currentView, c.view);
    EXPECT_TRUE(visible(c.shown));
  }

  screens().show_dashboard();
  ASSERT_TRUE(driver->tap("dashboard_mc/manage_account_mc")) << error();
  // The account control opens an address in place of a screen. A count of exactly one also proves
  // that none of the four controls above opened an address.
  ASSERT_EQ(driver->opened_addresses().size(), 1u);
  EXPECT_EQ(driver->opened_addresses()[0].toString(), "https://127.0.0.1:8443/my-account/");

  ASSERT_TRUE(driver->tap("dashboard_mc/signout_mc")) << error();
  driver->settle();
  ASSERT_EQ(fake->count("logout"), 1u);
  // 812 is the user id from the signed-in record, sent as an integer and as the logout's first own
  // argument.
  EXPECT_EQ(fake->last("logout")->own_arguments().at(0), amf::integer(812));
  EXPECT_EQ(screens().currentView, "login");
  EXPECT_TRUE(visible("login_mc"));
}

} // namespace
} // namespace cvn::testing
