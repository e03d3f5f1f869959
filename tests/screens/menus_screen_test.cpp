// The menus under the test driver: the exam menu's nine tasks in both orientations, the
// mobile menu's two item sets and every item in each, and the header links, whose set follows
// signing in and out.
#include "signed_in_fixture.h"

#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

// Drives the menus by control path and checks the current view's name, which screens are visible
// and how many logout requests the fake gateway counted. A test starts signed out, in portrait and
// on the login view, so the mobile menu tests run as they are and the header link tests rotate
// first. The mobile menu tables are walked without a reset, so each row starts on the screen the
// one before it left. ASSERT guards the taps, since the checks after a failed one would mean
// nothing.
class MenusScreenTest : public SignedInFixture {
protected:
  // Opens the mobile menu from the portrait header's icon.
  bool open_menu() {
    // The && looks for the menu only after a successful tap, so true means both worked. The icon
    // sits in the portrait header, so call this in portrait.
    return driver->tap("header_portrait_mc/mobile_menu_icon_mc") && visible("mobile_menu_mc");
  }
};

// ---- the exam menu ----

TEST_F(MenusScreenTest, EveryExamMenuTaskOpensItsScreenInBothOrientations) {
  sign_in();
  const struct {
    // Only back_mc lacks a portrait item, so the two passes make nine taps in landscape and eight
    // in portrait.
    const char *landscape_item, *portrait_item; // null: none in that orientation
    const char *view, *landscape, *portrait;
  } cases[] = {
      {"back_mc", nullptr, "dashboard", "dashboard_mc", "dashboard_mobile_mc"},
      {"personal_mc", "personal_info_mc", "personal", "personal_mc", "personal_mobile_mc"},
      {"medical_history_mc", "medical_history_mc", "medical-history", "medical_history_mc",
       "medical_history_mobile_mc"},
      {"qa_mc", "pass_qa_mc", "qa", "q_a_new_mc", "q_a_new_mobile_mc"},
      {"signature_mc", "signature_mc", "signature", "signature_mc", "signature_mobile_mc"},
      {"send_to_cme_mc", "send_to_cme_mc", "send-to-cme", "send_to_cme_mc",
       "send_to_cme_mobile_mc"},
      {"print_form_mc", "download_form_button_mc", "get-form", "get_form_mc", "get_form_mobile_mc"},
      {"capture_form_mc", "capture_mc", "capture-form", "capture_form_mc",
       "capture_form_mobile_mc"},
      {"send_to_mc_mc", "send_to_mc_mc", "send-to-mc", "send_to_mc_mc", "send_to_mc_mobile_mc"},
  };
  for (int turn = 0; turn < 2; ++turn) {
    // Worked out once per pass, as the orientation changes only after the last row. The trailing
    // slash lets an item's name be appended.
    const QString menu = portrait() ? "dot_form_mc/" : "dashboard_mc/exam_menu_mc/";
    for (const auto &c : cases) {
      const char *item = portrait() ? c.portrait_item : c.landscape_item;
      if (!item) continue;
      SCOPED_TRACE(::testing::Message() << item << (portrait() ? " portrait" : " landscape"));
      screens().show_physical_menu();
      ASSERT_TRUE(driver->tap(menu + item)) << error();
      EXPECT_EQ(screens().currentView, c.view);
      EXPECT_TRUE(visible(portrait() ? c.portrait : c.landscape));
      // Without its slash the prefix is the menu's own path. This matters for back_mc in
      // landscape: dashboard_mc, the menu's parent, has to stay visible while exam_menu_mc inside
      // it goes.
      EXPECT_FALSE(visible(menu.chopped(1))) << "the menu is left";
    }
    rotate();
  }
}

// ---- the mobile menu ----

TEST_F(MenusScreenTest, TheMobileMenuOpensFromTheHeaderAndClosesByItsCloseControl) {
  EXPECT_FALSE(visible("mobile_menu_mc"));
  ASSERT_TRUE(open_menu()) << error();
  EXPECT_TRUE(visible("mobile_menu_mc/menu_logged_out_mc"));
  EXPECT_FALSE(visible("mobile_menu_mc/menu_logged_in_mc"));
  ASSERT_TRUE(driver->tap("mobile_menu_mc/close_mc")) << error();
  EXPECT_FALSE(visible("mobile_menu_mc"));
  EXPECT_EQ(screens().currentView, "login") << "closing leads nowhere";
}

TEST_F(MenusScreenTest, EverySignedOutItemClosesTheMenuAndLeadsToItsPlace) {
  // All five are looked at after every row, so a panel left open by an earlier row is caught. No
  // row opens about_learn_more_mc, which is expected closed throughout.
  const char *kPanels[] = {"about_learn_more_mc", "medical_info_learn_more_mc",
                           "helpful_reminders_learn_more_mc", "website_learn_more_mc",
                           "disclaimer_learn_more_mc"};
  const struct {
    const char *item, *view, *shown;
    const char *panel; // the about view's panel left open, if any
  } cases[] = {
      {"register_mc", "register", "register_mobile_mc", nullptr},
      {"sigin_mc", "login", "login_mobile_mc", nullptr},
      {"about_mc", "about", "about_new_mobile_mc", nullptr},
      {"medical_info_mc", "about", "about_new_mobile_mc", "medical_info_learn_more_mc"},
      {"reminders_mc", "about", "about_new_mobile_mc", "helpful_reminders_learn_more_mc"},
      {"website_mc", "about", "about_new_mobile_mc", "website_learn_more_mc"},
      {"disclaimer_mc", "about", "about_new_mobile_mc", "disclaimer_learn_more_mc"},
      {"about_mc", "about", "about_new_mobile_mc", nullptr}, // after a panel: all closed again
  };
  // The order counts at the end: disclaimer_mc leaves its panel open, and the about_mc row after
  // it has to find that panel closed.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(open_menu()) << error();
    ASSERT_TRUE(driver->tap(QStringLiteral("mobile_menu_mc/") + c.item)) << error();
    EXPECT_FALSE(visible("mobile_menu_mc"));
    EXPECT_EQ(screens().currentView, c.view);
    EXPECT_TRUE(visible(c.shown));
    // For website_mc, only website_learn_more_mc is expected open and the other four closed. A
    // null panel stops the && before any name is compared, so all five are expected closed.
    for (const char *panel : kPanels)
      EXPECT_EQ(visible(QStringLiteral("about_new_mobile_mc/") + panel),
                c.panel && QLatin1String(panel) == QLatin1String(c.panel))
          << panel;
    EXPECT_EQ(visible("about_new_mobile_mc/popupbg_mc"), c.panel != nullptr);
  }
}

TEST_F(MenusScreenTest, EverySignedInItemHidesTheExamMenuClosesTheMenuAndLeadsOn) {
  sign_in();
  ASSERT_TRUE(open_menu()) << error();
  EXPECT_TRUE(visible("mobile_menu_mc/menu_logged_in_mc"));
  EXPECT_FALSE(visible("mobile_menu_mc/menu_logged_out_mc"));
  ASSERT_TRUE(driver->tap("mobile_menu_mc/close_mc")) << error();
  const struct {
    const char *item, *view, *shown;
  } cases[] = {
      {"things_you_should_know_mc", "things-you-should-know",
       "things_you_should_know_new_mobile_mc"},
      {"my_current_certification_mc", "certification", "certification_mobile_mc"},
      {"your_form_button_mc", "exam-form", "dot_form_mc"},
      {"your_form_button_mc", "exam-form", "dot_form_mc"}, // again, from the exam menu itself
      {"find_examiner_mc", "find-cme-list", "find_cme_list_mobile_mc"},
      {"dashboard_mc", "dashboard", "dashboard_mobile_mc"},
  };
  // The second your_form_button_mc row starts with dot_form_mc already showing, and
  // find_examiner_mc after it has to hide it.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.item);
    ASSERT_TRUE(open_menu()) << error();
    ASSERT_TRUE(driver->tap(QStringLiteral("mobile_menu_mc/") + c.item)) << error();
    EXPECT_FALSE(visible("mobile_menu_mc"));
    EXPECT_EQ(screens().currentView, c.view);
    EXPECT_TRUE(visible(c.shown));
    // dot_form_mc is the very screen the exam-form rows expect, so asking for it hidden there
    // would contradict the check above.
    if (QLatin1String(c.view) != QLatin1String("exam-form")) {
      EXPECT_FALSE(visible("dot_form_mc"));
    }
  }

  ASSERT_TRUE(open_menu()) << error();
  ASSERT_TRUE(driver->tap("mobile_menu_mc/signout_mc")) << error();
  driver->settle();
  EXPECT_FALSE(visible("mobile_menu_mc"));
  EXPECT_EQ(fake->count("logout"), 1u);
  EXPECT_EQ(screens().currentView, "login");
  ASSERT_TRUE(open_menu()) << error();
  EXPECT_TRUE(visible("mobile_menu_mc/menu_logged_out_mc")) << "the signed-out items again";
  EXPECT_FALSE(visible("mobile_menu_mc/menu_logged_in_mc"));
}

// ---- the header links ----

TEST_F(MenusScreenTest, TheHeaderLinksFollowSigningInAndOut) {
  rotate(); // the links show in landscape
  const char *kLinks[] = {"login_mc", "register_mc", "about_mc", "signout_mc", "dashboard_mc"};
  // Goes through all five links, not just the listed ones, so a link that shows when it should not
  // fails too: signed in, about_mc has to be hidden along with login_mc and register_mc.
  auto expect_links = [&](std::initializer_list<const char *> shown) {
    for (const char *link : kLinks) {
      // Compared as text, because comparing the pointers would compare addresses, which equal
      // literals need not share.
      const bool expected = std::any_of(shown.begin(), shown.end(), [&](const char *s) {
        return QLatin1String(s) == QLatin1String(link);
      });
      EXPECT_EQ(visible(QStringLiteral("floating_links_mc/") + link), expected) << link;
    }
  };
  {
    SCOPED_TRACE("at start");
    expect_links({"login_mc", "register_mc", "about_mc"});
  }
  sign_in();
  {
    SCOPED_TRACE("signed in");
    expect_links({"signout_mc", "dashboard_mc"});
  }
  ASSERT_TRUE(driver->tap("floating_links_mc/signout_mc")) << error();
  driver->settle();
  EXPECT_EQ(fake->count("logout"), 1u);
  {
    SCOPED_TRACE("signed out");
    expect_links({"login_mc", "register_mc", "about_mc"});
  }
}

TEST_F(MenusScreenTest, EachHeaderLinkLeadsToItsView) {
  rotate();
  // The first element spells out std::pair so that the list's type can be deduced; the bare braces
  // convert to it. login_mc comes last because the test starts on the login view, where tapping it
  // first would prove nothing.
  for (const auto &[link, view] :
       {std::pair{"register_mc", "register"}, {"about_mc", "about"}, {"login_mc", "login"}}) {
    ASSERT_TRUE(driver->tap(QStringLiteral("floating_links_mc/") + link)) << error();
    EXPECT_EQ(screens().currentView, view) << link;
  }
  sign_in();
  screens().show_physical_menu();
  ASSERT_TRUE(driver->tap("floating_links_mc/dashboard_mc")) << error();
  EXPECT_EQ(screens().currentView, "dashboard");
  EXPECT_TRUE(visible("dashboard_mc"));
  EXPECT_FALSE(visible("dashboard_mc/exam_menu_mc"));
}

} // namespace
} // namespace cvn::testing
