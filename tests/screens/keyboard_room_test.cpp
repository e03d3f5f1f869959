// Keyboard room in portrait: the register view and the security questions popup slide up
// when a low field takes the focus, come back down on the focus of a high field or a tap
// beside the controls, and are put back at their place, unpanned, by a turn of the phone.
// All on the fake clock.
#include "account/cvn_register.h"
#include "app/driver/test_driver.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/keyboard_pan.h"
#include "shell/screen_context.h"
#include "shell/slide_animation.h"
#include "tests/driver/offline_settings.h"

#include <QPointF>
#include <QQuickItem>
#include <QQuickView>
#include <functional>
#include <gtest/gtest.h>

namespace cvn {
namespace {

// One panned layout: how to show it, where it rests and where it rises to.
struct PannedScreen {
  const char *name;
  void (cvn_android_screen_manager::*show)();
  QString layout;
  const KeyboardPan &(cvn_register::*pan)() const;
  qreal (*rest)(const cvn_android_screen_manager &);
  qreal raised_share; // of the portrait screen height
};

const PannedScreen kRegister{
    "register",
    &cvn_android_screen_manager::show_register,
    QStringLiteral("register_mobile_mc"),
    &cvn_register::register_pan,
    [](const cvn_android_screen_manager &m) { return m.get_header_height_portrait(); },
    -0.1};
const PannedScreen kQuestions{"security questions",
                              &cvn_android_screen_manager::show_security_questions,
                              QStringLiteral("security_questions_mobile_mc"),
                              &cvn_register::questions_pan,
                              [](const cvn_android_screen_manager &) { return 0.0; },
                              -0.3};

class KeyboardRoomTest : public ::testing::Test {
protected:
  void SetUp() override {
    driver = testing::boot_offline(TestDriver::kPhonePortrait, nullptr, testing::Gateway::fake);
    ASSERT_TRUE(driver);
  }
  cvn_android_screen_manager &screens() const { return driver->context().screens(); }
  // Alone: a popup left open from an earlier case would lie over a view.
  void show(const PannedScreen &s) {
    screens().hide_popups();
    (screens().*s.show)();
    driver->settle();
  }
  const KeyboardPan &pan(const PannedScreen &s) const {
    return (driver->controller<cvn_register>()->*s.pan)();
  }
  qreal y(const PannedScreen &s) const { return driver->control(s.layout).y(); }
  qreal rest(const PannedScreen &s) const { return s.rest(screens()); }
  qreal raised(const PannedScreen &s) const {
    return s.raised_share * screens().get_portrait_height();
  }
  bool sliding(const PannedScreen &s) const {
    const SlideAnimation *slide = SlideAnimation::on(driver->control(s.layout));
    return slide && slide->running();
  }
  QString path(const PannedScreen &s, const char *field) const { return s.layout + "/" + field; }
  // Where a text of the layout stands, in the layout's units.
  QPointF centre_of_text(const PannedScreen &s, const QString &text) const {
    QQuickItem *layout = driver->control(s.layout).item();
    QList<QQuickItem *> items = layout->childItems();
    for (qsizetype k = 0; k < items.size(); ++k) {
      QQuickItem *item = items[k];
      if (item->inherits("QQuickText") && item->property("text").toString() == text)
        return item->mapToItem(layout, QPointF(item->width() / 2, item->height() / 2));
      items += item->childItems();
    }
    ADD_FAILURE() << "no text " << text.toStdString();
    return {};
  }
  // Positioners nested in positioners (the password rules open and close in a column of the
  // form's column) settle only over several polish rounds, which a drawn frame runs to the
  // end; a tap before that could land on where a control stood.
  void lay_out() { driver->view().grabWindow(); }
  // The driver's tap on a field, which gives it the focus.
  void tap_field(const PannedScreen &s, const char *field) {
    lay_out();
    ASSERT_TRUE(driver->tap(path(s, field))) << error();
    ASSERT_TRUE(driver->control(path(s, field)).has_focus());
  }
  // A tap on a low field, and the whole slide up.
  void pan_up(const PannedScreen &s, const char *field) {
    tap_field(s, field);
    driver->advance(SlideAnimation::kDurationMs);
    ASSERT_TRUE(pan(s).is_panned());
    ASSERT_EQ(y(s), raised(s));
  }
  void rotate() {
    const QSize now = driver->view().size();
    ASSERT_TRUE(driver->resize(now.height(), now.width())) << error();
  }
  std::string error() const { return driver->error().toStdString(); }

  std::unique_ptr<TestDriver> driver;
};

TEST_F(KeyboardRoomTest, ALowFieldTakingTheFocusSlidesTheLayoutUpInFourHundredMilliseconds) {
  const struct {
    const PannedScreen &screen;
    const char *field;
  } cases[] = {
      {kRegister, "password_txt"},
      {kRegister, "confirm_password_txt"},
      {kQuestions, "answer2_txt"},
      {kQuestions, "answer3_txt"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.screen.name) + " " + c.field);
    show(c.screen);
    ASSERT_EQ(y(c.screen), rest(c.screen));
    const std::size_t timers = driver->clock().pending_timers();
    const qint64 pressed = driver->clock().now_ms();
    // The focus comes with the press, so the slide runs while the tap is held.
    tap_field(c.screen, c.field);
    EXPECT_TRUE(pan(c.screen).is_panned());
    auto at = [&](qint64 ms) { driver->advance(pressed + ms - driver->clock().now_ms()); };
    at(SlideAnimation::kDurationMs / 2);
    EXPECT_LT(y(c.screen), rest(c.screen));
    EXPECT_GT(y(c.screen), raised(c.screen));
    at(SlideAnimation::kDurationMs - 1);
    EXPECT_NE(y(c.screen), raised(c.screen));
    driver->advance(1);
    EXPECT_EQ(y(c.screen), raised(c.screen)) << "400 ms after the focus came";
    EXPECT_FALSE(sliding(c.screen));
    EXPECT_EQ(driver->clock().pending_timers(), timers) << "no timer left behind";
    EXPECT_TRUE(driver->control(path(c.screen, c.field)).has_focus());
    driver->clear_focus();
  }
}

TEST_F(KeyboardRoomTest, AHighFieldOrATapBesideTheControlsBringsTheLayoutBackDown) {
  // Points in the layout's own units: the left margin, beside every control, and a label.
  const QPointF margin_of_register(10, 700), margin_of_questions(10, 1200);
  const QPointF label_of_questions = centre_of_text(kQuestions, "Question 3");
  const struct {
    const char *what;
    const PannedScreen &screen;
    const char *low_field;
    std::function<bool(TestDriver &)> act;
    bool comes_down;
  } cases[] = {
      {"a tap on the e-mail field", kRegister, "password_txt",
       [](TestDriver &d) { return d.tap("register_mobile_mc/email_txt"); }, true},
      {"a tap on the page", kRegister, "confirm_password_txt",
       [&](TestDriver &d) { return d.tap("register_mobile_mc", 50, margin_of_register); }, true},
      {"a tap on the background below it", kRegister, "password_txt",
       [](TestDriver &d) { return d.tap("register_bg_mc", 50, QPointF(200, 880)); }, true},
      {"a tap on answer 1", kQuestions, "answer2_txt",
       [](TestDriver &d) { return d.tap("security_questions_mobile_mc/answer1_txt"); }, true},
      {"a tap on a question list", kQuestions, "answer3_txt",
       [](TestDriver &d) { return d.tap("security_questions_mobile_mc/question3_cb"); }, true},
      {"a tap on the page", kQuestions, "answer2_txt",
       [&](TestDriver &d) {
         return d.tap("security_questions_mobile_mc", 50, margin_of_questions);
       },
       true},
      {"a tap on a label", kQuestions, "answer2_txt",
       [&](TestDriver &d) { return d.tap("security_questions_mobile_mc", 50, label_of_questions); },
       true},
      {"a tap on the dim below it", kQuestions, "answer3_txt",
       [](TestDriver &d) { return d.tap("security_questions_bg_mc", 50, QPointF(200, 880)); },
       true},
      // What is not a tap beside the controls leaves the room open.
      {"a tap on the name field", kRegister, "password_txt",
       [](TestDriver &d) { return d.tap("register_mobile_mc/name_txt"); }, false},
      {"a drag on the page", kRegister, "password_txt",
       [&](TestDriver &d) {
         return d.tap("register_mobile_mc", 50, margin_of_register,
                      margin_of_register - QPointF(0, 120));
       },
       false},
      {"a tap on the terms box", kRegister, "password_txt",
       [](TestDriver &d) { return d.tap("register_mobile_mc/terms_cb"); }, false},
      {"a tap on answer 3", kQuestions, "answer2_txt",
       [](TestDriver &d) { return d.tap("security_questions_mobile_mc/answer3_txt"); }, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.screen.name) + ": " + c.what);
    show(c.screen);
    pan_up(c.screen, c.low_field);
    lay_out();
    ASSERT_TRUE(c.act(*driver)) << error();
    driver->advance(SlideAnimation::kDurationMs);
    EXPECT_EQ(pan(c.screen).is_panned(), !c.comes_down);
    EXPECT_EQ(y(c.screen), c.comes_down ? rest(c.screen) : raised(c.screen));
    EXPECT_FALSE(sliding(c.screen));
    screens().hide_combo_details(); // the list's option screen, opened by its tap
    driver->clear_focus();
  }
}

TEST_F(KeyboardRoomTest, ATapBesideTheControlsTakesTheFocusAwayEvenWhenNotUp) {
  show(kRegister);
  tap_field(kRegister, "name_txt"); // a high field: no pan
  EXPECT_FALSE(pan(kRegister).is_panned());
  ASSERT_TRUE(driver->tap("register_mobile_mc", 50, QPointF(10, 700))) << error();
  EXPECT_FALSE(driver->control("register_mobile_mc/name_txt").has_focus());
  EXPECT_EQ(y(kRegister), rest(kRegister));
}

TEST_F(KeyboardRoomTest, TurningThePhoneMidSlideLeavesTheLayoutAtItsPlaceUnpanned) {
  const struct {
    const PannedScreen &screen;
    const char *field;
  } cases[] = {{kRegister, "confirm_password_txt"}, {kQuestions, "answer3_txt"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.screen.name);
    show(c.screen);
    const std::size_t timers = driver->clock().pending_timers();
    tap_field(c.screen, c.field);
    driver->advance(SlideAnimation::kDurationMs / 4);
    ASSERT_TRUE(sliding(c.screen));
    rotate();
    EXPECT_FALSE(sliding(c.screen)) << "the turn stops the slide";
    EXPECT_FALSE(pan(c.screen).is_panned());
    EXPECT_EQ(driver->clock().pending_timers(), timers);
    // Left focused, the field would sit under its keyboard, and a tap on it could not
    // raise the layout again.
    EXPECT_FALSE(driver->control(path(c.screen, c.field)).has_focus());
    rotate();
    EXPECT_EQ(y(c.screen), rest(c.screen));
    EXPECT_FALSE(pan(c.screen).is_panned());
    driver->advance(SlideAnimation::kDurationMs);
    EXPECT_EQ(y(c.screen), rest(c.screen)) << "and nothing moves it later";

    // Up and turned twice: back at its place, and the low field raises it again.
    pan_up(c.screen, c.field);
    rotate();
    rotate();
    EXPECT_EQ(y(c.screen), rest(c.screen));
    EXPECT_FALSE(pan(c.screen).is_panned());
    pan_up(c.screen, c.field);
    driver->clear_focus();
  }
}

} // namespace
} // namespace cvn
