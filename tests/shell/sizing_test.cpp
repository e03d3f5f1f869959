// Fitting every layout once, at creation: the sizing families of the screens, headers,
// header links, scroll panes, backgrounds and the option screen, and the size queries.
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_catalog.h"
#include "shell/screen_context.h"
#include "shell_fixture.h"

#include <QQuickItem>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace cvn::testing {
namespace {

// One orientation of the phone: its width and height, and the drawn heights of the logo
// bar (L) and the portrait header (P).
struct Screen {
  // Both header heights travel with either orientation; each expectation picks the one its layout
  // lies under.
  qreal W, H, L, P;
};

// The small tolerance absorbs rounding from scaling and from mapping to the scene, while a wrong
// scale or offset still fails.
void expect_rect(const QRectF &actual, const QRectF &expected) {
  EXPECT_NEAR(actual.x(), expected.x(), 0.01);
  EXPECT_NEAR(actual.y(), expected.y(), 0.01);
  EXPECT_NEAR(actual.width(), expected.width(), 0.01);
  EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

class SizingTest : public ShellTest {
protected:
  // The base set-up has to run first, because it creates the driver that the controls are read
  // from.
  void SetUp() override {
    ShellTest::SetUp();
    const Control logo = driver->control("logo_mc");
    const Control header = driver->control("header_portrait_mc");
    // Both heights are worked out from the designed proportions, not asked of the screen manager,
    // so they can serve as an independent check on it. A bar designed 1280 by 100 would be 915 *
    // 100 / 1280 = 71.5 high.
    L = 915 * logo.design_height() / logo.design_width();
    P = 412 * header.design_height() / header.design_width();
  }
  Screen landscape() const { return {915, 412, L, P}; }
  Screen portrait() const { return {412, 915, L, P}; }
  // Works for hidden layouts as well, which lets landscape layouts be measured while the phone is
  // in portrait.
  QRectF rect(const char *name) const { return drawn(driver->control(name)); }

  qreal L = 0, P = 0;
};

// A layout of `d` scaled by `s` with its top-left corner at (x, y).
QRectF at(qreal s, QSizeF d, qreal x, qreal y) {
  return {x, y, d.width() * s, d.height() * s};
}
// The result is negative when the length exceeds the room, so an oversized layout sticks out
// equally at both ends.
qreal centred(qreal room, qreal length) {
  return (room - length) / 2;
}

// One row of the table: the layout to size, the orientation it belongs to, the size forced on it,
// and a function that turns the screen and that size into the rectangle it should be drawn in.
struct FitCase {
  const char *what;
  const char *instance;
  bool portrait;
  QSizeF design;
  std::function<QRectF(const Screen &, QSizeF)> expected;
};

// The phone stays in portrait throughout. resize_all fits the layouts of both orientations, so
// `portrait` in a row only selects which screen measures the expectation uses.
TEST_F(SizingTest, EachFamilyScalesToTheWidthAndFallsBackToItsHeightLimit) {
  using S = const Screen &;
  const FitCase cases[] = {
      {"under the header, fits",
       "login_mc",
       false,
       {1280, 400},
       [](S s, QSizeF d) { return at(s.W / d.width(), d, 0, s.L); }},
      {"under the header, shrunk to the room under the logo bar and centred",
       "login_mc",
       false,
       {1280, 900},
       [](S s, QSizeF d) {
         // Scaling to the width would give 915 / 1280 = 0.715 and a height of 643, more than the
         // whole 412 screen, so the room under the bar decides the scale. The narrower result is
         // then centred.
         const qreal k = (s.H - s.L) / d.height();
         return at(k, d, centred(s.W, d.width() * k), s.L);
       }},
      {"under the header in portrait, never limited",
       "login_mobile_mc",
       true,
       {720, 3000},
       [](S s, QSizeF d) { return at(s.W / d.width(), d, 0, s.P); }},
      {"dashboard, shrunk but kept at the left",
       "dashboard_mc",
       false,
       {1280, 900},
       [](S s, QSizeF d) { return at((s.H - s.L) / d.height(), d, 0, s.L); }},
      {"dashboard in portrait, never shrunk: it scrolls",
       "dashboard_mobile_mc",
       true,
       {720, 3000},
       [](S s, QSizeF d) { return at(s.W / d.width(), d, 0, s.P); }},
      {"examiner list, kept at the left",
       "find_cme_list_mc",
       false,
       {1280, 900},
       [](S s, QSizeF d) { return at((s.H - s.L) / d.height(), d, 0, s.L); }},
      {"examiner details, fits",
       "find_cme_details_mc",
       false,
       {1216, 300},
       [](S s, QSizeF d) { return at(0.95 * s.W / d.width(), d, 0, s.L); }},
      {"examiner details, kept within the room under the logo bar",
       "find_cme_details_mc",
       false,
       {1216, 600},
       [](S s, QSizeF d) { return at((s.H - s.L) / d.height(), d, 0, s.L); }},
      {"examiner details in portrait, never limited",
       "find_cme_details_mobile_mc",
       true,
       {684, 3000},
       [](S s, QSizeF d) { return at(0.95 * s.W / d.width(), d, 0, s.P); }},
      {"centred box, fits",
       "alert_mc",
       false,
       {1152, 400},
       [](S s, QSizeF d) {
         // The width decides here: 0.9 * 915 / 1152 = 0.715 makes the box 823.5 wide and 286 high,
         // within the height limit of 0.9 * 412 = 370.8. The left margin is 45.75.
         const qreal k = 0.9 * s.W / d.width();
         return at(k, d, centred(s.W, d.width() * k), centred(s.H, d.height() * k));
       }},
      {"centred box, limited",
       "alert_mobile_mc",
       true,
       {648, 2000},
       [](S s, QSizeF d) {
         // The width scale of 0.572 would make the box 1144 high, above 0.9 * 915 = 823.5. The
         // height limit gives 0.412 instead, so the box is 266.8 wide with its left edge at 72.6
         // and its top at 45.75.
         const qreal k = 0.9 * s.H / d.height();
         return at(k, d, centred(s.W, d.width() * k), centred(s.H, d.height() * k));
       }},
      {"more information, over the room under the logo bar",
       "qa_more_info_mc",
       false,
       {1152, 520},
       [](S s, QSizeF d) {
         // The design is chosen to pass the limit only just: the width scale would give 371.7
         // against 370.8. It shows that the limit is 0.9 of the whole screen height, not of the
         // room under the bar.
         const qreal k = 0.9 * s.H / d.height();
         return at(k, d, centred(s.W, d.width() * k), centred(s.H, d.height() * k));
       }},
      {"more information in portrait, never limited",
       "qa_more_info_mobile_mc",
       true,
       {648, 3000},
       [](S s, QSizeF d) {
         // With no height limit the box is 1717 high on a 915 screen, so centring puts its top at
         // about -401.
         const qreal k = 0.9 * s.W / d.width();
         return at(k, d, centred(s.W, d.width() * k), centred(s.H, d.height() * k));
       }},
      {"top panel, fits",
       "send_to_cme_mc",
       false,
       {1280, 300},
       [](S s, QSizeF d) { return at(s.W / d.width(), d, 0, 0); }},
      {"top panel, limited",
       "capture_form_mobile_mc",
       true,
       {720, 2000},
       [](S s, QSizeF d) {
         // A top panel may use the full height: the scale is 915 / 2000 = 0.4575, the width 329.4
         // and the left edge 41.3. It stays at the top and is centred only across.
         const qreal k = s.H / d.height();
         return at(k, d, centred(s.W, d.width() * k), 0);
       }},
      {"get form, limited",
       "get_form_mc",
       false,
       {1216, 800},
       [](S s, QSizeF d) {
         // The width scale would give a height of 572, so the limit of 0.95 * 412 = 391.4 applies.
         // The form is then 595 wide and starts at x = 160.
         const qreal k = 0.95 * s.H / d.height();
         return at(k, d, centred(s.W, d.width() * k), 0);
       }},
      {"get form in portrait, limited to 0.9 of the height",
       "get_form_mobile_mc",
       true,
       {684, 2000},
       [](S s, QSizeF d) {
         // The height limit differs between the two form layouts: 0.9 of the screen here, 0.95 in
         // landscape. With 0.95 this form would come out 869.25 high instead of 823.5.
         const qreal k = 0.9 * s.H / d.height();
         return at(k, d, centred(s.W, d.width() * k), 0);
       }},
      {"reactivate account, fits",
       "reactivate_account_mc",
       false,
       {1216, 300},
       [](S s, QSizeF d) {
         // The top margin is a share of the height, 0.025 * 412 = 10.3, and does not depend on how
         // tall the panel turns out.
         const qreal k = 0.95 * s.W / d.width();
         return at(k, d, centred(s.W, d.width() * k), 0.025 * s.H);
       }},
      {"reactivate account, limited",
       "reactivate_account_mobile_mc",
       true,
       {684, 2000},
       [](S s, QSizeF d) {
         // At the limit the panel is 0.95 * 915 = 869.25 high from y = 22.875, which leaves the
         // same margin of 22.875 below it.
         const qreal k = 0.95 * s.H / d.height();
         return at(k, d, centred(s.W, d.width() * k), 0.025 * s.H);
       }},
      {"middle panel, fits",
       "eula_mc",
       false,
       {1280, 300},
       [](S s, QSizeF d) {
         // The panel spans the width, so x is 0 and only the height needs centring: 300 becomes
         // 214.5, with the top at 98.8.
         const qreal k = s.W / d.width();
         return at(k, d, 0, centred(s.H, d.height() * k));
       }},
      {"middle panel, limited",
       "security_questions_mc",
       false,
       {1280, 2000},
       [](S s, QSizeF d) {
         // At the limit the panel fills the height exactly, so y is 0 and the centring moves to x:
         // the scale is 0.206, the width 263.7 and the left edge 325.7.
         const qreal k = s.H / d.height();
         return at(k, d, centred(s.W, d.width() * k), 0);
       }},
      {"full-width panel, fits",
       "eula_mobile_mc",
       true,
       {720, 1000},
       [](S s, QSizeF d) {
         // The 1000 becomes 572 high and sits at y = 171.4. The next case is the same family with
         // a design taller than the screen, where the top is held at 0 instead of going negative.
         const qreal k = s.W / d.width();
         return at(k, d, 0, centred(s.H, d.height() * k));
       }},
      {"full-width panel, taller than the screen: at the top, never shrunk",
       "security_questions_mobile_mc",
       true,
       {720, 2000},
       [](S s, QSizeF d) { return at(s.W / d.width(), d, 0, 0); }},
      {"login locked, limited under the logo bar",
       "login_locked_mc",
       false,
       {1280, 900},
       [](S s, QSizeF d) {
         // The limit is the room left under the logo bar, as for the login view in landscape, and
         // the panel is centred across that room's width.
         const qreal k = (s.H - s.L) / d.height();
         return at(k, d, centred(s.W, d.width() * k), s.L);
       }},
      {"login locked in portrait, limited under the header",
       "login_locked_mobile_mc",
       true,
       {720, 2000},
       [](S s, QSizeF d) {
         // Here the portrait header bounds the room. Unlike the portrait login view, which is
         // never limited, this panel shrinks until it ends at the bottom edge.
         const qreal k = (s.H - s.P) / d.height();
         return at(k, d, centred(s.W, d.width() * k), s.P);
       }},
      {"clearance, at the top-left corner",
       "clearance_mc",
       false,
       {1280, 300},
       [](S s, QSizeF d) { return at(s.W / d.width(), d, 0, 0); }},
      {"exam menu in portrait",
       "dot_form_mc",
       true,
       {720, 3000},
       [](S s, QSizeF d) { return at(s.W / d.width(), d, 0, s.P); }},
  };
  // Some layouts appear in several rows with different sizes; each pass sets the size anew, so no
  // row depends on what an earlier one left behind.
  for (const FitCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Forcing a size makes a row reach the fitting or the limited branch whatever the real layout
    // measures. The resize has to follow, since it is what applies the new scale and position.
    driver->control(c.instance).item()->setSize(c.design);
    screens().resize_all();
    expect_rect(rect(c.instance), c.expected(c.portrait ? portrait() : landscape(), c.design));
  }
}

TEST_F(SizingTest, TheChangeLocationPopupTakesThePlaceOfThePortraitList) {
  // The popup is given half the width of the list, so it can only match the list's drawn width if
  // it is scaled by twice as much. Sharing the list's scale would fail the last check.
  driver->control("find_cme_list_mobile_mc").item()->setSize({720, 1500});
  driver->control("find_cme_list_change_location_mobile_mc").item()->setSize({360, 400});
  screens().resize_all();
  const QRectF list = rect("find_cme_list_mobile_mc");
  const QRectF popup = rect("find_cme_list_change_location_mobile_mc");
  EXPECT_EQ(popup.topLeft(), list.topLeft());
  EXPECT_NEAR(popup.width(), list.width(), 0.01);
}

TEST_F(SizingTest, HeadersLinksAndMenuSpanTheirOrientationsWidth) {
  // These compare the manager's answers with the heights computed in SetUp, then the drawn bars
  // with the same numbers.
  EXPECT_DOUBLE_EQ(screens().get_header_height_landscape(), L);
  EXPECT_DOUBLE_EQ(screens().get_header_height_portrait(), P);
  expect_rect(rect("header_portrait_mc"), {0, 0, 412, P});
  expect_rect(rect("logo_mc"), {0, 0, 915, L});
  EXPECT_EQ(rect("mobile_menu_mc").topLeft(), QPointF(0, 0));
  EXPECT_NEAR(rect("mobile_menu_mc").width(), 412, 0.01);

  // Links shrink with the bar, by 915 / 1280 = 0.715, and the four checked below are all expected
  // to have the dashboard link's scaled width.
  const qreal link = driver->control("floating_links_mc/dashboard_mc").design_width() * 915 / 1280;
  const QRectF login = rect("floating_links_mc/login_mc");
  const QRectF dashboard = rect("floating_links_mc/dashboard_mc");
  const QRectF register_link = rect("floating_links_mc/register_mc");
  const QRectF about = rect("floating_links_mc/about_mc");
  for (const QRectF &r : {login, dashboard, register_link, about}) {
    EXPECT_NEAR(r.width(), link, 0.01);
    EXPECT_NEAR(r.height(), L, 0.01);
    EXPECT_NEAR(r.y(), 0, 0.01);
  }
  // Login and dashboard take the same place at the right edge of the bar; register ends where
  // login begins.
  EXPECT_NEAR(login.right(), 915, 0.01);
  EXPECT_NEAR(dashboard.right(), 915, 0.01);
  EXPECT_NEAR(register_link.right(), login.left(), 0.01);
  EXPECT_LE(about.right(), register_link.left() + 0.01) << "the about link overlaps register";
  // The sign-out link is not resized with the others: drawn at its designed size whatever
  // the bar's scale, beside the dashboard link and centred on the bar.
  const Control signout_link = driver->control("floating_links_mc/signout_mc");
  const QRectF signout = rect("floating_links_mc/signout_mc");
  EXPECT_NEAR(signout.width(), signout_link.design_width(), 0.01);
  EXPECT_NEAR(signout.height(), signout_link.design_height(), 0.01);
  EXPECT_NEAR(signout.right(), dashboard.left(), 0.01);
  // Its height is independent of the bar's, so it is the middles that must line up, not the tops.
  EXPECT_NEAR(signout.center().y(), L / 2, 0.01);
}

// Where the bar is drawn lower than a touch target (a small phone held sideways), each link's
// target reaches below the bar, which keeps its height; and the portrait menu's panel is as
// high as the screen at every size, its items scrolling inside it.
TEST_F(SizingTest, LinksReachBelowALowBarAndTheMenuIsAsHighAsTheScreen) {
  const Control logo = driver->control("logo_mc");
  const Control menu = driver->control("mobile_menu_mc");
  // The sizes cover both orientations, and 640 by 360 and 360 by 640 are the same phone turned,
  // which must give the same bar and the same menu.
  for (const QSize size : {QSize(640, 360), QSize(360, 640), QSize(800, 1280), QSize(412, 915)}) {
    SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
    ASSERT_TRUE(driver->resize(size.width(), size.height())) << driver->error().toStdString();
    // The longer side is used even in portrait, because the landscape bar is sized for the width
    // the screen has when held sideways; the portrait menu likewise takes the shorter side.
    const qreal wide = std::max(size.width(), size.height());
    const qreal narrow = std::min(size.width(), size.height());
    const qreal bar = wide * logo.design_height() / logo.design_width();
    EXPECT_NEAR(screens().get_header_height_landscape(), bar, 0.01) << "the bar keeps its height";
    for (const char *link : {"floating_links_mc/login_mc", "floating_links_mc/register_mc",
                             "floating_links_mc/about_mc", "floating_links_mc/dashboard_mc"}) {
      const QRectF r = rect(link);
      EXPECT_NEAR(r.y(), 0, 0.01) << link;
      // The extra height goes below the bar, since the top stays at 0: a bar 30 high would have
      // links 48 high, while a bar 60 high would keep its links at 60.
      EXPECT_NEAR(r.height(), std::max<qreal>(bar, 48), 0.01) << link;
    }
    // As high as the screen, or as the designed menu where that is shorter.
    const qreal panel = std::min(wide, menu.design_height() * narrow / menu.design_width());
    // The sliding panel inside the menu is measured, not the menu layout itself. The menu is
    // scaled to the shorter side, and its designed height at that scale caps the panel.
    EXPECT_NEAR(rect("mobile_menu_mc/menu_slide_mc").height(), panel, 0.01);
  }
}

TEST_F(SizingTest, ScrollPanesRunToTheBottomAndAreTwiceTheScreenWide) {
  // The pane positions depend on how high the layouts above them are drawn, so those heights are
  // read first and used in the table.
  const qreal list_l = rect("find_cme_list_mc").height();
  const qreal list_p = rect("find_cme_list_mobile_mc").height();
  const qreal clearance_l = rect("clearance_mc").height();
  const qreal clearance_p = rect("clearance_mobile_mc").height();
  // Widths are twice the screen: 1830 and 824. The option panes start at 0.17 * 412 = 70.04 in
  // both orientations, and the Done squares are 0.15 * 412 = 61.8 in both. Their margins follow
  // the current width, so the top of Done is 8.24 in portrait and 18.3 in landscape.
  const struct {
    const char *pane;
    QRectF expected;
  } cases[] = {
      {"find_cme_scrollpane_sp", {0, L + 0.22 * list_l, 1830, 412 - L - 0.22 * list_l}},
      {"find_cme_scrollpane_mobile_sp", {0, P + 0.10 * list_p, 824, 915 - P - 0.10 * list_p}},
      {"clearance_scrollpane_sp", {0, clearance_l, 1830, 412 - clearance_l}},
      {"clearance_scrollpane_mobile_sp", {0, clearance_p, 824, 915 - clearance_p}},
      {"combo_details_scrollpane_mobile_sp", {0, 0.17 * 412, 824, 915 - 0.17 * 412}},
      {"combo_details_scrollpane_sp", {0, 0.17 * 412, 1830, 412 - 0.17 * 412}},
      // Done: squares with their right edge at 0.98 of the width.
      {"combo_details_close_mobile_mc",
       {0.98 * 412 - 0.15 * 412, 0.02 * 412, 0.15 * 412, 0.15 * 412}},
      {"combo_details_close_mc", {0.98 * 915 - 0.15 * 412, 0.02 * 915, 0.15 * 412, 0.15 * 412}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.pane);
    expect_rect(rect(c.pane), c.expected);
    // The table also holds the two Done buttons, which do not scroll, so the name's ending selects
    // the panes.
    if (QString::fromLatin1(c.pane).endsWith(QStringLiteral("_sp"))) {
      EXPECT_TRUE(driver->control(c.pane).item()->inherits("QQuickFlickable")) << "a pane scrolls";
    }
  }
}

TEST_F(SizingTest, BackgroundsAreSquaresOfTheLongerSide) {
  // These start under the logo bar; the rest start at the top of the screen. A background of this
  // kind that is added to the catalog has to be listed here too, or it is expected at y = 0.
  const std::set<QString> under_logo = {
      "certification_bg_mc", "personal_bg_mc",      "medical_history_bg_mc",     "qa_bg_mc",
      "q_a_completed_bg_mc", "find_cme_list_bg_mc", "find_cme_list_mobile_bg_mc"};
  // These three belong to overlays and are listed by hand. The loop below adds the background of
  // each view and popup in the catalog, so new entries are checked without touching the test; a
  // name used by two screens is simply checked twice.
  std::vector<QString> names = {"loading_bg_mc", "activity_alert_bg_mc", "combo_details_bg_mc"};
  for (const auto *table : {&screens().ref.catalog().views(), &screens().ref.catalog().popups()})
    for (const ScreenDef &def : *table)
      names.push_back(def.background);
  for (const QString &name : names) {
    SCOPED_TRACE(name.toStdString());
    const QRectF r = drawn(driver->control(name));
    if (name == "dot_form_bg_mc") { // only ever behind the portrait exam menu
      expect_rect(r, {0, 0, 412, 915});
      continue;
    }
    // A square of 915 covers the screen in either orientation, so a turn needs no new size. Those
    // under the bar keep the full 915 and run past the bottom edge.
    expect_rect(r, {0, under_logo.count(name) ? L : 0, 915, 915});
  }
}

TEST_F(SizingTest, SizeQueriesFollowTheOrientation) {
  cvn_android_screen_manager &m = screens();
  // The order matters: the fixture boots in portrait, and the turn at the end of the first pass
  // prepares the landscape one.
  for (const bool portrait : {true, false}) {
    SCOPED_TRACE(portrait ? "portrait" : "landscape");
    EXPECT_EQ(m.is_portrait(), portrait);
    EXPECT_EQ(m.is_landscape(), !portrait);
    EXPECT_EQ(m.get_width(), portrait ? 412 : 915);
    EXPECT_EQ(m.get_height(), portrait ? 915 : 412);
    EXPECT_DOUBLE_EQ(m.get_header_height(), portrait ? P : L);
    // The queries that name an orientation must give the same four numbers in both passes, while
    // the ones above swap with the turn.
    EXPECT_EQ(m.get_portrait_width(), 412);
    EXPECT_EQ(m.get_portrait_height(), 915);
    EXPECT_EQ(m.get_landscape_width(), 915);
    EXPECT_EQ(m.get_landscape_height(), 412);
    rotate();
  }
}

} // namespace
} // namespace cvn::testing
