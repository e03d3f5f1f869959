// The register view, the e-mail verification popup and the security questions against the
// fake gateway: the checks before anything is sent, the replies, verify, resend and cancel,
// and saving three questions.
#include "account/cvn_register.h"
#include "app/driver/test_driver.h"
#include "net/client/fake/fake_remoting.h"
#include "shell/checkbox_mc.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combo.h"
#include "shell/screen_context.h"
#include "tests/driver/offline_settings.h"

#include <QQuickItem>
#include <algorithm>
#include <gtest/gtest.h>

namespace cvn {
namespace {

using net::FakeRemoting;

const QString kForm = QStringLiteral("register_mobile_mc/");
const QString kVerify = QStringLiteral("verify_email_panel_mobile_mc/");

// Every test starts on the register view of a freshly booted phone-portrait app. The fake pointer
// is taken from the driver, so it has to be fetched again after each boot, which SetUp does.
class RegisterScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    driver = testing::boot_offline(TestDriver::kPhonePortrait, nullptr, testing::Gateway::fake);
    ASSERT_TRUE(driver);
    fake = driver->fake_remoting();
    driver->context().screens().show_register();
    driver->settle();
  }
  // Works in two passes: all four fields are emptied first, then only the non-empty texts are
  // typed, so an empty argument leaves an empty field and nothing remains from an earlier call.
  // Terms are only ever checked here; a caller that needs them unchecked has to do that itself.
  void fill(const QString &name, const QString &email, const QString &password,
            const QString &confirm, bool terms) {
    for (const char *field : {"name_txt", "email_txt", "password_txt", "confirm_password_txt"})
      driver->control(kForm + field).set_text({});
    const std::pair<const char *, QString> fields[] = {{"name_txt", name},
                                                       {"email_txt", email},
                                                       {"password_txt", password},
                                                       {"confirm_password_txt", confirm}};
    for (const auto &[field, text] : fields) {
      if (!text.isEmpty()) {
        ASSERT_TRUE(driver->type(kForm + field, text)) << error();
      }
    }
    if (terms) {
      // Both layouts have their own terms box, so both are checked and the outcome does not hang
      // on which one the form reads.
      registration()->termsBox->check();
      registration()->termsBoxMobile->check();
    }
  }
  void tap(const QString &path) { ASSERT_TRUE(driver->tap(path)) << error(); }
  // The form's own actions: where their buttons stand moves as notes show and hide.
  cvn_register *registration() const { return driver->controller<cvn_register>(); }
  void tap_register() {
    registration()->register_click();
    driver->settle();
  }
  // Answers the newest call, whatever its operation, so the call meant must be the last one sent.
  // At least one must have gone out: with none, the unsigned size() - 1 would wrap round to a huge
  // index.
  void answer_last(amf::Value reply) {
    fake->reply_to(fake->sent().size() - 1, FakeRemoting::Answer::result(std::move(reply)));
    driver->settle();
  }
  bool shown(const QString &path) const { return driver->visible(path); }
  std::string error() const { return driver->error().toStdString(); }

  std::unique_ptr<TestDriver> driver;
  FakeRemoting *fake = nullptr;
};

// Each row lists the complete set of notes that show, and every other note must be hidden, so a
// row also proves that the notes of the row before went away. In the first row the password and
// its confirmation are both empty and therefore equal: the password note shows, the confirmation
// note does not.
TEST_F(RegisterScreenTest, EveryCheckSetsItsNoteOnEveryTapAndNothingGoesOutUntilAllPass) {
  const struct {
    const char *name, *email, *password, *confirm;
    bool terms;
    std::vector<const char *> notes; // the notes that show
  } cases[] = {
      {"",
       "",
       "",
       "",
       false,
       {"name_error_mc", "email_error_mc", "password_error_mc", "terms_error_mc"}},
      {"   ",
       "dana@example.com",
       "Haul-road7!x",
       "Haul-road7!y",
       true,
       {"confirm_password_error_mc"}}, // a name of spaces passes; only the confirm note
      {"Dana",
       "danA@example.com",
       "Haul-road7!x",
       "Haul-road7!x",
       true,
       {"email_error_mc"}}, // as typed: a capital right before the "@" fails here
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + "|" + c.email);
    fill(c.name, c.email, c.password, c.confirm, c.terms);
    tap_register();
    for (const char *note : {"name_error_mc", "email_error_mc", "password_error_mc",
                             "confirm_password_error_mc", "terms_error_mc"}) {
      // The notes are C strings, so a plain == would compare addresses; QLatin1String compares the
      // characters.
      const bool expected = std::find_if(c.notes.begin(), c.notes.end(), [&](const char *n) {
                              return QLatin1String(n) == QLatin1String(note);
                            }) != c.notes.end();
      EXPECT_EQ(shown(kForm + note), expected) << note;
    }
    // fill() never unchecks the boxes, so without this a row with terms set to false would start
    // with the terms accepted.
    registration()->termsBox->uncheck(); // for the next row
    registration()->termsBoxMobile->uncheck();
  }
  // Counted once after all rows: each row fails at least one check, so the total has to stay zero.
  EXPECT_EQ(fake->count("register"), 0u);
}

// Two replies to the same form. The second tap types nothing anew, so it relies on the form
// keeping its contents after the refusal.
TEST_F(RegisterScreenTest, AnAcceptedRegistrationSignsInAndATakenAddressShowsBothNotes) {
  fill("Dana Driver", "  dana@example.com ", "Haul-road7!x", "Haul-road7!x", true);
  tap_register();
  ASSERT_EQ(fake->count("register"), 1u);
  const auto args = fake->last("register")->own_arguments();
  // Argument 1 is the address. It was typed with two spaces before it and one after it.
  EXPECT_EQ(*args.at(1).get<std::string>(), "dana@example.com") << "sent without the spaces";
  amf::Object taken;
  taken.set("error", amf::Value("duplicate_email"));
  answer_last(amf::Value(taken));
  EXPECT_TRUE(shown(kForm + "email_error_mc"));
  EXPECT_TRUE(shown(kForm + "duplicate_email_error_mc"));

  tap_register();
  // A reply with a user id counts as accepted. Its email_verified of "0", a text and not a number,
  // is what leads on to the verification popup.
  amf::Object user;
  user.set("user_id", amf::integer(77));
  user.set("email_verified", amf::Value("0"));
  user.set("security_questions_setup", amf::Value("0"));
  answer_last(amf::Value(user));
  EXPECT_FALSE(shown(kForm + "duplicate_email_error_mc") ||
               driver->control(kForm + "duplicate_email_error_mc").item()->isVisible());
  EXPECT_EQ(driver->text(kForm + "email_txt"), "") << "the form is emptied";
  EXPECT_EQ(driver->look(kForm + "terms_cb"), 1) << "and the terms unchecked";
  EXPECT_TRUE(shown("verify_email_panel_mobile_mc")) << "handled as a login reply";
}

// The driver keeps the opened addresses in the order of the taps, so index 0 is the terms page and
// index 1 the privacy page.
TEST_F(RegisterScreenTest, TheTermsAndPrivacyLinksOpenTheirPages) {
  tap(kForm + "terms_link_mc");
  tap(kForm + "privacy_link_mc");
  ASSERT_EQ(driver->opened_addresses().size(), 2u);
  EXPECT_EQ(driver->opened_addresses()[0].path(), "/terms-and-conditions/");
  EXPECT_EQ(driver->opened_addresses()[1].path(), "/privacy-policy/");
  EXPECT_EQ(driver->opened_addresses()[1].scheme(), "https");
}

// One popup is taken through its whole life, and each step builds on the state the step before
// left: no code, a refused code, a new code sent, an accepted code, then Cancel on a second
// showing.
TEST_F(RegisterScreenTest, VerifyResendAndCancel) {
  fill("Dana Driver", "dana@example.com", "Haul-road7!x", "Haul-road7!x", true);
  tap_register();
  amf::Object user;
  user.set("user_id", amf::integer(77));
  user.set("email_verified", amf::Value("0"));
  answer_last(amf::Value(user));
  ASSERT_TRUE(shown("verify_email_panel_mobile_mc"));

  registration()->verify_click();
  driver->settle();
  EXPECT_TRUE(shown(kVerify + "error_mc")) << "no code typed";
  // The empty code is stopped in the app: the note shows and no call goes out.
  EXPECT_EQ(fake->count("submit_email_verification"), 0u);

  ASSERT_TRUE(driver->type(kVerify + "verification_code_txt", "123456"));
  registration()->verify_click();
  driver->settle();
  EXPECT_FALSE(shown(kVerify + "error_mc"));
  ASSERT_EQ(fake->count("submit_email_verification"), 1u);
  // The 77 comes from the registration reply above, so this also proves that the reply was kept as
  // the user's record.
  EXPECT_EQ(fake->last("submit_email_verification")->own_arguments().at(0), amf::integer(77));
  amf::Object refused;
  refused.set("error", amf::Value("invalid_code"));
  answer_last(amf::Value(refused));
  // The error text picks the note: "invalid_code" shows the failed note and leaves the one for an
  // old code hidden.
  EXPECT_TRUE(shown(kVerify + "verification_failed_mc"));
  EXPECT_FALSE(shown(kVerify + "old_code_mc"));

  registration()->resend_click();
  driver->settle();
  answer_last(amf::Value(true));
  EXPECT_TRUE(shown(kVerify + "verification_resent_mc"));

  // Nothing is typed here: the "123456" from before must have survived both the refusal and the
  // resend, or the empty-code check would stop this call and the next reply would go to the
  // resend.
  registration()->verify_click();
  driver->settle();
  // Checked before the reply is given, so it is the new attempt itself that takes the resent note
  // away, not its outcome.
  EXPECT_FALSE(shown(kVerify + "verification_resent_mc"));
  amf::Object accepted;
  // Verified, but with security questions still to set up ("0"), so the questions popup follows
  // the verification popup.
  accepted.set("security_questions_setup", amf::Value("0"));
  answer_last(amf::Value(accepted));
  EXPECT_FALSE(shown("verify_email_panel_mobile_mc"));
  EXPECT_TRUE(shown("security_questions_mobile_mc"));

  // The popup is shown once more only to have something to cancel. The typed "9" proves that
  // Cancel empties the field as well as closing the popup.
  driver->context().screens().show_verify_email();
  ASSERT_TRUE(driver->type(kVerify + "verification_code_txt", "9"));
  registration()->cancel_click();
  driver->settle();
  EXPECT_FALSE(shown("verify_email_panel_mobile_mc"));
  EXPECT_EQ(driver->text(kVerify + "verification_code_txt"), "");
}

} // namespace
} // namespace cvn

namespace cvn {
namespace {

// Builds the reply in the gateway's form, a dense list of rows with an id and a text. The ids 11
// to 13 differ from the rows' positions, so a test notices if a position is sent in place of an
// id.
amf::Value three_questions() {
  amf::Array list;
  for (int id : {11, 12, 13}) {
    amf::Object row;
    row.set("question_id", amf::integer(id));
    row.set("question", amf::Value("Question " + std::to_string(id) + "?"));
    list.dense.push_back(amf::Value(std::move(row)));
  }
  return amf::Value(std::move(list));
}

TEST_F(RegisterScreenTest, ThreeDifferentQuestionsAndTheirAnswersAreSavedThenTheSecurityTips) {
  // Index 1 is the second call the app sends at start-up, the request for the question list. A
  // change in the order of the start-up calls would make this answer the wrong one.
  fake->reply_to(1, FakeRemoting::Answer::result(three_questions())); // the start-up list
  driver->settle();
  auto *registration = driver->controller<cvn_register>();
  // Four rows from three questions: the first row is the prompt, with the value "0", and it is
  // selected until the user chooses.
  ASSERT_EQ(registration->question1Box->dataset().size(), 4);
  EXPECT_EQ(registration->question3BoxMobile->dataset().at(0).value, "0");
  EXPECT_EQ(registration->question2Box->selected_value(), "0");

  driver->context().screens().show_security_questions();
  driver->settle();
  const QString popup = QStringLiteral("security_questions_mobile_mc/");
  // The save button's own action (its place moves as the notes show: the taps of the
  // register form test reaching a button by scrolling).
  auto save = [&] {
    registration->save_answers_click();
    driver->settle();
  };
  // With nothing chosen all three lists stand at "0". Question 1 gets its own note, while
  // questions 2 and 3 are reported as repeats.
  save();
  for (const char *note : {"answer1_error_mc", "answer2_error_mc", "answer3_error_mc",
                           "question1_error_mc", "unique_error2_mc", "unique_error3_mc"})
    EXPECT_TRUE(shown(popup + note)) << note;

  // With 12, 12 and 13 only the second choice is a repeat, so the third note, shown by the first
  // save, has to go again. The choices are made in the lists without the Mobile suffix and the
  // answers typed in the mobile popup; the call has to carry both.
  registration->question1Box->set_selected(QStringLiteral("12"));
  registration->question2Box->set_selected(QStringLiteral("12"));
  registration->question3Box->set_selected(QStringLiteral("13"));
  for (int k = 1; k <= 3; ++k)
    ASSERT_TRUE(driver->type(popup + QStringLiteral("answer%1_txt").arg(k),
                             QStringLiteral("answer %1").arg(k)));
  save();
  EXPECT_TRUE(shown(popup + "unique_error2_mc")) << "the same question twice";
  EXPECT_FALSE(shown(popup + "unique_error3_mc"));
  EXPECT_EQ(fake->count("save_security_answers"), 0u);

  // Now 12, 11 and 13 all differ. The order is not that of the list, so the arguments below also
  // show that each id follows its own box.
  registration->question2Box->set_selected(QStringLiteral("11"));
  save();
  ASSERT_EQ(fake->count("save_security_answers"), 1u);
  // The question ids stand at 1, 3 and 5, and the first answer at 2, right after its question.
  const auto args = fake->last("save_security_answers")->own_arguments();
  EXPECT_EQ(args.at(1), amf::integer(12)) << "ids go back as the list gave them";
  EXPECT_EQ(*args.at(2).get<std::string>(), "answer 1");
  EXPECT_EQ(args.at(3), amf::integer(11));
  EXPECT_EQ(args.at(5), amf::integer(13));

  fake->reply_to(fake->sent().size() - 1, FakeRemoting::Answer::fault("server_error"));
  driver->settle();
  EXPECT_TRUE(shown("security_questions_mobile_mc")) << "a fault only takes the busy box away";

  // Saves again without choosing or typing anything, which works only because the fault left the
  // popup's contents alone.
  save();
  fake->reply_to(fake->sent().size() - 1, FakeRemoting::Answer::result(amf::Value(true)));
  driver->settle();
  EXPECT_FALSE(shown("security_questions_mobile_mc"));
  EXPECT_TRUE(shown("dashboard_mobile_mc"));
  EXPECT_TRUE(shown("alert_mobile_mc"));
  EXPECT_EQ(driver->text("alert_mobile_mc/alerttitle_txt"), "Helpful security tips");
  EXPECT_TRUE(driver->text("alert_mobile_mc/alert_txt").contains("accidentally disclosed"));
  EXPECT_EQ(registration->question1Box->selected_value(), "0") << "the lists start again";
  EXPECT_EQ(driver->text(popup + "answer1_txt"), "");
}

// The question lists come at start-up: until then the popup says they are on their way, and
// a reply without questions says where they belong, never a row of blank lists. The first
// row of every list asks in sentence case.
TEST_F(RegisterScreenTest, TheQuestionListsSayWhatBelongsThereUntilTheQuestionsCome) {
  const struct {
    const char *what;
    amf::Value reply;
    DataState state;
  } cases[] = {
      {"three questions", three_questions(), DataState::Ready},
      {"no questions", amf::Value(amf::Array{}), DataState::Empty},
      {"not a list", amf::Value(amf::Null{}), DataState::Empty},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture has already booted once before the test body, so even the first row drops a
    // driver. From here until SetUp runs, fake points into the destroyed one and must not be used.
    driver.reset(); // one driver at a time: a fresh boot for each reply
    SetUp();
    driver->context().screens().show_security_questions();
    driver->settle();
    for (const char *layout : {"security_questions_mc", "security_questions_mobile_mc"})
      EXPECT_EQ(driver->control(layout).data_state(), DataState::Loading) << layout;
    EXPECT_TRUE(shown("security_questions_mobile_mc/questions_state_mc"));
    // Makes sure that index 1 really is the list request before it is answered by that index.
    ASSERT_EQ(fake->sent().at(1).operation, "get_security_questions");
    fake->reply_to(1, FakeRemoting::Answer::result(c.reply));
    driver->settle();
    for (const char *layout : {"security_questions_mc", "security_questions_mobile_mc"})
      EXPECT_EQ(driver->control(layout).data_state(), c.state) << layout;
    // The state note belongs to Loading and Empty only; once the questions are there it makes way
    // for the lists.
    EXPECT_EQ(shown("security_questions_mobile_mc/questions_state_mc"),
              c.state != DataState::Ready);
    EXPECT_EQ(registration()->question1BoxMobile->selected_label(), "Select a question");
  }
}

} // namespace
} // namespace cvn
