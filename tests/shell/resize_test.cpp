// Two kinds of size change: a turn of the same screen swaps which layout shows and keeps
// every size; a screen of another size (a window resized by hand, split screen, a fold)
// fits every layout again. Both keep what was open: an alert, the option screen and the
// busy indicator.
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/cvn_combodetails.h"
#include "shell/screen_context.h"
#include "shell/us_states.h"
#include "shell_fixture.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

class ResizeTest : public ShellTest {
protected:
  // The alert over the personal information view, the state list's option screen and the
  // busy indicator, all open at once.
  void open_everything() {
    screens().show_personal();
    driver->controller<alerts>()->showalert(QStringLiteral("E-mail sent"),
                                            QStringLiteral("A link is on its way."));
    QList<ComboItem> rows;
    for (const UsState &state : us_states())
      rows.append({state.state_name, state.state_code});
    driver->context().combo_details().load_combo(
        rows, driver->control("personal_mobile_mc/state_cb"), 4, QStringLiteral("State"));
    screens().show_loading();
    driver->settle();
  }
  // What stays open across every size change, in the layouts of the orientation in force.
  void expect_everything_open(QSizeF screen) {
    const bool portrait = screen.width() <= screen.height();
    const char *alert = portrait ? "alert_mobile_mc" : "alert_mc";
    EXPECT_TRUE(visible(alert));
    EXPECT_TRUE(
        visible(portrait ? "combo_details_scrollpane_mobile_sp" : "combo_details_scrollpane_sp"));
    EXPECT_TRUE(visible("loading_mc"));
    // The alert is a centred box of 0.9 of the screen; the busy box is centred.
    const QRectF box = drawn(driver->control(alert));
    EXPECT_NEAR(box.center().x(), screen.width() / 2, 0.5);
    EXPECT_LE(box.width(), 0.9 * screen.width() + 0.5);
    EXPECT_NEAR(drawn(driver->control("loading_mc")).center().x(), screen.width() / 2, 0.5);
    // Each option row spans the screen.
    const auto &details = driver->context().combo_details();
    const auto &rows = portrait ? details.rows_mobile() : details.rows();
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front().item.width(), screen.width(), 0.5);
  }
  // The drawn width of the view's layout of the orientation in force, and its scale.
  qreal personal_width(bool portrait) const {
    return drawn(driver->control(portrait ? "personal_mobile_mc" : "personal_mc")).width();
  }
};

TEST_F(ResizeTest, AScreenOfAnotherSizeFitsEveryLayoutAgain) {
  open_everything();
  const struct { int w, h; } sizes[] = {{360, 640}, {1280, 800}, {800, 1280}, {640, 360}};
  for (const auto &s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    ASSERT_TRUE(driver->resize(s.w, s.h)) << error();
    const bool portrait = s.w <= s.h;
    EXPECT_EQ(screens().portrait, portrait);
    EXPECT_EQ(screens().get_width(), s.w);
    EXPECT_EQ(screens().get_height(), s.h);
    // Under the header: the screen's width, or (landscape, when too high) the room under
    // the logo bar, centred; never wider than the screen, never cut off at the right.
    const QRectF view = drawn(driver->control(portrait ? "personal_mobile_mc" : "personal_mc"));
    EXPECT_LE(view.right(), s.w + 0.5);
    EXPECT_GE(view.left(), -0.5);
    if (portrait) {
      EXPECT_NEAR(view.width(), s.w, 0.5);
    }
    expect_everything_open(QSizeF(s.w, s.h));
  }
}

TEST_F(ResizeTest, ATurnKeepsEverySizeAndSwapsTheLayouts) {
  open_everything();
  ASSERT_TRUE(driver->resize(360, 640)) << error();
  const qreal portrait_width = personal_width(true);
  const qreal landscape_scale = driver->control("personal_mc").scale();
  rotate();
  EXPECT_FALSE(screens().portrait);
  EXPECT_EQ(driver->control("personal_mc").scale(), landscape_scale) << "sized once, kept";
  expect_everything_open(QSizeF(640, 360));
  rotate();
  EXPECT_EQ(personal_width(true), portrait_width);
  expect_everything_open(QSizeF(360, 640));
}

} // namespace
} // namespace cvn::testing

namespace cvn::testing {
namespace {

// The scrolling pane that holds `control`, or null.
QQuickItem *pane_of(const Control &control) {
  for (QQuickItem *i = control.item(); i; i = i->parentItem())
    if (i->property("contentY").isValid() && i->property("contentHeight").isValid()) return i;
  return nullptr;
}

// On a small phone and a tablet, a tall portrait page or panel either keeps its actions
// above the bottom edge or scrolls them into reach.
TEST_F(ResizeTest, TallPortraitPagesKeepTheirActionsInReach) {
  const struct {
    const char *screen;
    const char *action; // under the portrait layout
    bool scrolls;       // reached by scrolling the page, not kept in place
    bool popup = false;
  } cases[] = {
      {"register", "register_mobile_mc/register_mc", true},
      {"login", "login_mobile_mc/back_to_register_button_mc", true},
      {"personal", "personal_mobile_mc/save_mc", false},
      {"qa", "q_a_new_mobile_mc/next_mc", false},
      {"medical-history", "medical_history_mobile_mc/save_mc", false},
      {"medical-history", "medical_history_mobile_mc/treating_providers_txt", true},
      {"certification", "certification_mobile_mc/save_mc", false},
      {"certification", "certification_mobile_mc/examiner_phone_txt", true},
      {"security-questions", "security_questions_mobile_mc/save_mc", true, true},
      {"eula", "eula_mobile_mc/close_btn", false, true},
      {"find-cme-details", "find_cme_details_mobile_mc/map_mc", false, true},
  };
  for (const QSize size : {QSize(360, 640), QSize(800, 1280)}) {
    ASSERT_TRUE(driver->resize(size.width(), size.height())) << error();
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.screen) + " at " + std::to_string(size.width()));
      screens().hide_popups();
      c.popup ? screens().show_popup(QString::fromLatin1(c.screen))
              : screens().show_view(QString::fromLatin1(c.screen));
      driver->settle();
      const Control action = driver->control(QString::fromLatin1(c.action));
      ASSERT_TRUE(action.exists());
      if (c.scrolls) {
        QQuickItem *pane = pane_of(action);
        ASSERT_TRUE(pane);
        const qreal end = pane->property("contentHeight").toReal() - pane->height();
        pane->setProperty("contentY", std::max<qreal>(0, end));
        driver->settle();
      }
      const QRectF at = drawn(action);
      EXPECT_GE(at.top(), 0);
      EXPECT_LE(at.bottom(), size.height() + 0.5) << "below the bottom edge";
    }
  }
}

} // namespace
} // namespace cvn::testing
