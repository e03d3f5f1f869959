// Views and popups: which screens each show and hide operation touches, what currentView
// and currentPopup keep, and what the re-show after a resize brings back.
#include "app/global.h"
#include "exam/cvn_certification.h"
#include "exam/cvn_medical_history.h"
#include "exam/cvn_personal.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/keyboard_pan.h"
#include "shell/screen_catalog.h"
#include "shell/screen_context.h"
#include "shell/slide_animation.h"
#include "shell_fixture.h"

#include <QQuickView>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

using M = cvn_android_screen_manager;
using Op = void (M::*)();

// Drives the screen manager through its show and hide operations and compares its record of the
// current view and popup with what is visible. Two tables pair each id with its operations and its
// portrait layout, so the same checks run over every row. The tests on the fixture begin in
// portrait, and rotate() switches the orientation, which makes the manager show the recorded view
// and popup again in the other layout. Many tests therefore rotate twice: once to leave portrait
// and once to come back, either for a portrait check or for the next case. The later tests cover
// header links, resizing, keyboard pans, slides and focus.
enum class Group { LoggedOut, LoggedIn };

struct ViewRow {
  const char *id;
  // Pointers to member functions, called as (m.*row.show)(), which lets one loop exercise all the
  // views.
  Op show, hide;
  const char *portrait; // the portrait layout
  // Decides, through hides(), whether showing another view takes this one off the screen.
  Group group;
};

// A new view needs a row here to be covered by the loop over the views. The ids are the strings
// currentView holds, and they can differ from the names of the operations: "exam-form" belongs to
// show_physical_menu.
const ViewRow kViews[] = {
    {"login", &M::show_login, &M::hide_login, "login_mobile_mc", Group::LoggedOut},
    {"register", &M::show_register, &M::hide_register, "register_mobile_mc", Group::LoggedOut},
    {"about", &M::show_about, &M::hide_about, "about_new_mobile_mc", Group::LoggedOut},
    {"dashboard", &M::show_dashboard, &M::hide_dashboard, "dashboard_mobile_mc", Group::LoggedIn},
    {"things-you-should-know", &M::show_things_you_should_know, &M::hide_things_you_should_know,
     "things_you_should_know_new_mobile_mc", Group::LoggedIn},
    {"certification", &M::show_certification, &M::hide_certification, "certification_mobile_mc",
     Group::LoggedIn},
    {"personal", &M::show_personal, &M::hide_personal, "personal_mobile_mc", Group::LoggedIn},
    {"medical-history", &M::show_medical_history, &M::hide_medical_history,
     "medical_history_mobile_mc", Group::LoggedIn},
    {"signature", &M::show_signature, &M::hide_signature, "signature_mobile_mc", Group::LoggedIn},
    {"send-to-cme", &M::show_send_to_cme, &M::hide_send_to_cme, "send_to_cme_mobile_mc",
     Group::LoggedIn},
    {"get-form", &M::show_get_form, &M::hide_get_form, "get_form_mobile_mc", Group::LoggedIn},
    {"capture-form", &M::show_capture_form, &M::hide_capture_form, "capture_form_mobile_mc",
     Group::LoggedIn},
    {"send-to-mc", &M::show_send_to_mc, &M::hide_send_to_mc, "send_to_mc_mobile_mc",
     Group::LoggedIn},
    {"find-cme-list", &M::show_find_cme_list, &M::hide_find_cme_list, "find_cme_list_mobile_mc",
     Group::LoggedIn},
    {"exam-form", &M::show_physical_menu, &M::hide_physical_menu, "dot_form_mc", Group::LoggedIn},
    {"qa", &M::show_qa, &M::hide_qa, "q_a_new_mobile_mc", Group::LoggedIn},
    {"qa-completed", &M::show_qa_completed, &M::hide_qa_completed, "q_a_completed_mobile_mc",
     Group::LoggedIn},
    {"qa-more-info", &M::show_qa_more_info, &M::hide_qa_more_info, "qa_more_info_mobile_mc",
     Group::LoggedIn},
};

// There is no group here, because opening a popup replaces whichever one was open.
struct PopupRow {
  const char *id;
  Op show, hide;
  const char *portrait;
};

// The first two rows also serve as the popup that is already open when another row is tested, so
// the table needs at least two.
const PopupRow kPopups[] = {
    {"eula", &M::show_eula, &M::hide_eula, "eula_mobile_mc"},
    {"alert", &M::show_alert, &M::hide_alert, "alert_mobile_mc"},
    {"verify-email", &M::show_verify_email, &M::hide_verify_email, "verify_email_panel_mobile_mc"},
    {"login-locked", &M::show_login_locked, &M::hide_login_locked, "login_locked_mobile_mc"},
    {"reset-password", &M::show_reset_password, &M::hide_reset_password,
     "reset_password_mobile_mc"},
    {"reactivate-account", &M::show_reactivate_account, &M::hide_reactivate_account,
     "reactivate_account_mobile_mc"},
    {"find-cme-change-location", &M::show_find_cme_change_location,
     &M::hide_find_cme_change_location, "find_cme_list_change_location_mobile_mc"},
    {"find-cme-details", &M::show_find_cme_details, &M::hide_find_cme_details,
     "find_cme_details_mobile_mc"},
    {"clearance", &M::show_clearance, &M::hide_clearance, "clearance_mobile_mc"},
    {"security-questions", &M::show_security_questions, &M::hide_security_questions,
     "security_questions_mobile_mc"},
};

// Which views a view's show operation hides first.
bool hides(const QString &shown, Group group) {
  // These two clear both groups. The remaining views clear only their own, so showing "about"
  // leaves a visible dashboard where it is.
  if (shown == "login" || shown == "dashboard") return true;
  if (shown == "register" || shown == "about") return group == Group::LoggedOut;
  return group == Group::LoggedIn;
}

using NavigationTest = ShellTest;

TEST_F(NavigationTest, EachViewShowsItselfAndHidesItsGroupAndItsHideKeepsItCurrent) {
  M &m = screens();
  for (const ViewRow &row : kViews) {
    SCOPED_TRACE(row.id);
    // Makes every layout visible directly, without telling the manager. A view found hidden after
    // the show was thus hidden by that show.
    for (const ViewRow &other : kViews)
      driver->control(other.portrait).show();
    (m.*row.show)();
    EXPECT_EQ(m.currentView, row.id);
    EXPECT_TRUE(visible(row.portrait));
    for (const ViewRow &other : kViews) {
      if (&other == &row) continue;
      // With "qa" shown, "personal" must be gone while "login" is still visible, because "qa"
      // hides only the logged-in group.
      EXPECT_EQ(visible(other.portrait), !hides(row.id, other.group)) << other.id;
    }
    (m.*row.hide)();
    EXPECT_FALSE(visible(row.portrait));
    // Hiding does not clear the record, so a later resize brings the view back. The resize test
    // further down depends on this.
    EXPECT_EQ(m.currentView, row.id);
  }
}

TEST_F(NavigationTest, EachPopupReplacesTheOpenOneAndItsHideLeavesNoneOpen) {
  M &m = screens();
  for (const PopupRow &row : kPopups) {
    SCOPED_TRACE(row.id);
    // The popup opened beforehand is "eula", except in the row for "eula" itself, which takes
    // "alert" so that two different popups are involved.
    const PopupRow &before = &row == &kPopups[0] ? kPopups[1] : kPopups[0];
    (m.*before.show)();
    (m.*row.show)();
    EXPECT_EQ(m.currentPopup, row.id);
    EXPECT_TRUE(visible(row.portrait));
    EXPECT_FALSE(visible(before.portrait));
    (m.*row.hide)();
    EXPECT_FALSE(visible(row.portrait));
    // An empty string is the record for no open popup.
    EXPECT_EQ(m.currentPopup, "");
  }
}

TEST_F(NavigationTest, AClosedPopupDoesNotComeBackAfterARotation) {
  screens().show_eula();
  // Opening the alert replaces the EULA popup, so closing the alert must leave nothing on record,
  // not bring the EULA back.
  driver->controller<alerts>()->showalert("Title", "Message");
  EXPECT_FALSE(visible("eula_mobile_mc"));
  ASSERT_TRUE(driver->tap("alert_mobile_mc/close_btn")) << error();
  EXPECT_EQ(screens().currentPopup, "");
  rotate();
  // Both layouts of each popup are checked, since the rotation could reveal the landscape one or
  // leave the portrait one behind.
  for (const char *name : {"eula_mc", "eula_mobile_mc", "alert_mc", "alert_mobile_mc"})
    EXPECT_FALSE(visible(name)) << name;
}

TEST_F(NavigationTest, AViewShownOverAPopupLeavesThePopupOpen) {
  screens().show_alert();
  screens().show_dashboard();
  EXPECT_TRUE(visible("dashboard_mobile_mc"));
  EXPECT_TRUE(visible("alert_mobile_mc"));
  rotate();
  // The popup is recorded apart from the view, so the rotation restores it in its landscape layout
  // although a view was shown after it.
  EXPECT_TRUE(visible("alert_mc"));
}

TEST_F(NavigationTest, HidingAPopupThatIsNotOpenKeepsTheOpenOneOnRecord) {
  screens().show_alert();
  screens().hide_eula(); // a late reply tidying up its own popup
  // A popup's hide clears the record only when that popup is the open one; otherwise the alert
  // would be lost at the next rotation.
  EXPECT_EQ(screens().currentPopup, "alert");
  rotate();
  EXPECT_TRUE(visible("alert_mc"));
}

TEST_F(NavigationTest, TheChangeLocationPopupStaysOverTheListAcrossARotation) {
  screens().show_find_cme_list();
  // The popup has to come second, because showing the list closes it, as the next test checks.
  screens().show_find_cme_change_location();
  rotate();
  EXPECT_TRUE(visible("find_cme_list_mc"));
  EXPECT_TRUE(visible("find_cme_list_change_location_mc"));
  EXPECT_EQ(screens().currentPopup, "find-cme-change-location");
}

TEST_F(NavigationTest, TheChangeLocationPopupClosedByLeavingItStaysClosed) {
  const struct {
    const char *how;
    // Each of these must clear the popup's record as well as hide it, or the rotation would bring
    // it back.
    Op leave;
  } cases[] = {
      {"its close control shows the list again", &M::show_find_cme_list},
      {"another logged-in view", &M::show_dashboard},
      {"the list hidden", &M::hide_find_cme_list},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.how);
    screens().show_find_cme_list();
    screens().show_find_cme_change_location();
    (screens().*c.leave)();
    EXPECT_EQ(screens().currentPopup, "");
    rotate();
    EXPECT_FALSE(visible("find_cme_list_change_location_mc"));
    EXPECT_FALSE(visible("find_cme_list_change_location_mobile_mc"));
    EXPECT_FALSE(visible("find_cme_list_mobile_bg_mc"));
    // Returns to portrait, so the next case starts from the same orientation.
    rotate();
  }
}

TEST_F(NavigationTest, TheExamMenuIsAPanelOverTheDashboardInLandscapeAndAScreenInPortrait) {
  rotate();
  M &m = screens();
  m.show_physical_menu();
  // The menu is the current view even while it is drawn inside the dashboard's layout. The
  // rotations below pick the panel or the full screen from this record.
  EXPECT_EQ(m.currentView, "exam-form");
  EXPECT_TRUE(visible("dashboard_mc/exam_menu_mc"));
  EXPECT_TRUE(visible("dashboard_bg_mc"));
  EXPECT_FALSE(visible("dot_form_mc"));
  EXPECT_FALSE(visible("dot_form_bg_mc"));

  rotate();
  EXPECT_TRUE(visible("dot_form_mc"));
  EXPECT_TRUE(visible("dot_form_bg_mc"));
  // In portrait the menu stands alone, so neither dashboard layout may remain behind it.
  EXPECT_FALSE(visible("dashboard_mc"));
  EXPECT_FALSE(visible("dashboard_mobile_mc"));

  rotate();
  EXPECT_TRUE(visible("dashboard_mc/exam_menu_mc"));
  EXPECT_FALSE(visible("dot_form_mc"));
  // Its hide leaves the dashboard around it; the dashboard's show drops the panel.
  m.hide_physical_menu();
  EXPECT_TRUE(visible("dashboard_mc"));
  EXPECT_FALSE(visible("dashboard_mc/exam_menu_mc"));
  // The panel was just hidden, so it is opened again to give show_dashboard something to close.
  m.show_physical_menu();
  m.show_dashboard();
  EXPECT_TRUE(visible("dashboard_mc"));
  EXPECT_FALSE(visible("dashboard_mc/exam_menu_mc"));
}

// The header link of the page on screen says so, by its look and to assistive technology;
// the others, and every link on a page no link leads to, read as plain links.
TEST_F(NavigationTest, TheHeaderLinkOfThePageOnScreenIsMarkedCurrent) {
  rotate(); // the header links show in landscape
  // "personal" has no header link and must leave none marked. Login comes a second time to show
  // that the mark returns after such a page.
  const struct {
    Op show;
    const char *current; // the link marked, or null
  } cases[] = {
      {&M::show_login, "login_mc"}, {&M::show_register, "register_mc"},
      {&M::show_about, "about_mc"}, {&M::show_dashboard, "dashboard_mc"},
      {&M::show_personal, nullptr}, {&M::show_login, "login_mc"},
  };
  const char *links[] = {"login_mc", "register_mc", "about_mc", "dashboard_mc"};
  for (const auto &c : cases) {
    (screens().*c.show)();
    SCOPED_TRACE(screens().currentView.toStdString());
    for (const char *link : links) {
      const Control shown = driver->control(QStringLiteral("floating_links_mc/") + link);
      // When c.current is null, this is false for all four links.
      const bool current = c.current && qstrcmp(link, c.current) == 0;
      // Look 2 is the marked state and look 1 the plain one.
      EXPECT_EQ(shown.look(), current ? 2 : 1) << link;
      QString name;
      // The accessible name sits on an attached object that is a child of the item, found here by
      // its class name. If there is none, the name stays empty and the check fails for the current
      // link.
      for (QObject *child : shown.item()->children())
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
          name = child->property("name").toString();
      EXPECT_EQ(name.endsWith(QStringLiteral(", current page")), current) << name.toStdString();
    }
  }
  const Control login = driver->control(QStringLiteral("floating_links_mc/login_mc"));
  screens().show_login();
  rotate(); // the portrait login view is the same page
  // The header links are hidden in portrait, yet the mark must stay correct for when they show
  // again.
  EXPECT_EQ(login.look(), 2);
}

TEST_F(NavigationTest, OneResizeEventReShowsOnceWhetherOrNotTheOrientationChanges) {
  QSignalSpy reshows(&screens(), &M::current_view_updated);
  // The steps run in order, each from the size the one before it left. The first and third change
  // the orientation, the second and fourth only the size.
  const struct {
    const char *what;
    QSize to;
    bool portrait;
  } steps[] = {
      {"rotation", kLandscape, false},
      {"landscape, a little narrower", {900, 412}, false},
      {"rotation back", kPortrait, true},
      {"portrait, a little shorter", {412, 880}, true},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.what);
    reshows.clear();
    // Opened in each step, so that its being hidden afterwards is the work of the resize.
    driver->control("mobile_menu_mc").show();
    screens().hide_login(); // only hidden, so the re-show brings it back
    ASSERT_TRUE(driver->resize(step.to.width(), step.to.height())) << error();
    // Exactly one, because a rotation changes both size and orientation and must not trigger a
    // re-show for each.
    EXPECT_EQ(reshows.count(), 1);
    EXPECT_EQ(screens().portrait, step.portrait);
    EXPECT_FALSE(visible("mobile_menu_mc"));
    EXPECT_TRUE(visible(step.portrait ? "login_mobile_mc" : "login_mc"));
    EXPECT_FALSE(visible(step.portrait ? "login_mc" : "login_mobile_mc"));
    EXPECT_EQ(visible("header_portrait_mc"), step.portrait);
    EXPECT_EQ(visible("logo_mc"), !step.portrait);
    EXPECT_EQ(visible("floating_links_mc"), !step.portrait);
    // The sides of the screen in force: a turn keeps them, another size measures anew.
    EXPECT_EQ(screens().get_portrait_width(), std::min(step.to.width(), step.to.height()));
    // After 900 by 412 the sides are 412 and 900; after 412 by 880 they are 412 and 880.
    EXPECT_EQ(screens().get_landscape_width(), std::max(step.to.width(), step.to.height()));
  }
}

TEST(SquareScreenTest, StartsInLandscapeAndALaterSquareSurfaceCountsAsPortrait) {
  // Boots its own square surface, so it does not use the fixture, which starts in portrait.
  auto driver = boot_offline({600, 600});
  ASSERT_TRUE(driver);
  EXPECT_FALSE(screens().portrait);
  EXPECT_TRUE(driver->visible("login_mc"));
  EXPECT_TRUE(driver->visible("logo_mc"));
  EXPECT_FALSE(driver->visible("header_portrait_mc"));

  // Goes by way of another size, so that the return to 600 by 600 is a real change.
  ASSERT_TRUE(driver->resize(800, 600)) << driver->error().toStdString();
  EXPECT_FALSE(screens().portrait);
  ASSERT_TRUE(driver->resize(600, 600)) << driver->error().toStdString();
  // The same square size counted as landscape at the start, so the answer depends on whether it is
  // the first size or a later one.
  EXPECT_TRUE(screens().portrait);
  EXPECT_TRUE(driver->visible("login_mobile_mc"));
  EXPECT_TRUE(driver->visible("header_portrait_mc"));
  EXPECT_FALSE(driver->visible("logo_mc"));
}

TEST_F(NavigationTest, TheReShowPutsPortraitLayoutsBackUnderTheHeaderAndUndoesPans) {
  const qreal header = screens().get_header_height_portrait();
  KeyboardPan *panned[] = {&driver->controller<cvn_certification>()->pan(),
                           &driver->controller<cvn_personal>()->pan(),
                           &driver->controller<cvn_medical_history>()->pan()};
  const struct {
    const char *id;
    const char *portrait;
    // Null for a view whose pan is not checked here; that view is only moved by set_y below.
    KeyboardPan *pan;
  } cases[] = {
      {"certification", "certification_mobile_mc", panned[0]},
      {"personal", "personal_mobile_mc", panned[1]},
      {"medical-history", "medical_history_mobile_mc", panned[2]},
      {"register", "register_mobile_mc", nullptr},
      {"qa", "q_a_new_mobile_mc", nullptr},
      {"qa-more-info", "qa_more_info_mobile_mc", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    screens().show_view(c.id);
    if (c.pan) c.pan->pan_up();
    // Lets the pan's slide run to its end, so it cannot move the layout after set_y.
    driver->advance(SlideAnimation::kDurationMs);
    driver->control(c.portrait).set_y(-300); // moved up for the soft keyboard
    rotate();
    // The second turn returns to portrait, where the layout under test is put back in place.
    rotate();
    EXPECT_DOUBLE_EQ(driver->control(c.portrait).y(), header);
    if (c.pan) {
      // The position alone is not enough: the pan must also forget that it is up, or its state
      // would contradict the layout.
      EXPECT_FALSE(c.pan->is_panned());
    }
  }
  screens().show_security_questions();
  // This popup sits at the top of the screen, not below the header as the views above do.
  EXPECT_EQ(driver->control("security_questions_mobile_mc").y(), 0);
}

TEST_F(NavigationTest, TheReShowStopsASlideOfAPortraitLayoutItPutsBack) {
  const qreal header = screens().get_header_height_portrait();
  for (const char *id : {"certification", "personal", "medical-history", "qa"}) {
    SCOPED_TRACE(id);
    screens().show_view(id);
    const Control layout = driver->control(screens().ref.catalog().find_view(id)->portrait);
    SlideAnimation::slide(layout, -300, driver->clock()); // on its way up for the keyboard
    // Stops a quarter of the way, so the slide is still running when the rotations come.
    driver->advance(SlideAnimation::kDurationMs / 4);
    rotate();
    rotate();
    EXPECT_FALSE(SlideAnimation::on(layout)->running());
    // Runs the clock for a full slide duration, so a slide that was still active would have moved
    // the layout by the next check.
    driver->advance(SlideAnimation::kDurationMs);
    EXPECT_EQ(layout.y(), header) << "and the slide moves it no further";
  }
}

TEST_F(NavigationTest, TurningToLandscapeClosesTheKeyboardOfPersonalAndMedicalHistory) {
  const struct {
    const char *id;
    const char *field;
  } cases[] = {
      {"personal", "personal_mobile_mc/first_name_txt"},
      {"medical-history", "medical_history_mobile_mc/medications_mc/medications_txt"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    screens().show_view(c.id);
    ASSERT_TRUE(driver->focus(c.field)) << error();
    rotate();
    // Looks at the portrait field that had the focus, although landscape is now on screen; a field
    // that kept it could hold the keyboard open.
    EXPECT_FALSE(driver->control(c.field).has_focus());
    rotate();
  }
}

} // namespace
} // namespace cvn::testing
