// The mirroring of form fields between the landscape and portrait layouts: typed text, list
// choices and the terms box follow into the other layout, in the orientation in force.
#include "account/cvn_register.h"
#include "app/global.h"
#include "exam/cvn_personal.h"
#include "finder/cvn_find_cme.h"
#include "shell/checkbox_mc.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combo.h"
#include "shell/screen_context.h"
#include "tests/combo/combo_fixture.h"

#include <QQuickItem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace cvn {
namespace {

using Manager = cvn_android_screen_manager;
using ::testing::ElementsAre;
using testing::reveal;

// Stage sizes, width first. The two are each other's swap, so resizing from one to the other is a
// turn of the phone.
constexpr QSize kPortrait{412, 915};
constexpr QSize kLandscape{915, 412};

// Starts a new offline app for each test and gives the tests three tools: finding one field in
// both layouts, making sure that a list exists on a control, and choosing a row through the option
// screen as a user would.
class MirroringTest : public ::testing::Test {
protected:
  void SetUp() override {
    driver = testing::boot_offline();
    ASSERT_TRUE(driver);
    testing::expect_scrolling_panes(*driver);
  }

  static Manager &manager() { return *testing::screen_manager(); }

  // The control at `path` in both layouts.
  std::pair<Control, Control> both(const QString &landscape, const QString &portrait,
                                   const QString &path) {
    // The field has the same path below both layouts, so one path and the two layout names are
    // enough to find the pair, landscape first.
    return {driver->control(landscape + '/' + path), driver->control(portrait + '/' + path)};
  }

  // The screen's list object on `placed`, with rows; made here while its controller makes none.
  cvn_combo *list_on(const Control &placed, cvn_combo *current, QObject *owner,
                     const QList<ComboItem> &rows) {
    // An existing list is reused only when it sits on this very control. Rows are loaded only into
    // an empty list, so one that its controller has already filled keeps its own rows, and the row
    // numbers of `rows` need not hold for it.
    cvn_combo *list = current && current->control() == placed
                          ? current
                          : new cvn_combo(driver->context(), placed, owner);
    if (list->dataset().isEmpty()) list->load_data(rows);
    return list;
  }

  // Chooses row k of `list` through the option screen, in the orientation in force.
  void choose(cvn_combo *list, int k) {
    // Tapping a row only marks it; the list takes the choice when Done is tapped. Done is a
    // different button in each layout, so its name is chosen from the manager's orientation at
    // that moment.
    list->open_combo();
    driver->settle();
    ASSERT_TRUE(testing::tap_option_row(*driver, k)) << error();
    const QString done =
        manager().portrait ? "combo_details_close_mobile_mc" : "combo_details_close_mc";
    ASSERT_TRUE(driver->tap(done)) << error();
  }

  bool turn(QSize to) { return driver->resize(to.width(), to.height()); }
  std::string error() const { return driver->error().toStdString(); }

  std::unique_ptr<TestDriver> driver;
};

// Runs each form through the same round: one character in portrait, the rest in landscape, then
// back to portrait. With "ab", landscape must show "a" after the first key, and portrait must show
// "ab" after the second. A form with a single watched field names it as both `typed` and `other`,
// and the check of the other field is then skipped.
TEST_F(MirroringTest, TextTypedInEitherOrientationIsInTheOtherLayoutWithTheWholeForm) {
  const struct {
    const char *screen;
    bool popup;
    const char *landscape;
    const char *portrait;
    const char *typed;
    const char *other; // another watched field of the same form
    const char *text;  // typed in two parts, portrait then landscape
  } forms[] = {
      {"login", false, "login_mc", "login_mobile_mc", "username_txt", "password_txt", "ab"},
      {"register", false, "register_mc", "register_mobile_mc", "name_txt", "confirm_password_txt",
       "ab"},
      {"verify-email", true, "verify_email_panel_mc", "verify_email_panel_mobile_mc",
       "verification_code_txt", "verification_code_txt", "12"},
      {"reset-password", true, "reset_password_mc", "reset_password_mobile_mc", "password_txt",
       "retype_password_txt", "ab"},
      {"reactivate-account", true, "reactivate_account_mc", "reactivate_account_mobile_mc",
       "answer1_txt", "answer2_txt", "ab"},
      {"certification", false, "certification_mc", "certification_mobile_mc", "last_exam_month_txt",
       "examiner_phone_txt", "12"},
      {"personal", false, "personal_mc", "personal_mobile_mc", "first_name_txt",
       "license_number_txt", "ab"},
      {"medical-history", false, "medical_history_mc", "medical_history_mobile_mc",
       "medications_mc/medications_txt", "treating_providers_mc/treating_providers_txt", "ab"},
      {"send-to-cme", false, "send_to_cme_mc", "send_to_cme_mobile_mc", "ssn_popup_mc/last4_txt",
       "ssn_popup_mc/last4_txt", "12"},
      {"send-to-mc", false, "send_to_mc_mc", "send_to_mc_mobile_mc", "ssn_popup_mc/last4_txt",
       "ssn_popup_mc/last4_txt", "12"},
      {"qa", false, "q_a_new_mc", "q_a_new_mobile_mc", "number_entry_txt", "number_entry_txt",
       "12"},
      {"qa-more-info", false, "qa_more_info_mc", "qa_more_info_mobile_mc", "answer_txt",
       "answer_txt", "ab"},
      {"find-cme-change-location", true, "find_cme_list_change_location_mc",
       "find_cme_list_change_location_mobile_mc", "location_panel_mc/city_txt",
       "location_panel_mc/city_txt", "ab"},
      {"security-questions", true, "security_questions_mc", "security_questions_mobile_mc",
       "answer1_txt", "answer3_txt", "ab"},
  };
  for (const auto &f : forms) {
    SCOPED_TRACE(f.screen);
    ASSERT_TRUE(turn(kPortrait)) << error();
    const auto [typed_l, typed_p] = both(f.landscape, f.portrait, f.typed);
    const auto [other_l, other_p] = both(f.landscape, f.portrait, f.other);
    f.popup ? manager().show_popup(f.screen) : manager().show_view(f.screen);
    // Some fields sit in panels that start hidden, such as ssn_popup_mc, and showing the form does
    // not have to open them; the test opens them by hand in both layouts.
    reveal(typed_p);
    reveal(typed_l);
    driver->settle();
    const QString first = QString(f.text).left(1), second = QString(f.text).mid(1);

    // A controller's own writes are not copied; the next key release copies the whole form.
    Control(other_p).set_text(other_p == typed_p ? QString() : QStringLiteral("9"));
    // The "9" was written to the portrait field by code. It can reach landscape only if the key
    // released in the typed field copies the other fields too, which the second check below relies
    // on.
    ASSERT_TRUE(driver->type(QString("%1/%2").arg(f.portrait, f.typed), first)) << error();
    EXPECT_EQ(Control(typed_l).text(), first);
    if (other_p != typed_p) {
      EXPECT_EQ(Control(other_l).text(), "9");
    }

    ASSERT_TRUE(turn(kLandscape)) << error();
    reveal(typed_l);
    driver->settle();
    ASSERT_TRUE(driver->type(QString("%1/%2").arg(f.landscape, f.typed), second)) << error();
    // Only the second character was typed in landscape, so the full text here shows that landscape
    // had really taken over the first one and that the copy works in both directions.
    EXPECT_EQ(Control(typed_p).text(), f.text);
    ASSERT_TRUE(turn(kPortrait)) << error();
    // The turn itself must not bring back an older text from the layout that is being left.
    EXPECT_EQ(Control(typed_p).text(), f.text);
    // Focus is dropped before the form is hidden, so the next form starts without a field of this
    // one still holding it.
    driver->clear_focus();
    f.popup ? manager().hide_popup(f.screen) : manager().hide_view(f.screen);
  }
}

// A choice in one list must copy the values of all five lists to the other layout, and not just
// the list that was touched. The test first chooses in portrait and looks at landscape, then does
// the reverse.
TEST_F(MirroringTest, AListChoiceReachesTheTwinListAndRecopiesEveryListOfTheForm) {
  auto *personal = driver->controller<cvn_personal>();
  ASSERT_TRUE(personal);
  const QList<ComboItem> states{{"Alabama", "AL"}, {"Alaska", "AK"}, {"Arizona", "AZ"}};
  const QList<ComboItem> yes_no{{"Yes", "Yes"}, {"No", "No"}};
  // The two list members are references to the controller's own pointers, so assigning to them in
  // the loop below changes the controller, even though the table itself is const.
  const struct {
    const char *path;
    cvn_combo *&landscape;
    cvn_combo *&portrait;
    QList<ComboItem> rows;
  } lists[] = {
      {"state_cb", personal->statebox, personal->stateboxMobile, states},
      {"issuing_state_cb", personal->issuing_statebox, personal->issuing_stateboxMobile, states},
      {"gender_cb",
       personal->genderbox,
       personal->genderboxMobile,
       {{"Male", "M"}, {"Female", "F"}}},
      {"certificate_2years_cb",
       personal->certificate_2yearsbox,
       personal->certificate_2yearsboxMobile,
       {{"Yes", "Yes"}, {"No", "No"}, {"Not sure", "Not Sure"}}},
      {"clp_cdl_cb", personal->clpcdlbox, personal->clpcdlboxMobile, yes_no},
  };
  for (const auto &l : lists) {
    const auto [on_l, on_p] = both("personal_mc", "personal_mobile_mc", l.path);
    l.landscape = list_on(on_l, l.landscape, personal, l.rows);
    l.portrait = list_on(on_p, l.portrait, personal, l.rows);
  }
  manager().show_view("personal");
  driver->settle();

  // Values that a controller set on the portrait lists only, then a choice in one list.
  personal->genderboxMobile->set_selected("F");
  personal->clpcdlboxMobile->set_selected("Yes");
  const QList<ComboItem> &state_rows = personal->stateboxMobile->dataset();
  // The row is looked up by its value because the controller may have filled the list already;
  // with the three rows given above, Alaska would be row 1.
  const auto alaska = std::find_if(state_rows.begin(), state_rows.end(),
                                   [](const ComboItem &row) { return row.value == "AK"; });
  ASSERT_NE(alaska, state_rows.end());
  choose(personal->stateboxMobile, static_cast<int>(alaska - state_rows.begin()));
  EXPECT_EQ(personal->statebox->selected_value(), "AK");
  EXPECT_EQ(personal->statebox->control().child("selected_txt").text(), "Alaska");
  // A list in which nothing was chosen reports the value of its first row. With the rows above
  // that would be "M", so "F" shows that the portrait value was copied.
  EXPECT_EQ(personal->genderbox->selected_value(), "F");
  EXPECT_EQ(personal->clpcdlbox->selected_value(), "Yes");

  // And back from landscape.
  ASSERT_TRUE(turn(kLandscape)) << error();
  // Row 2 has the label "Not sure" and the value "Not Sure"; the check below compares the label,
  // so the spelling matters.
  choose(personal->certificate_2yearsbox, 2);
  EXPECT_EQ(personal->certificate_2yearsboxMobile->selected_label(), "Not sure");
  // This copy ran from landscape to portrait. The earlier values survive it because the first
  // choice had already brought them to landscape.
  EXPECT_EQ(personal->stateboxMobile->selected_value(), "AK");
  EXPECT_EQ(personal->genderboxMobile->selected_value(), "F");
}

// Follows both terms boxes through on, an aborted press, off, and on again from landscape. The two
// must agree after every step, whichever of them was touched.
TEST_F(MirroringTest, TheTermsBoxTwinTakesTheStateTheTouchedBoxToggledTo) {
  auto *registration = driver->controller<cvn_register>();
  ASSERT_TRUE(registration);
  const auto [box_l, box_p] = both("register_mc", "register_mobile_mc", "terms_cb");
  manager().show_view("register");
  driver->settle();

  const QString portrait_box = "register_mobile_mc/terms_cb";
  ASSERT_TRUE(driver->tap(portrait_box)) << error();
  EXPECT_TRUE(registration->termsBoxMobile->is_checked());
  EXPECT_TRUE(registration->termsBox->is_checked());
  // Look 2 is the checked look, so the twin is also redrawn and does not merely report the new
  // state.
  EXPECT_EQ(Control(box_l).look(), 2);

  // Slid off the box: no click, so neither box changes.
  ASSERT_TRUE(driver->tap(portrait_box, 50, QPointF(5, 5), QPointF(5, 600))) << error();
  EXPECT_TRUE(registration->termsBoxMobile->is_checked());
  EXPECT_TRUE(registration->termsBox->is_checked());

  ASSERT_TRUE(driver->tap(portrait_box)) << error();
  EXPECT_FALSE(registration->termsBoxMobile->is_checked());
  EXPECT_FALSE(registration->termsBox->is_checked());

  ASSERT_TRUE(turn(kLandscape)) << error();
  ASSERT_TRUE(driver->tap("register_mc/terms_cb")) << error();
  EXPECT_TRUE(registration->termsBox->is_checked());
  EXPECT_TRUE(registration->termsBoxMobile->is_checked());
}

// The way opposite to most of this suite: the popup is opened and filled in landscape, and the
// portrait layout must have both the typed city and the chosen state after the turn.
TEST_F(MirroringTest, TheLocationPanelsCityAndStateFollowIntoTheOtherOrientation) {
  auto *finder = driver->controller<cvn_find_cme>();
  ASSERT_TRUE(finder);
  const QString land = "find_cme_list_change_location_mc";
  const QString port = "find_cme_list_change_location_mobile_mc";
  const auto [city_l, city_p] = both(land, port, "location_panel_mc/city_txt");
  const auto [state_l, state_p] = both(land, port, "location_panel_mc/state_cb");
  const QList<ComboItem> states{{"Select a state", "0"}, {"Alabama", "AL"}, {"Alaska", "AK"}};
  // The results are stored back in the controller's members, because list_on may have made a new
  // list and the rest of the test chooses and reads through those members.
  finder->statebox = list_on(state_l, finder->statebox, finder, states);
  finder->stateboxMobile = list_on(state_p, finder->stateboxMobile, finder, states);

  ASSERT_TRUE(turn(kLandscape)) << error();
  manager().show_popup("find-cme-change-location");
  // The city field and the state list share location_panel_mc, so revealing the field also opens
  // the panel around the list.
  reveal(city_l);
  driver->settle();
  ASSERT_TRUE(driver->type(land + "/location_panel_mc/city_txt", "Mesa")) << error();
  // Row 2 of the rows above is Alaska with the value "AK"; row 0 is the prompt, with the value
  // "0".
  choose(finder->statebox, 2);

  ASSERT_TRUE(turn(kPortrait)) << error();
  EXPECT_TRUE(driver->visible(port));
  EXPECT_EQ(Control(city_p).text(), "Mesa");
  EXPECT_EQ(finder->stateboxMobile->selected_value(), "AK");
  // The value and the text on the control are checked separately, since the user sees only the
  // text.
  EXPECT_EQ(Control(state_p).child("selected_txt").text(), "Alaska");
}

// The hints follow the landscape copy of each field, so they must be updated after the
// copy: a month typed in portrait hides its hint on both layouts at once, and deleting it
// in landscape shows the hint on both again.
TEST_F(MirroringTest, TheCertificateHintsAreUpdatedAfterTheCopy) {
  const QString path = QStringLiteral("last_exam_month_txt");
  const QString hint = QStringLiteral("exam_month_hint_mc");
  manager().show_view("certification");
  driver->settle();
  ASSERT_TRUE(driver->type("certification_mobile_mc/" + path, "0")) << error();
  // At the key release landscape is still empty until "0" is copied to it. A hint worked out
  // before that copy would find an empty field and stay visible.
  EXPECT_FALSE(driver->visible("certification_mobile_mc/" + hint));
  // Visibility can be seen only in the layout on screen, so the phone is turned before the hint of
  // the other layout is checked.
  ASSERT_TRUE(turn(kLandscape)) << error();
  EXPECT_FALSE(driver->visible("certification_mc/" + hint));
  // One Backspace empties the landscape field only because the "0" typed in portrait had arrived
  // there.
  ASSERT_TRUE(driver->key("certification_mc/" + path, Qt::Key_Backspace)) << error();
  EXPECT_TRUE(driver->visible("certification_mc/" + hint));
  ASSERT_TRUE(turn(kPortrait)) << error();
  EXPECT_TRUE(driver->visible("certification_mobile_mc/" + hint));
}

} // namespace
} // namespace cvn
