// The alert box, the busy indicator, the session warning and the option screen: what they
// show, where, and what a rotation does to them.
#include "app/global.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_loading.h"
#include "shell/screen_context.h"
#include "shell_fixture.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

using OverlaysTest = ShellTest;

// The count comes from the laid-out text item, so an interpreted `<br>` gives 2 lines while one
// shown literally leaves 1. The control must exist, because its item is used directly.
int line_count(const Control &text) {
  return text.item()->property("lineCount").toInt();
}

// Centred on the screen of the orientation in force.
void expect_centred(const Control &box, QSizeF screen) {
  // The drawn rectangle is in scene coordinates, so any scale on the box is already included.
  // Taking the screen as QSizeF keeps the halves exact: 915 gives 457.5, where an integer size
  // would give 457 and miss the 0.01 tolerance.
  const QRectF r = drawn(box);
  EXPECT_NEAR(r.center().x(), screen.width() / 2, 0.01);
  EXPECT_NEAR(r.center().y(), screen.height() / 2, 0.01);
}

TEST_F(OverlaysTest, AnAlertShowsAPlainTitleAndAFormattedMessageInBothLayouts) {
  alerts &box = *driver->controller<alerts>();
  // Nothing closes this alert before the next call, so the checks below also prove that a second
  // alert replaces the texts of the first.
  box.showalert("Old title", "Old message");
  box.showalert("Email<br>Sent", "one<br>two <b>three</b>");
  driver->settle();
  // Only one layout shows at a time, but both must carry the texts, since a turn swaps the layouts
  // without another call to showalert.
  for (const char *layout : {"alert_mc", "alert_mobile_mc"}) {
    SCOPED_TRACE(layout);
    const Control title = driver->control(QString(layout) + "/alerttitle_txt");
    const Control message = driver->control(QString(layout) + "/alert_txt");
    EXPECT_EQ(title.text(), "Email<br>Sent");
    EXPECT_EQ(line_count(title), 1) << "the title's markup is shown as it is";
    EXPECT_EQ(message.text(), "one<br>two <b>three</b>");
    EXPECT_EQ(line_count(message), 2) << "the message's markup is interpreted";
  }
  EXPECT_TRUE(visible("alert_mobile_mc"));
  EXPECT_FALSE(visible("alert_mc"));

  // The alert stays open through the turn: the landscape layout takes over with the same texts,
  // and currentPopup keeps the plain screen name, which has no layout suffix.
  rotate();
  EXPECT_TRUE(visible("alert_mc"));
  EXPECT_FALSE(visible("alert_mobile_mc"));
  EXPECT_EQ(driver->text("alert_mc/alerttitle_txt"), "Email<br>Sent");
  EXPECT_EQ(screens().currentPopup, "alert");

  // Closing from the layout that came in with the turn must clear the box, its dim and the popup
  // name together.
  ASSERT_TRUE(driver->tap("alert_mc/close_btn")) << error();
  EXPECT_FALSE(visible("alert_mc"));
  EXPECT_FALSE(visible("alert_bg_mc"));
  EXPECT_EQ(screens().currentPopup, "");
}

TEST_F(OverlaysTest, TheBusyIndicatorGoesWithOneHideAndStaysCentredAcrossARotation) {
  cvn_loading &loading = *driver->controller<cvn_loading>();
  const Control indicator = driver->control("loading_mc");
  // The side follows the shorter edge of the screen: 0.3 * 412 = 123.6. It must still be 123.6
  // after the turn, not 0.3 * 915 = 274.5.
  const qreal side = 0.3 * kPortrait.width();
  loading.show();
  // The second show is deliberate: calls are not counted, so the single hide below has to end
  // both.
  loading.show();
  EXPECT_TRUE(visible("loading_mc"));
  EXPECT_TRUE(visible("loading_bg_mc"));
  expect_centred(indicator, kPortrait);
  EXPECT_DOUBLE_EQ(indicator.width(), side);
  EXPECT_DOUBLE_EQ(indicator.height(), side);

  rotate();
  EXPECT_TRUE(screens().is_loading);
  EXPECT_TRUE(visible("loading_mc"));
  expect_centred(indicator, kLandscape);
  EXPECT_DOUBLE_EQ(indicator.width(), side);
  EXPECT_TRUE(drawn(driver->control("loading_bg_mc")).contains(QRectF(QPointF(), kLandscape)));

  loading.hide();
  EXPECT_FALSE(screens().is_loading);
  EXPECT_FALSE(visible("loading_mc"));
  EXPECT_FALSE(visible("loading_bg_mc"));
  // A turn after hiding must not bring the indicator back.
  rotate();
  EXPECT_FALSE(visible("loading_mc"));
}

TEST_F(OverlaysTest, TheSessionWarningCountsDownCentredWithoutRaisingTheBusyIndicator) {
  const Control box = driver->control("activity_alert_mc");
  driver->show_session_warning("30");
  EXPECT_EQ(driver->text("activity_alert_mc/timeout_txt"), "Expires in 30 seconds");
  EXPECT_TRUE(visible("activity_alert_mc"));
  EXPECT_TRUE(visible("activity_alert_bg_mc"));
  expect_centred(box, kPortrait);
  EXPECT_FALSE(visible("loading_mc"));

  // The turn happens with the warning up and nothing loading, so neither the loading flag nor the
  // busy box may appear as a side effect.
  rotate();
  EXPECT_FALSE(screens().is_loading);
  EXPECT_FALSE(visible("loading_mc"));
  // Calling this again while the box is open updates the seconds in place, and the box must be
  // centred for the new orientation.
  driver->show_session_warning("29");
  EXPECT_EQ(driver->text("activity_alert_mc/timeout_txt"), "Expires in 29 seconds");
  expect_centred(box, kLandscape);
  EXPECT_FALSE(visible("loading_mc"));
  // The dim behind it still covers the whole screen after the turn.
  EXPECT_TRUE(
      drawn(driver->control("activity_alert_bg_mc")).contains(QRectF(QPointF(), kLandscape)));

  // The tap goes to the box itself, not to a button inside it, and takes the dim away too.
  ASSERT_TRUE(driver->tap("activity_alert_mc")) << error();
  EXPECT_FALSE(visible("activity_alert_mc"));
  EXPECT_FALSE(visible("activity_alert_bg_mc"));
}

TEST(SessionWarningSizeTest, TheBoxFitsWithinFourFifthsOfTheScreenItStartsOn) {
  for (const bool portrait : {true, false}) {
    SCOPED_TRACE(portrait ? "portrait" : "landscape");
    // Each pass boots its own app, because the limit depends on the orientation the app starts in,
    // and the shared fixture starts in portrait only.
    auto driver = boot_offline(portrait ? kPortrait : kLandscape);
    ASSERT_TRUE(driver);
    const Control box = driver->control("activity_alert_mc");
    // Comparing the ratio at the end proves that both sides shrink by one scale. The limit is 0.8
    // * 412 = 329.6 either way, on the width in portrait and on the height in landscape; a box
    // designed smaller than that keeps its size.
    const qreal ratio = box.design_width() / box.design_height();
    if (portrait)
      EXPECT_DOUBLE_EQ(box.width(), std::min(box.design_width(), 0.8 * kPortrait.width()));
    else
      EXPECT_DOUBLE_EQ(box.height(), std::min(box.design_height(), 0.8 * kLandscape.height()));
    EXPECT_DOUBLE_EQ(box.width() / box.height(), ratio);
  }
}

TEST_F(OverlaysTest, TheOptionScreenShowsTheDoneAndPaneOfTheOrientationAcrossARotation) {
  const char *portrait_parts[] = {"combo_details_close_mobile_mc",
                                  "combo_details_scrollpane_mobile_sp"};
  const char *landscape_parts[] = {"combo_details_close_mc", "combo_details_scrollpane_sp"};
  // Each name is compared with the flag, so one call checks both that the right pair shows and
  // that the other pair is hidden.
  auto expect_open = [&](bool portrait) {
    EXPECT_TRUE(screens().is_combo_details_visible);
    EXPECT_TRUE(visible("combo_details_bg_mc"));
    for (const char *name : portrait_parts)
      EXPECT_EQ(visible(name), portrait) << name;
    for (const char *name : landscape_parts)
      EXPECT_EQ(visible(name), !portrait) << name;
  };
  screens().show_combo_details();
  expect_open(true);
  rotate();
  expect_open(false);

  // Hiding comes before the turn, so that swapping layouts is shown not to reopen the pane or Done
  // button of either orientation.
  screens().hide_combo_details();
  rotate();
  EXPECT_FALSE(screens().is_combo_details_visible);
  EXPECT_FALSE(visible("combo_details_bg_mc"));
  for (const char *name : portrait_parts)
    EXPECT_FALSE(visible(name)) << name;
  for (const char *name : landscape_parts)
    EXPECT_FALSE(visible(name)) << name;
}

} // namespace
} // namespace cvn::testing
