// The three examination forms against the fake gateway: filled from the record at login,
// saved as typed, the reply taking the record's place, and cleared at logout.
#include "account/cvn_authentication.h"
#include "app/driver/test_driver.h"
#include "exam/cvn_certification.h"
#include "exam/cvn_medical_history.h"
#include "exam/cvn_personal.h"
#include "net/client/fake/fake_remoting.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combo.h"
#include "shell/screen_context.h"
#include "tests/driver/offline_settings.h"

#include <QDateTime>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace cvn {
namespace {

using net::FakeRemoting;
using Answer = FakeRemoting::Answer;

// Wider than tall, so resizing to it puts the phone in landscape.
constexpr QSize kLandscape{915, 412};

// Boots in portrait with the fake gateway and leaves the login to each test, because the record
// that the login returns is what fills the forms. A test then works a form through the driver and
// reads the call with sent(), or replies to it with answer_last().
class ExamFormsScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A failed assertion in SetUp keeps the test body from running, so the tests can use driver
    // and fake without checking them.
    driver = testing::boot_offline(TestDriver::kPhonePortrait, nullptr, testing::Gateway::fake);
    ASSERT_TRUE(driver);
    fake = driver->fake_remoting();
  }
  // Signs in; the login is answered with `fields` over a complete account.
  void sign_in(const std::map<std::string, std::string> &fields) {
    // The id and the two flags make an account that needs no further set-up. The given fields are
    // added last, so a test could override any of the three.
    amf::Object record;
    record.set("user_id", amf::integer(812));
    record.set("email_verified", amf::Value("1"));
    record.set("security_questions_setup", amf::Value("1"));
    for (const auto &[name, value] : fields)
      record.set(name, amf::Value(value));
    // The answer is registered before the button is tapped, so it is ready when the login call
    // goes out.
    fake->answer(QStringLiteral("login"), Answer::result(amf::Value(std::move(record))));
    // The login screen has one layout per orientation, and a test may resize before it signs in,
    // so the path is chosen at the time of the call.
    const QString login =
        driver->context().screens().is_portrait() ? "login_mobile_mc/" : "login_mc/";
    ASSERT_TRUE(driver->type(login + "username_txt", "driver@example.com"));
    ASSERT_TRUE(driver->type(login + "password_txt", "Haul-road7!"));
    ASSERT_TRUE(driver->tap(login + "signin_button_mc")) << error();
    driver->settle();
  }
  // The own arguments of the last call of `operation`, as texts.
  std::vector<std::string> sent(const char *operation) const {
    // An argument that is not text becomes "#", which keeps its position in the list: a save with
    // four texts and a number reads as four texts and "#". If the operation was never called the
    // result is empty, so callers check the size before they index.
    std::vector<std::string> out;
    const auto *call = fake->last(QString::fromLatin1(operation));
    if (!call) return out;
    for (const amf::Value &v : call->own_arguments())
      out.push_back(v.get<std::string>() ? *v.get<std::string>() : "#");
    return out;
  }
  void answer_last(const char *operation, Answer answer) {
    const auto &calls = fake->sent();
    // Searches from the newest call back, since an operation may have been sent more than once.
    // The index is unsigned, so it is tested before it is lowered: with three calls it visits 2, 1
    // and 0 and then stops without wrapping. With no match nothing is answered.
    for (std::size_t k = calls.size(); k-- > 0;)
      if (calls[k].operation == QString::fromLatin1(operation)) {
        fake->reply_to(k, std::move(answer));
        break;
      }
    driver->settle();
  }
  std::string error() const { return driver->error().toStdString(); }
  QString text(const QString &path) const { return driver->text(path); }
  bool visible(const QString &path) const { return driver->visible(path); }

  std::unique_ptr<TestDriver> driver;
  // Borrowed from the driver, which owns it; it must not be used after the driver is replaced or
  // reset.
  FakeRemoting *fake = nullptr;
};

// Follows one certificate from the login's record through typing and saving to the reply. The
// reply becomes the new record, but the form keeps what was typed.
TEST_F(ExamFormsScreenTest, TheCertificateIsFilledSavedAsTypedAndItsReplyTakesTheRecordsPlace) {
  sign_in({{"expiration_month", "3"},
           {"expiration_day", "15"},
           {"expiration_year", "2027"},
           {"examiner_name", "Dr. Ames"}});
  auto *certificate = driver->controller<cvn_certification>();
  // The phone is in portrait, yet both layouts are checked: the login fills the hidden one as
  // well, so a later rotation shows the same values.
  for (const char *layout : {"certification_mc/", "certification_mobile_mc/"}) {
    EXPECT_EQ(text(QString::fromLatin1(layout) + "expiration_month_txt"), "3");
    EXPECT_EQ(text(QString::fromLatin1(layout) + "examiner_name_txt"), "Dr. Ames");
    EXPECT_FALSE(visible(QString::fromLatin1(layout) + "exp_month_hint_mc"));
  }
  certificate->show();
  driver->settle();
  EXPECT_TRUE(visible("certification_mobile_mc/exam_month_hint_mc")) << "empty: its hint shows";
  ASSERT_TRUE(driver->type("certification_mobile_mc/last_exam_month_txt", "7"));
  EXPECT_FALSE(visible("certification_mobile_mc/exam_month_hint_mc"));
  // Typed in lower case on purpose: the expected arguments below hold "tx", so the form must not
  // change the case. Reaching this low field also raises the form.
  ASSERT_TRUE(driver->type("certification_mobile_mc/examiner_state_txt", "tx"));
  EXPECT_TRUE(driver->controller<cvn_certification>()->is_panned()) << "room for the keyboard";
  driver->advance(400); // the layout stops where it was going
  ASSERT_TRUE(driver->tap("certification_mobile_mc/save_mc")) << error();
  EXPECT_FALSE(driver->controller<cvn_certification>()->is_panned()) << "Save brings it down";
  // The order is the service's, not the screen's. The expiry day comes before its month: "15" at
  // index 3, "3" at index 4 and "2027" at index 5. The typed exam month is at index 1 and the
  // examiner's state at index 9. Fields left alone are sent as empty texts, never skipped.
  const std::vector<std::string> expected = {"",         "7", "", "15", "3", "2027",
                                             "Dr. Ames", "",  "", "tx", "",  ""};
  auto args = sent("save_certification");
  ASSERT_EQ(args.size(), 13u);
  // The id is a number, which sent() can only show as "#", so it is taken off here and compared by
  // value from the call itself.
  args.pop_back(); // the user id
  EXPECT_EQ(args, expected) << "the twelve fields as typed";
  EXPECT_EQ(fake->last("save_certification")->own_arguments().back(), amf::integer(812));
  EXPECT_TRUE(visible("loading_mc"));

  // The reply holds none of the typed fields. If the form were reloaded from it, the exam month
  // would turn empty, which the check for "7" would catch.
  amf::Object reply;
  reply.set("user_id", amf::integer(812));
  reply.set("expiration_date_formatted", amf::Value("March 15, 2027"));
  answer_last("save_certification", Answer::result(amf::Value(reply)));
  EXPECT_FALSE(visible("loading_mc"));
  EXPECT_TRUE(visible("certification_mobile_mc/certification_save_message_mc"));
  // The formatted date was not in the login's record, so finding it proves that the reply has
  // reached the shared user record.
  EXPECT_EQ(driver->context().user_record().text("expiration_date_formatted"), "March 15, 2027");
  EXPECT_EQ(text("certification_mobile_mc/last_exam_month_txt"), "7") << "not reloaded";

  certificate->show();
  driver->settle();
  EXPECT_FALSE(visible("certification_mobile_mc/certification_save_message_mc"))
      << "each opening starts without it";
}

// The three forms are saved under one login, each answered with the same fault. Beyond the typed
// text, the record must stay as it was: a value may enter it only through a successful reply.
TEST_F(ExamFormsScreenTest, AFailedSaveLeavesEveryTypedValueAndTakesTheBusyIndicatorAway) {
  sign_in({});
  // Each operation is paired with one field of its form. The loop derives both the screen to open
  // and the layout's Save button from the pair.
  for (auto [operation, field] :
       {std::pair{"save_personal", "personal_mobile_mc/city_txt"},
        std::pair{"save_certification", "certification_mobile_mc/examiner_city_txt"},
        std::pair{"save_medical_history", "medical_history_mobile_mc/other_mc/other_txt"}}) {
    SCOPED_TRACE(operation);
    if (QString::fromLatin1(operation) == "save_personal")
      driver->context().screens().show_personal();
    else if (QString::fromLatin1(operation) == "save_certification")
      driver->context().screens().show_certification();
    else
      driver->context().screens().show_medical_history();
    driver->settle();
    ASSERT_TRUE(driver->type(QString::fromLatin1(field), "Tulsa")) << error();
    // The first path segment is the layout, whatever the depth:
    // medical_history_mobile_mc/other_mc/other_txt gives medical_history_mobile_mc, where that
    // form's Save button sits.
    const QString layout = QString::fromLatin1(field).section(QLatin1Char('/'), 0, 0);
    ASSERT_TRUE(driver->tap(layout + "/save_mc")) << error();
    answer_last(operation, Answer::fault("invalid_field", "zip is too long"));
    EXPECT_FALSE(visible("loading_mc"));
    EXPECT_EQ(text(QString::fromLatin1(field)), "Tulsa");
    // The personal form's city is the telling case: had the form written its text into the record
    // before the reply, the field would be present here.
    EXPECT_FALSE(driver->context().user_record().present("city"));
    EXPECT_TRUE(visible("notice_mobile_mc"));
    // The notice puts the fault's own description in the middle of its sentence, so the driver
    // learns which field to correct.
    EXPECT_EQ(text("notice_mobile_mc/notice_txt"),
              "Not saved: zip is too long. Check it and save again.");
  }
}

// A number with dashes is split at them, and parts after the third are dropped, so 1-2-3-4 gives
// 1, 2 and 3. Ten digits without dashes are cut into 3, 3 and 4. A short or empty number leaves
// the remaining boxes empty.
TEST_F(ExamFormsScreenTest, PersonalInformationLoadsItsListsAndSplitsThePhone) {
  const struct {
    const char *phone, *part1, *part2, *part3;
  } phones[] = {{"918-555-0100", "918", "555", "0100"},
                {"9185550100", "918", "555", "0100"}, // no digit lost
                {"918", "918", "", ""},
                {"", "", "", ""},
                {"1-2-3-4", "1", "2", "3"}};
  for (const auto &p : phones) {
    SCOPED_TRACE(p.phone);
    // Each case needs the login screen again, so the previous user is signed out first. In the
    // first pass nobody is signed in, and the logout must cope with that.
    driver->controller<cvn_authentication>()->logout();
    driver->settle();
    sign_in({{"phone", p.phone},
             {"gender", "F"},
             {"state", "OK"},
             {"issuing_state", "ZZ"},
             {"dob_month", "02"},
             {"first_name", "Dana"}});
    for (const char *layout : {"personal_mc/", "personal_mobile_mc/"}) {
      const QString l = QString::fromLatin1(layout);
      EXPECT_EQ(text(l + "phone1_txt"), p.part1);
      EXPECT_EQ(text(l + "phone2_txt"), p.part2);
      EXPECT_EQ(text(l + "phone3_txt"), p.part3);
      EXPECT_EQ(text(l + "first_name_txt"), "Dana");
      EXPECT_EQ(text(l + "dob_month_txt"), "02");
    }
    auto *personal = driver->controller<cvn_personal>();
    // Each choice has two list controls, one per layout, and the login must set both. The label
    // and the value differ: the record's "F" is the value, "Female" is what the row shows.
    EXPECT_EQ(personal->genderbox->selected_label(), "Female");
    EXPECT_EQ(personal->genderboxMobile->selected_label(), "Female");
    EXPECT_EQ(personal->statebox->selected_value(), "OK");
    // No row has the code ZZ, so the choice stays at the empty value of the unselected list and
    // the unknown code is not taken over.
    EXPECT_EQ(personal->issuing_stateboxMobile->selected_value(), "")
        << "a code no row has leaves the list as it was";
  }
}

// A missing month or day becomes 01 and a single digit gets a leading zero, so 1980, 12, 7 gives
// 1980-12-07 at midnight.
TEST_F(ExamFormsScreenTest, PersonalInformationJoinsThePhoneAndTheDateOfBirth) {
  const struct {
    const char *year, *month, *day, *dob;
  } dates[] = {{"1980", "12", "7", "1980-12-07 00:00:00"},
               {"1980", "", "", "1980-01-01 00:00:00"},
               {"", "3", "", "-03-01 00:00:00"}};
  for (const auto &d : dates)
    EXPECT_EQ(cvn_personal::date_of_birth(d.year, d.month, d.day), d.dob);

  // Signs in with no personal fields, so the lists still hold their starting values and the checks
  // on unpicked choices below mean something.
  sign_in({});
  driver->context().screens().show_personal();
  driver->settle();
  ASSERT_TRUE(driver->type("personal_mobile_mc/phone1_txt", "918"));
  EXPECT_TRUE(driver->control("personal_mobile_mc/phone2_txt").has_focus())
      << "three digits move on";
  ASSERT_TRUE(driver->type("personal_mobile_mc/phone2_txt", "555"));
  ASSERT_TRUE(driver->type("personal_mobile_mc/phone3_txt", "0100"));
  EXPECT_TRUE(driver->control("personal_mobile_mc/phone3_txt").has_focus()) << "the last stays";
  ASSERT_TRUE(driver->tap("personal_mobile_mc/save_mc")) << error();
  const auto args = sent("save_personal");
  ASSERT_EQ(args.size(), 15u);
  // The three boxes are sent as one argument joined with dashes, the same form that the splitting
  // test reads back.
  EXPECT_EQ(args[7], "918-555-0100");
  EXPECT_EQ(args[5], "") << "no state chosen yet";
  // Nothing was picked in these lists, so their starting values go out: "M" here and "No" for the
  // two answers further on. Only the state starts with an empty value.
  EXPECT_EQ(args[8], "M");
  EXPECT_EQ(args[12], "No");
  EXPECT_EQ(args[13], "No");
}

// Fills fields of all three forms, text boxes and lists alike, and then checks that a logout puts
// each back to its starting value, so that nothing of one driver is shown to the next.
TEST_F(ExamFormsScreenTest, SigningOutClearsTheFormsForTheNextDriver) {
  sign_in({{"first_name", "Dana"},
           {"state", "OK"},
           {"gender", "F"},
           {"clp_cdl", "Yes"},
           {"medications", "Metformin"},
           {"examiner_name", "Dr. Ames"},
           {"dob_year", "1980"}});
  auto *history = driver->controller<cvn_medical_history>();
  // The page is moved off its start before the logout; otherwise the check for page 1 at the end
  // would pass without any reset.
  history->paging = 3;
  history->goto_page();
  driver->controller<cvn_authentication>()->logout();
  driver->settle();

  // The year is taken from the driver's clock, which the app runs on, so the expected value does
  // not depend on the computer's date.
  const QString year = QString::number(
      QDateTime::fromMSecsSinceEpoch(driver->context().clock().now_ms()).date().year());
  for (const char *layout : {"personal_mc/", "personal_mobile_mc/"}) {
    const QString l = QString::fromLatin1(layout);
    EXPECT_EQ(text(l + "first_name_txt"), "");
    // The date of birth does not go blank like the text fields: its day returns to 01 and its year
    // to the current one.
    EXPECT_EQ(text(l + "dob_day_txt"), "01");
    EXPECT_EQ(text(l + "dob_year_txt"), year);
  }
  auto *personal = driver->controller<cvn_personal>();
  // The starting row of the state list is a prompt: it has a label to read and an empty value to
  // send.
  EXPECT_EQ(personal->statebox->selected_label(), "Select a state");
  EXPECT_EQ(personal->stateboxMobile->selected_value(), "");
  EXPECT_EQ(personal->genderbox->selected_value(), "M");
  EXPECT_EQ(personal->clpcdlboxMobile->selected_value(), "No");
  EXPECT_EQ(text("medical_history_mc/medications_mc/medications_txt"), "");
  EXPECT_EQ(text("certification_mobile_mc/examiner_name_txt"), "");
  EXPECT_EQ(history->paging, 1);
}

// In landscape the form shows one text per page, and a button for each page switches between them.
// The save must still collect all four texts, including those on hidden pages.
TEST_F(ExamFormsScreenTest, MedicalHistoryPagesInLandscapeAndSendsEveryText) {
  // Resized before the login, so that sign_in() types into the landscape login layout, the one
  // then on the screen.
  ASSERT_TRUE(driver->resize(kLandscape.width(), kLandscape.height())) << error();
  sign_in({{"medications", "Metformin 500 mg"}});
  auto *history = driver->controller<cvn_medical_history>();
  history->show();
  driver->settle();
  EXPECT_TRUE(visible("medical_history_mc/medications_mc"));
  EXPECT_EQ(text("medical_history_mc/medications_mc/medications_txt"), "Metformin 500 mg");
  EXPECT_EQ(text("medical_history_mc/surgeries_mc/surgeries_txt"), "");

  ASSERT_TRUE(driver->tap("medical_history_mc/button2_mc")) << error();
  EXPECT_TRUE(visible("medical_history_mc/surgeries_mc"));
  // Opening a page has to hide the one before it, since only one text is shown at a time.
  EXPECT_FALSE(visible("medical_history_mc/medications_mc"));
  ASSERT_TRUE(driver->type("medical_history_mc/surgeries_mc/surgeries_txt", "Knee, 2019"));
  ASSERT_TRUE(driver->tap("medical_history_mc/button4_mc")) << error();
  ASSERT_TRUE(
      driver->type("medical_history_mc/treating_providers_mc/treating_providers_txt", "Dr. Lee"));
  ASSERT_TRUE(driver->tap("medical_history_mc/save_mc")) << error();
  // Only the second and fourth texts were typed. The first comes from the login's record, the
  // third was left empty and is sent as such, and "#" stands for the closing argument, which is
  // not text.
  const std::vector<std::string> expected = {"Metformin 500 mg", "Knee, 2019", "", "Dr. Lee", "#"};
  EXPECT_EQ(sent("save_medical_history"), expected);

  // An empty object is still a successful reply: the saved message appears although no field came
  // back.
  answer_last("save_medical_history", Answer::result(amf::Value(amf::Object{})));
  EXPECT_TRUE(visible("medical_history_mc/medical_history_save_message_mc"));
}

// In portrait each form rises for the soft keyboard when a low field takes the focus, to
// 0.3 of the screen height above the top, and comes back down on its own triggers.
TEST_F(ExamFormsScreenTest, EachFormRisesForTheKeyboardAndComesBack) {
  sign_in({});
  cvn_android_screen_manager &screens = driver->context().screens();
  // Each form names a field low enough to raise it and the control that brings it down again. The
  // triggers differ: for the personal form it is a list, for the other two a text field.
  const struct {
    void (cvn_android_screen_manager::*show)();
    const char *layout, *low_field, *down_by;
  } forms[] = {
      {&cvn_android_screen_manager::show_certification, "certification_mobile_mc",
       "examiner_zip_txt", "examiner_name_txt"},
      {&cvn_android_screen_manager::show_personal, "personal_mobile_mc", "license_number_txt",
       "gender_cb"},
      {&cvn_android_screen_manager::show_medical_history, "medical_history_mobile_mc",
       "treating_providers_mc/treating_providers_txt", "medications_mc/medications_txt"},
  };
  for (const auto &f : forms) {
    SCOPED_TRACE(f.layout);
    (screens.*f.show)();
    driver->settle();
    const QString layout = QString::fromLatin1(f.layout);
    ASSERT_TRUE(driver->focus(layout + "/" + f.low_field)) << error();
    // The form moves over time. The clock runs past the end of the movement, because the exact
    // comparison below would fail on a position halfway.
    driver->advance(400);
    // The target is above the top edge, so it is negative: a screen 1000 high would put the layout
    // at -300.
    EXPECT_DOUBLE_EQ(driver->control(layout).y(), -0.3 * screens.get_portrait_height());
    // A list is opened by a tap, a text field by taking the focus, so the name's ending decides
    // how the trigger is worked.
    if (QString::fromLatin1(f.down_by).endsWith("_cb"))
      ASSERT_TRUE(driver->tap(layout + "/" + f.down_by)) << error();
    else
      ASSERT_TRUE(driver->focus(layout + "/" + f.down_by)) << error();
    driver->advance(400);
    // At rest the layout sits just below the header, so coming back down means the header's height
    // and not zero.
    EXPECT_DOUBLE_EQ(driver->control(layout).y(), screens.get_header_height_portrait());
    screens.hide_popups(); // a list tap opens the option screen
    driver->context().screens().hide_combo_details();
  }
}

// On a small phone turned sideways the form's fields scroll in a pane; a field that takes
// the focus scrolls into view on the screen.
TEST(SmallPhoneFormTest, AFocusedFieldScrollsIntoView) {
  // Boots its own driver, because the fixture's phone is in portrait and larger. At 640 by 360 the
  // personal form gets its scrolling pane.
  auto driver = testing::boot_offline(QSize(640, 360), nullptr, testing::Gateway::fake);
  ASSERT_TRUE(driver);
  driver->context().screens().show_personal();
  driver->settle();
  for (const char *field : {"personal_mc/license_number_txt", "personal_mc/first_name_txt",
                            "personal_mc/dob_year_txt"}) {
    SCOPED_TRACE(field);
    ASSERT_TRUE(driver->focus(QString::fromLatin1(field))) << driver->error().toStdString();
    driver->settle();
    QQuickItem *item = driver->control(QString::fromLatin1(field)).item();
    // The item's own rectangle is mapped to scene coordinates, so the pane's scroll offset and any
    // scaling are included. The item's y alone would not change when the pane scrolls.
    const QRectF on_screen = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    EXPECT_GE(on_screen.top(), 0);
    EXPECT_LE(on_screen.bottom(), 360) << "on the screen, not below it";
  }
}

} // namespace
} // namespace cvn
