// The guidance screens under the test driver: every learn-more control of things you
// should know and of the about screen opens its panel in both layouts, the how-to steps and
// their controls, what a rotation and leaving the screen keep, the ways out of the about
// screen, and working both screens with the keyboard alone.
#include "signed_in_fixture.h"

#include "account/cvn_authentication.h"
#include "guidance/cvn_about_new.h"
#include "guidance/cvn_things_you_should_know_new.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

const QString kTyskL = QStringLiteral("things_you_should_know_new_mc/");
const QString kTyskP = QStringLiteral("things_you_should_know_new_mobile_mc/");
const QString kAboutL = QStringLiteral("about_new_mc/");
const QString kAboutP = QStringLiteral("about_new_mobile_mc/");
const char *kSections[] = {"section1_mc", "section2_mc", "section3_mc"};

struct LearnMoreCase {
  const char *control; // under the layout
  const char *panel;
};
const LearnMoreCase kTyskPanels[] = {
    {"section1_mc/learn_more_mc", "how_to_fill_out_the_form_popup_mc"},
    {"section2_mc/learn_more_mc", "driver_certification_popup_mc"},
    {"section3_mc/learn_more1_mc", "medical_clearance_popup_mc"},
    {"section3_mc/learn_more2_mc", "waiting_periods_popup_mc"},
    {"section3_mc/learn_more3_mc", "required_testing_popup_mc"},
    {"section3_mc/learn_more4_mc", "waivers_popup_mc"},
    {"section3_mc/learn_more5_mc", "medication_popup_mc"},
    {"section3_mc/learn_more6_mc", "bring_popup_mc"},
};
const LearnMoreCase kAboutPanels[] = {
    {"panel2_mc/learn_more_mc", "about_learn_more_mc"},
    {"panel3_mc/learn_more_mc", "medical_info_learn_more_mc"},
    {"panel4_mc/learn_more_mc", "helpful_reminders_learn_more_mc"},
    {"panel5_mc/learn_more_mc", "website_learn_more_mc"},
    {"panel6_mc/learn_more_mc", "disclaimer_learn_more_mc"},
};

class GuidanceScreenTest : public SignedInFixture {
protected:
  QString tysk() const { return portrait() ? kTyskP : kTyskL; }
  QString about() const { return portrait() ? kAboutP : kAboutL; }
  // Whether the item would show if its layout did: the top-level layout is shown for a
  // moment, as a hidden layout hides everything in it.
  bool explicitly_shown(QQuickItem *item) const {
    EXPECT_NE(item, nullptr);
    if (!item) return false;
    QQuickItem *layout = item;
    while (layout->parentItem() && layout->parentItem() != &driver->context().root_item())
      layout = layout->parentItem();
    const bool was = layout->isVisible();
    layout->setVisible(true);
    const bool shown = item->isVisible();
    layout->setVisible(was);
    return shown;
  }
  // Shown in both layouts, read by showing each layout for a moment.
  bool in_both(const QString &path_under_layout, const QString &landscape,
               const QString &portrait_layout) const {
    return explicitly_shown(driver->control(landscape + path_under_layout).item()) &&
           explicitly_shown(driver->control(portrait_layout + path_under_layout).item());
  }
  bool hidden_in_both(const QString &path_under_layout, const QString &landscape,
                      const QString &portrait_layout) const {
    return !explicitly_shown(driver->control(landscape + path_under_layout).item()) &&
           !explicitly_shown(driver->control(portrait_layout + path_under_layout).item());
  }
  QString focused() const {
    QQuickItem *item = driver->view().activeFocusItem();
    return item ? item->objectName() : QString();
  }
  QQuickItem *focus_item() const { return driver->view().activeFocusItem(); }
  // Scrolls the page to the control, as a driver would, and taps it.
  bool tap_on_page(const QString &path) {
    driver->view().grabWindow();            // a frame: the page laid out as it is now
    if (!driver->focus(path)) return false; // the pane brings a focused control into view
    driver->clear_focus();
    driver->settle();
    return driver->tap(path);
  }
  // A key pressed and released wherever the keyboard focus is.
  void press(Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&driver->view(), &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&driver->view(), &up);
  }
  cvn_things_you_should_know_new &things() const {
    return *driver->controller<cvn_things_you_should_know_new>();
  }
  const std::vector<QUrl> &opened() const { return driver->opened_addresses(); }
};

// ---- things you should know ----

TEST_F(GuidanceScreenTest, EveryLearnMoreControlOpensItsPanelInBothLayoutsAndTheCloseShutsIt) {
  screens().show_things_you_should_know();
  for (int turn = 0; turn < 2; ++turn) {
    for (const auto &c : kTyskPanels) {
      SCOPED_TRACE(::testing::Message() << c.panel << (portrait() ? " portrait" : " landscape"));
      ASSERT_TRUE(tap_on_page(tysk() + c.control)) << error();
      EXPECT_TRUE(visible(tysk() + c.panel));
      EXPECT_TRUE(in_both(c.panel, kTyskL, kTyskP));
      for (const char *section : kSections) {
        // Portrait: the panel takes the sections' place; landscape: it lies over them.
        EXPECT_FALSE(explicitly_shown(driver->control(kTyskP + section).item())) << section;
        EXPECT_TRUE(explicitly_shown(driver->control(kTyskL + section).item())) << section;
      }
      ASSERT_TRUE(driver->tap(tysk() + c.panel + "/close_mc")) << error();
      EXPECT_TRUE(hidden_in_both(c.panel, kTyskL, kTyskP));
      for (const char *section : kSections)
        EXPECT_TRUE(in_both(section, kTyskL, kTyskP)) << section;
    }
    rotate();
  }
}

// Each step shows its own content and subheading, and the step controls of its row.
TEST_F(GuidanceScreenTest, TheHowToPanelWalksItsThreeStepsWithTheirControls) {
  screens().show_things_you_should_know();
  const QString how = QStringLiteral("how_to_fill_out_the_form_popup_mc/");
  const char *controls[] = {"goto_step2_mc", "goto_step3_mc", "back_to_step1_mc",
                            "back_to_step2_mc"};
  const struct {
    const char *tap; // the step control tapped to get there (null: the panel opens)
    int step;
    bool shows[4];
  } cases[] = {
      {nullptr, 1, {true, false, false, false}},
      {"goto_step2_mc", 2, {false, true, true, false}},
      {"goto_step3_mc", 3, {false, false, false, true}},
      {"back_to_step2_mc", 2, {false, true, true, false}},
      {"back_to_step1_mc", 1, {true, false, false, false}},
  };
  ASSERT_TRUE(tap_on_page(tysk() + "section1_mc/learn_more_mc")) << error();
  for (int turn = 0; turn < 2; ++turn) {
    for (const auto &c : cases) {
      SCOPED_TRACE(::testing::Message() << "step " << c.step << (portrait() ? " portrait" : ""));
      if (c.tap) {
        ASSERT_TRUE(driver->tap(tysk() + how + c.tap)) << error();
      }
      EXPECT_EQ(things().step(), c.step);
      for (int k = 1; k <= 3; ++k) {
        for (const char *part : {"step%1_mc", "subheader%1_mc"}) {
          const QString path = how + QString::fromLatin1(part).arg(k);
          EXPECT_EQ(visible(tysk() + path), k == c.step) << path.toStdString();
          EXPECT_EQ(in_both(path, kTyskL, kTyskP), k == c.step) << path.toStdString();
        }
      }
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(visible(tysk() + how + controls[i]), c.shows[i]) << controls[i];
      EXPECT_EQ(visible(tysk() + how + "intro_mc"), c.step == 1) << "the opening lines";
    }
    rotate();
  }
}

TEST_F(GuidanceScreenTest, ARotationAndLeavingTheScreenKeepTheOpenPanelAndStep) {
  screens().show_things_you_should_know();
  const QString how = QStringLiteral("how_to_fill_out_the_form_popup_mc");
  ASSERT_TRUE(tap_on_page(tysk() + "section1_mc/learn_more_mc")) << error();
  ASSERT_TRUE(driver->tap(tysk() + how + "/goto_step2_mc")) << error();
  rotate();
  EXPECT_TRUE(visible(tysk() + how + "/step2_mc")) << "the same step, in landscape";
  EXPECT_TRUE(visible(tysk() + how + "/back_to_step1_mc"));
  screens().show_dashboard();
  screens().show_things_you_should_know();
  rotate();
  EXPECT_TRUE(visible(tysk() + how + "/step2_mc")) << "left and back: as it was";
  EXPECT_FALSE(visible(tysk() + "section1_mc")) << "portrait: the sections stay hidden";

  // Opened again after it was left at step 3, the panel starts at step 1.
  ASSERT_TRUE(driver->tap(tysk() + how + "/goto_step3_mc")) << error();
  ASSERT_TRUE(driver->tap(tysk() + how + "/close_mc")) << error();
  ASSERT_TRUE(tap_on_page(tysk() + "section1_mc/learn_more_mc")) << error();
  EXPECT_TRUE(visible(tysk() + how + "/step1_mc"));
  EXPECT_FALSE(visible(tysk() + how + "/step3_mc"));
}

// Signing out and in again leaves the screen as the driver left it: it holds no one's data.
TEST_F(GuidanceScreenTest, SigningOutAndInAgainKeepsTheOpenPanelAndStep) {
  sign_in();
  screens().show_things_you_should_know();
  const QString how = QStringLiteral("how_to_fill_out_the_form_popup_mc/");
  ASSERT_TRUE(tap_on_page(tysk() + "section1_mc/learn_more_mc")) << error();
  ASSERT_TRUE(driver->tap(tysk() + how + "goto_step2_mc")) << error();
  driver->controller<cvn_authentication>()->logout();
  EXPECT_EQ(screens().currentView, "login");
  sign_in();
  screens().show_things_you_should_know();
  EXPECT_TRUE(visible(tysk() + how + "step2_mc"));
  EXPECT_EQ(things().open_panel_name(), "how_to_fill_out_the_form_popup_mc");
}

TEST_F(GuidanceScreenTest, BothPrintFormControlsOpenTheFederalFormsAddress) {
  screens().show_things_you_should_know();
  for (const char *section : {"section1_mc", "section2_mc"}) {
    SCOPED_TRACE(section);
    const std::size_t before = opened().size();
    ASSERT_TRUE(tap_on_page(tysk() + section + "/print_form_mc")) << error();
    ASSERT_EQ(opened().size(), before + 1);
    EXPECT_EQ(opened().back(), QUrl(driver->context().settings().federal_form_url));
  }
}

// Tab goes through the sections in reading order; Return opens a panel with the focus on its
// close control; Tab stays out of the sections under an open panel; Escape closes it and
// gives the focus back to the control that opened it.
TEST_F(GuidanceScreenTest, ThePanelsWorkWithTheKeyboardAlone) {
  screens().show_things_you_should_know();
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(portrait() ? "portrait" : "landscape");
    const char *order[] = {"learn_more_mc",  "print_form_mc",  "learn_more_mc",  "print_form_mc",
                           "learn_more1_mc", "learn_more2_mc", "learn_more3_mc", "learn_more4_mc",
                           "learn_more5_mc", "learn_more6_mc"};
    ASSERT_TRUE(driver->focus(tysk() + "section1_mc/learn_more_mc")) << error();
    for (std::size_t i = 1; i < std::size(order); ++i) {
      QQuickItem *from = focus_item();
      ASSERT_NE(from, nullptr);
      press(Qt::Key_Tab);
      EXPECT_EQ(focused().toStdString(), order[i]) << "after " << order[i - 1];
    }
    for (const auto &c : kTyskPanels) {
      SCOPED_TRACE(c.panel);
      ASSERT_TRUE(driver->key(tysk() + c.control, Qt::Key_Return)) << error();
      ASSERT_TRUE(visible(tysk() + c.panel));
      EXPECT_EQ(focused(), "close_mc");
      // Once round the whole Tab order, back to the close control: never under the panel.
      const QQuickItem *close = focus_item();
      for (int tab = 0; tab < 60; ++tab) {
        press(Qt::Key_Tab);
        const QQuickItem *now = focus_item();
        if (now == close) break;
        for (const char *section : kSections)
          EXPECT_FALSE(now && driver->control(tysk() + section).item()->isAncestorOf(now))
              << "Tab reached " << now->objectName().toStdString() << " under the panel";
      }
      EXPECT_EQ(focus_item(), close) << "Tab comes round to the panel again";
      // Back in the panel, then out with Escape.
      ASSERT_TRUE(driver->focus(tysk() + c.panel + "/close_mc")) << error();
      press(Qt::Key_Escape);
      EXPECT_FALSE(visible(tysk() + c.panel));
      EXPECT_EQ(focus_item(), driver->control(tysk() + c.control).item());
    }
    // The steps by key: the focus moves on to the next step's control.
    const QString how = tysk() + "how_to_fill_out_the_form_popup_mc/";
    ASSERT_TRUE(driver->key(tysk() + "section1_mc/learn_more_mc", Qt::Key_Space)) << error();
    ASSERT_TRUE(driver->key(how + "goto_step2_mc", Qt::Key_Return)) << error();
    EXPECT_EQ(focused(), "goto_step3_mc");
    press(Qt::Key_Return);
    EXPECT_EQ(things().step(), 3);
    EXPECT_EQ(focused(), "back_to_step2_mc");
    press(Qt::Key_Escape);
    EXPECT_FALSE(visible(how.chopped(1)));
    rotate();
  }
}

// ---- the about screen ----

TEST_F(GuidanceScreenTest, EveryAboutLearnMoreOpensItsPanelOverTheDimAndARotationClosesIt) {
  for (int turn = 0; turn < 2; ++turn) {
    screens().show_about();
    for (const auto &c : kAboutPanels) {
      SCOPED_TRACE(::testing::Message() << c.panel << (portrait() ? " portrait" : " landscape"));
      ASSERT_TRUE(tap_on_page(about() + c.control)) << error();
      EXPECT_TRUE(visible(about() + c.panel));
      EXPECT_TRUE(in_both(c.panel, kAboutL, kAboutP));
      EXPECT_TRUE(in_both("popupbg_mc", kAboutL, kAboutP));
      ASSERT_TRUE(driver->tap(about() + c.panel + "/close_mc")) << error();
      EXPECT_TRUE(hidden_in_both(c.panel, kAboutL, kAboutP));
      EXPECT_TRUE(hidden_in_both("popupbg_mc", kAboutL, kAboutP));
    }
    ASSERT_TRUE(tap_on_page(about() + "panel6_mc/learn_more_mc")) << error();
    rotate();
    EXPECT_EQ(screens().currentView, "about");
    EXPECT_TRUE(hidden_in_both("disclaimer_learn_more_mc", kAboutL, kAboutP));
    EXPECT_TRUE(hidden_in_both("popupbg_mc", kAboutL, kAboutP));
  }
}

TEST_F(GuidanceScreenTest, TheAboutScreensButtonsLeadToRegistrationSignInAndTheWebsite) {
  const QString home = driver->context().settings().website_host + "/";
  ASSERT_TRUE(home.startsWith(QLatin1String("https://")));
  const struct {
    const char *panel; // null: the page's own control
    const char *control;
    const char *view;    // the view it leads to, or null
    const char *address; // the website page it opens, or null
  } cases[] = {
      {nullptr, "panel1_mc/register_mc", "register", nullptr},
      {nullptr, "panel5_mc/visit_website_mc", nullptr, "/"},
      {"about_learn_more_mc", "register_button_mc", "register", nullptr},
      {"medical_info_learn_more_mc", "signin_button_mc", "login", nullptr},
      {"website_learn_more_mc", "visit_website_mc", nullptr, "/"},
      {"website_learn_more_mc", "signin_button_mc", "login", nullptr},
      {"disclaimer_learn_more_mc", "content_link_mc", nullptr, "/terms-and-conditions/"},
  };
  for (int turn = 0; turn < 2; ++turn) {
    for (const auto &c : cases) {
      SCOPED_TRACE(::testing::Message() << c.control << (portrait() ? " portrait" : ""));
      screens().show_about();
      if (c.panel) {
        const auto *learn = std::find_if(std::begin(kAboutPanels), std::end(kAboutPanels),
                                         [&](const LearnMoreCase &l) {
                                           return QLatin1String(l.panel) == QLatin1String(c.panel);
                                         });
        ASSERT_TRUE(tap_on_page(about() + learn->control)) << error();
      }
      const std::size_t before = opened().size();
      const QString path =
          about() + (c.panel ? QString::fromLatin1(c.panel) + '/' : QString()) + c.control;
      ASSERT_TRUE(tap_on_page(path)) << error();
      if (c.view) {
        EXPECT_EQ(screens().currentView, c.view);
        EXPECT_FALSE(visible(about().chopped(1)));
      }
      if (c.address) {
        ASSERT_EQ(opened().size(), before + 1);
        EXPECT_EQ(opened().back(), QUrl(driver->context().settings().website_host + c.address));
      } else {
        EXPECT_EQ(opened().size(), before);
      }
    }
    rotate();
  }
}

TEST_F(GuidanceScreenTest, AnAboutPanelOpensAndClosesWithTheKeyboard) {
  screens().show_about();
  for (const auto &c : kAboutPanels) {
    SCOPED_TRACE(c.panel);
    ASSERT_TRUE(driver->key(about() + c.control, Qt::Key_Return)) << error();
    ASSERT_TRUE(visible(about() + c.panel));
    EXPECT_EQ(focused(), "close_mc");
    const QQuickItem *close = focus_item();
    const QQuickItem *page = driver->control(about() + "panel1_mc").item()->parentItem();
    for (int tab = 0; tab < 60; ++tab) {
      press(Qt::Key_Tab);
      if (focus_item() == close) break;
      EXPECT_FALSE(focus_item() && page->isAncestorOf(focus_item()))
          << "Tab reached the page under the panel";
    }
    EXPECT_EQ(focus_item(), close) << "Tab comes round to the panel again";
    ASSERT_TRUE(driver->focus(about() + c.panel + "/signin_button_mc")) << error();
    press(Qt::Key_Escape);
    EXPECT_FALSE(visible(about() + c.panel));
    EXPECT_FALSE(visible(about() + "popupbg_mc"));
    EXPECT_EQ(focus_item(), driver->control(about() + c.control).item());
  }
}

// ---- the texts ----

// Every place for words on both screens holds them, from the reviewable file: the sections,
// every panel, every step; the what-to-bring panel goes on with the condition groups.
TEST_F(GuidanceScreenTest, EveryPanelSectionAndStepShowsItsWords) {
  const auto blocks = [&](const QString &path) {
    QQuickItem *item = driver->control(path).item();
    EXPECT_NE(item, nullptr) << path.toStdString();
    return item ? item->property("blocks").toList() : QVariantList();
  };
  for (const QString &layout : {kTyskL, kTyskP}) {
    for (const char *section : kSections)
      EXPECT_FALSE(blocks(layout + section + "/text_mc").isEmpty()) << section;
    for (const auto &c : kTyskPanels) {
      const QString panel = layout + c.panel;
      const bool how = QLatin1String(c.panel) == QLatin1String("how_to_fill_out_the_form_popup_mc");
      EXPECT_FALSE(blocks(panel + (how ? "/intro_mc" : "/text_mc")).isEmpty()) << c.panel;
      EXPECT_FALSE(driver->control(panel).item()->property("title").toString().isEmpty());
    }
    for (int k = 1; k <= 3; ++k) {
      const QString how = layout + "how_to_fill_out_the_form_popup_mc/";
      EXPECT_FALSE(blocks(how + QStringLiteral("step%1_mc").arg(k)).isEmpty());
      EXPECT_FALSE(driver->text(how + QStringLiteral("subheader%1_mc").arg(k)).isEmpty());
    }
    QStringList subheadings;
    for (const QVariant &b : blocks(layout + "bring_popup_mc/text_mc"))
      if (b.toMap().value("kind") == "subheading")
        subheadings << b.toMap().value("text").toString();
    EXPECT_TRUE(subheadings.contains("Diabetes and blood sugar"))
        << subheadings.join(", ").toStdString();
    EXPECT_TRUE(subheadings.contains("Heart conditions and procedures"));
  }
  for (const QString &layout : {kAboutL, kAboutP}) {
    EXPECT_FALSE(driver->text(layout + "panel1_mc/heading_txt").isEmpty());
    EXPECT_FALSE(driver->text(layout + "panel1_mc/text_txt").isEmpty());
    for (const auto &c : kAboutPanels) {
      const QString page_panel = QString::fromLatin1(c.control).section('/', 0, 0);
      EXPECT_FALSE(blocks(layout + page_panel + "/text_mc").isEmpty()) << page_panel.toStdString();
      EXPECT_FALSE(blocks(layout + c.panel + "/text_mc").isEmpty()) << c.panel;
    }
  }
}

} // namespace
} // namespace cvn::testing
