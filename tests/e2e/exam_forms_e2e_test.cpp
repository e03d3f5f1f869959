// The three examination forms against the real service: every field typed (in portrait
// and in landscape) survives a save, a logout and a new login; an impossible date is
// refused and stores nothing; a save the service never hears leaves everything typed.
#include "account/cvn_authentication.h"
#include "exam/cvn_certification.h"
#include "exam/cvn_dashboard.h"
#include "exam/cvn_medical_history.h"
#include "exam/cvn_pass_qa_new.h"
#include "exam/cvn_personal.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combo.h"
#include "shell/screen_context.h"
#include "tests/e2e/service_fixture.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace cvn::testing {
namespace {

using Outcome = RecordedCall::Outcome;

// The two sizes are the same screen upright and turned. The tests use the upright layouts right
// after boot without a resize, so kPortrait serves only to turn back.
constexpr QSize kPortrait{412, 915};
constexpr QSize kLandscape{915, 412};

// Field names inside a layout, paired with what is typed. Both layouts use the same names, so one
// table fills one of them and checks both. February 29 exists in 1980, and the three name parts
// must join to "Dana Q Driver".
const std::pair<const char *, const char *> kPersonalTexts[] = {
    {"first_name_txt", "Dana"},
    {"middle_initial_txt", "Q"},
    {"last_name_txt", "Driver"},
    {"address_txt", "1 Main St"},
    {"city_txt", "Tulsa"},
    {"zip_txt", "74101"},
    {"phone1_txt", "918"},
    {"phone2_txt", "555"},
    {"phone3_txt", "0100"},
    {"dob_month_txt", "02"},
    {"dob_day_txt", "29"},
    {"dob_year_txt", "1980"},
    {"license_number_txt", "D1234567"},
};
// Months are typed without a leading zero and must come back just so, as "3", while the expiration
// date is also expected written out as "March 15, 2027".
const std::pair<const char *, const char *> kCertificateTexts[] = {
    {"last_exam_month_txt", "3"},      {"last_exam_day_txt", "15"},
    {"last_exam_year_txt", "2025"},    {"expiration_month_txt", "3"},
    {"expiration_day_txt", "15"},      {"expiration_year_txt", "2027"},
    {"examiner_name_txt", "Dr. Ames"}, {"examiner_address_txt", "2 Oak Ave"},
    {"examiner_city_txt", "Tulsa"},    {"examiner_state_txt", "OK"},
    {"examiner_zip_txt", "74103"},     {"examiner_phone_txt", "918-555-0199"},
};
// The order counts: entry 0 belongs to the page button1_mc opens, entry 3 to that of button4_mc.
const std::pair<const char *, const char *> kHistoryTexts[] = {
    {"medications_mc/medications_txt", "Metformin 500 mg"},
    {"surgeries_mc/surgeries_txt", "Knee, 2019"},
    {"other_mc/other_txt", "Sleep apnea, CPAP nightly"},
    {"treating_providers_mc/treating_providers_txt", "Dr. Lee, Tulsa"},
};

// The tests fill a form with type_all, send it with save, and compare with expect_all, after a new
// login or after a failed save. The service is shared within the suite, so every test registers a
// different address.
class ExamFormsTest : public ServiceTest {
protected:
  static void SetUpTestSuite() { start_service(true); }

  // A span lets callers pass a whole table, a single entry of one, or a temporary vector, which
  // lives until the call returns.
  static void type_all(TestDriver &driver, const QString &layout,
                       std::span<const std::pair<const char *, const char *>> fields) {
    for (const auto &[field, value] : fields) {
      const QString path = layout + "/" + field;
      // Emptied first, so the field ends up with the table's value alone even if the form already
      // showed something.
      driver.control(path).set_text({});
      ASSERT_TRUE(driver.type(path, value)) << path.toStdString() << driver.error().toStdString();
    }
  }
  // Uses EXPECT, so one wrong field does not hide the others. The layout need not be the one on
  // screen.
  static void expect_all(TestDriver &driver, const QString &layout,
                         std::span<const std::pair<const char *, const char *>> fields) {
    for (const auto &[field, value] : fields)
      EXPECT_EQ(driver.text(layout + "/" + field), value) << (layout + "/" + field).toStdString();
  }
  // Waits only for the call to end, whatever its outcome. Callers check that themselves, because
  // the tests expect Result, Fault and Failed in turn.
  static void save(TestDriver &driver, const QString &layout, const char *operation) {
    driver.advance(400); // a form that rose for the keyboard stands still again
    ASSERT_TRUE(driver.tap(layout + "/save_mc")) << driver.error().toStdString();
    ASSERT_TRUE(driver.wait_for_call(operation)) << driver.error().toStdString();
  }
};

TEST_F(ExamFormsTest, EveryFieldSurvivesASaveALogoutAndANewLogin) {
  auto driver = boot_past_agreement();
  ASSERT_TRUE(driver);
  const QString email = QStringLiteral("forms.e2e@example.com");
  ASSERT_TRUE(register_account(*driver, QStringLiteral("Dana Driver"), email));
  cvn_android_screen_manager &screens = driver->context().screens();
  auto *personal = driver->controller<cvn_personal>();

  // Personal information, typed in portrait.
  screens.show_personal();
  driver->settle();
  type_all(*driver, "personal_mobile_mc", kPersonalTexts);
  // Each list exists once per layout, and the test sets both copies to the same value.
  for (cvn_combo *list : {personal->statebox, personal->stateboxMobile, personal->issuing_statebox,
                          personal->issuing_stateboxMobile})
    list->set_selected(QStringLiteral("OK"));
  for (cvn_combo *list : {personal->genderbox, personal->genderboxMobile})
    list->set_selected(QStringLiteral("F"));
  for (cvn_combo *list : {personal->clpcdlbox, personal->clpcdlboxMobile})
    list->set_selected(QStringLiteral("Yes"));
  save(*driver, "personal_mobile_mc", "save_personal");
  ASSERT_EQ(driver->last_call("save_personal")->outcome, Outcome::Result);
  // Checked before any new login: the app's own record must already carry the saved name, which
  // differs from the "Dana Driver" given at registration.
  EXPECT_EQ(driver->context().user_record().text("full_name"), "Dana Q Driver");

  // The certificate and the medical history, typed in landscape.
  ASSERT_TRUE(driver->resize(kLandscape.width(), kLandscape.height()));
  screens.show_certification();
  driver->settle();
  // The landscape layouts have no "mobile" in their names, so the path has to change with the
  // resize above.
  type_all(*driver, "certification_mc", kCertificateTexts);
  save(*driver, "certification_mc", "save_certification");
  ASSERT_EQ(driver->last_call("save_certification")->outcome, Outcome::Result);
  EXPECT_EQ(driver->context().user_record().text("expiration_date_formatted"), "March 15, 2027");

  screens.show_medical_history();
  driver->settle();
  for (int page = 1; page <= 4; ++page) {
    ASSERT_TRUE(driver->tap(QStringLiteral("medical_history_mc/button%1_mc").arg(page)));
    // Types the one entry that belongs to the open page: page 3 takes subspan(2, 1), the other_txt
    // field. All four pages then go out in a single save.
    type_all(*driver, "medical_history_mc", std::span(kHistoryTexts).subspan(page - 1, 1));
  }
  save(*driver, "medical_history_mc", "save_medical_history");
  ASSERT_EQ(driver->last_call("save_medical_history")->outcome, Outcome::Result);

  // Out, and in again: everything comes back from the service, in both layouts.
  ASSERT_TRUE(driver->resize(kPortrait.width(), kPortrait.height()));
  driver->controller<cvn_authentication>()->logout();
  ASSERT_TRUE(driver->wait_for_call("logout"));
  // This makes the later comparison count: once the form is empty, matching text can only have
  // come back with the login.
  EXPECT_EQ(driver->text("personal_mobile_mc/first_name_txt"), "") << "cleared at logout";
  ASSERT_TRUE(sign_in(*driver, email, kPassword));
  // sign_in reports only that the attempt ran, so the outcome is checked separately.
  ASSERT_EQ(driver->last_call("login")->outcome, Outcome::Result);
  // Each form was typed in one orientation only, yet both layouts must show the stored values.
  for (const char *layout : {"personal_mc", "personal_mobile_mc"})
    expect_all(*driver, layout, kPersonalTexts);
  for (const char *layout : {"certification_mc", "certification_mobile_mc"})
    expect_all(*driver, layout, kCertificateTexts);
  for (const char *layout : {"medical_history_mc", "medical_history_mobile_mc"})
    expect_all(*driver, layout, kHistoryTexts);
  EXPECT_EQ(personal->issuing_stateboxMobile->selected_value(), "OK");
  // Chosen by its value "F" and read back by its label.
  EXPECT_EQ(personal->genderbox->selected_label(), "Female");
  EXPECT_EQ(personal->clpcdlboxMobile->selected_value(), "Yes");
  // The test never sets this list, so "No" is what an untouched choice comes back as.
  EXPECT_EQ(personal->certificate_2yearsbox->selected_value(), "No");
  // The dashboard marks the three forms done, from the record the service sent back.
  for (int item = 1; item <= 3; ++item)
    EXPECT_EQ(driver->look(QStringLiteral("dashboard_mobile_mc/todo_check%1_mc").arg(item)),
              cvn_dashboard::kDoneLook)
        << "item " << item;
  EXPECT_EQ(driver->text("dashboard_mobile_mc/certificate_expiration_message_txt"),
            "your certificate will expire on March 15, 2027");
}

// Sends one good field together with a bad date, to show that a refused save stores neither.
TEST_F(ExamFormsTest, AnImpossibleDateIsRefusedAndNothingOfTheFormIsStored) {
  auto driver = boot_past_agreement();
  ASSERT_TRUE(driver);
  const QString email = QStringLiteral("leap.e2e@example.com");
  ASSERT_TRUE(register_account(*driver, QStringLiteral("Lee Leap"), email));
  driver->context().screens().show_personal();
  driver->settle();
  // 1981 is not a leap year, so its February ends on the 28th. Month and day are the ones the
  // first test saves successfully with 1980.
  type_all(*driver, "personal_mobile_mc",
           std::vector<std::pair<const char *, const char *>>{{"city_txt", "Omaha"},
                                                              {"dob_month_txt", "02"},
                                                              {"dob_day_txt", "29"},
                                                              {"dob_year_txt", "1981"}});
  save(*driver, "personal_mobile_mc", "save_personal");
  // A Fault means that the call went out and the service refused it; the date was not stopped in
  // the app.
  EXPECT_EQ(driver->last_call("save_personal")->outcome, Outcome::Fault);
  EXPECT_EQ(driver->last_call("save_personal")->detail, "invalid_field");
  EXPECT_EQ(driver->text("notice_mobile_mc/notice_txt"),
            "Not saved: the date of birth is not a real date. Check it and save again.");
  EXPECT_EQ(driver->text("personal_mobile_mc/city_txt"), "Omaha") << "what was typed stays";
  EXPECT_FALSE(driver->visible("loading_mc"));

  driver->controller<cvn_authentication>()->logout();
  ASSERT_TRUE(sign_in(*driver, email, kPassword));
  // The city was valid, so an empty field after the new login shows the whole form was turned down
  // and not just the date.
  EXPECT_EQ(driver->text("personal_mobile_mc/city_txt"), "") << "nothing was stored";
}

// The questionnaire against the real service: answers given in both orientations, a turn
// mid-way, three Yes answers explained with text a signature must carry exactly (quotes,
// a backslash, a line break, a tab, non-ASCII), then out and in again: all as it was.
TEST_F(ExamFormsTest, TheQuestionnaireSurvivesATurnALogoutAndANewLogin) {
  auto driver = boot_past_agreement();
  ASSERT_TRUE(driver);
  const QString email = QStringLiteral("questions.e2e@example.com");
  ASSERT_TRUE(register_account(*driver, QStringLiteral("Quinn Question"), email));
  auto *qa = driver->controller<cvn_pass_qa_new>();
  cvn_android_screen_manager &screens = driver->context().screens();
  screens.show_qa();
  driver->settle();
  // A lambda and not a fixed string, because the layout changes at question 17 and each path must
  // follow the orientation of the moment.
  auto page = [&] {
    return screens.is_portrait() ? QStringLiteral("q_a_new_mobile_mc/")
                                 : QStringLiteral("q_a_new_mc/");
  };
  const QString explanations[] = {
      QStringLiteral("Concussion \"mild\" in 2015\\ no after-effects"),
      QStringLiteral("Lisinopril 10 mg\tdaily — contrôlée"),
      QStringLiteral("Type 2; A1C 6.8 {Dr. Ruiz}"),
  };
  // Runs parallel to explanations: index 0 is question 1, index 1 question 7, index 2 question 13.
  const int explained[] = {1, 7, 13};
  for (int n = 1; n <= 32; ++n) {
    // Questions 1 to 16 are answered upright and 17 to 32 turned, so the answers so far have to
    // survive the change of layout.
    if (n == 17) {
      ASSERT_TRUE(driver->resize(kLandscape.width(), kLandscape.height()));
    }
    // Must name the same questions as explained, since only those get a text below.
    const bool yes = n == 1 || n == 7 || n == 13;
    // Yes goes to 1, 7 and 13, Not sure to the six multiples of 5 from 5 to 30, and No to the
    // other 23, so all three kinds of answer are stored.
    ASSERT_TRUE(driver->tap(page() + (yes          ? "yes_mc"
                                      : n % 5 == 0 ? "not_sure_mc"
                                                   : "no_mc")))
        << n << driver->error().toStdString();
    // A Yes to question 13 is followed by a further choice about insulin, which is checked again
    // after the new login.
    if (n == 13) {
      ASSERT_TRUE(driver->tap(page() + "insulin_used_mc/no_mc"));
    }
    for (int k = 0; k < 3; ++k) {
      if (explained[k] != n) continue;
      ASSERT_TRUE(driver->tap(page() + "more_info_mc"));
      const QString more = screens.is_portrait() ? QStringLiteral("qa_more_info_mobile_mc/")
                                                 : QStringLiteral("qa_more_info_mc/");
      // The text is set whole in both layouts, so the one that is saved has it whichever is
      // showing.
      for (const char *layout : {"qa_more_info_mc/answer_txt", "qa_more_info_mobile_mc/answer_txt"})
        driver->control(QString::fromLatin1(layout)).set_text(explanations[k]);
      driver->advance(400);
      ASSERT_TRUE(driver->tap(more + "save_response_mc")) << driver->error().toStdString();
    }
    ASSERT_TRUE(driver->tap(page() + "next_mc"));
  }
  // True while at least one questionnaire save has no outcome yet.
  auto saves_pending = [&] {
    for (const RecordedCall &call : driver->records())
      if (call.sent.operation == "save_qa_data" && call.outcome == Outcome::Pending) return true;
    return false;
  };
  // Saves may still be under way after the last tap. They have to finish before their outcomes are
  // judged and before the logout.
  ASSERT_TRUE(driver->wait_until([&] { return !saves_pending(); }));
  // Looks at every save and not just the last, because one refused on the way could be covered up
  // by a later one.
  for (const RecordedCall &call : driver->records()) {
    if (call.sent.operation != "save_qa_data") continue;
    ASSERT_EQ(call.outcome, Outcome::Result)
        << "every save signed and taken: " << call.detail.toStdString();
  }
  // A copy taken before the logout, to compare with what the next login brings.
  const cvn::QuestionnaireState before = qa->state();

  ASSERT_TRUE(driver->resize(kPortrait.width(), kPortrait.height()));
  driver->controller<cvn_authentication>()->logout();
  ASSERT_TRUE(driver->wait_for_call("logout"));
  ASSERT_TRUE(sign_in(*driver, email, kPassword));
  const cvn::QuestionnaireState after = qa->state();
  EXPECT_EQ(after.responses, before.responses);
  EXPECT_EQ(after.insulin_used, cvn::QuestionnaireState::No);
  // The answers are stored from index 0 and the questions count from 1, so the text for question 7
  // is at index 6.
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(after.additional_info_answers[explained[k] - 1], explanations[k]);
  // Comparing before with after would also pass if both were wrong in the same way, so one answer
  // of each kind is checked against what was tapped.
  EXPECT_EQ(after.answer(1), cvn::QuestionnaireState::Yes);
  EXPECT_EQ(after.answer(5), cvn::QuestionnaireState::NotSure);
  EXPECT_EQ(after.answer(2), cvn::QuestionnaireState::No);
}

// Its own service, stopped before the save.
class StoppedServiceTest : public ExamFormsTest {
protected:
  static void SetUpTestSuite() { start_service(true); }
};

TEST_F(StoppedServiceTest, ASaveTheServiceNeverHearsLeavesEverythingTyped) {
  auto driver = boot_past_agreement();
  ASSERT_TRUE(driver);
  ASSERT_TRUE(register_account(*driver, QStringLiteral("Nora Net"),
                               QStringLiteral("stopped.e2e@example.com")));
  driver->context().screens().show_certification();
  driver->settle();
  type_all(*driver, "certification_mobile_mc", kCertificateTexts);
  // Stopped only now: registration needs the service, and the form has to be full before the save
  // fails.
  ASSERT_TRUE(service->stop());
  save(*driver, "certification_mobile_mc", "save_certification");
  // Failed stands for a call that got no answer, unlike the Fault of a save the service refuses.
  EXPECT_EQ(driver->last_call("save_certification")->outcome, Outcome::Failed);
  expect_all(*driver, "certification_mobile_mc", kCertificateTexts);
  // Typed in the upright layout only, but the landscape one must hold the same text after the
  // failure.
  expect_all(*driver, "certification_mc", kCertificateTexts);
  // The loading screen must not stay up when no reply comes, and the driver has to see a notice.
  EXPECT_FALSE(driver->visible("loading_mc"));
  EXPECT_TRUE(driver->visible("notice_mobile_mc"));
}

} // namespace
} // namespace cvn::testing
