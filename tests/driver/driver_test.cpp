// The test driver against the app itself: booting, taps, typing, rotation and pictures.
#include "app/driver/test_driver.h"
#include "app/global.h"
#include "shell/alerts.h"
#include "shell/cvn_android_screen_manager.h"
#include "shell/screen_context.h"
#include "shell/touch_input.h"
#include "tests/driver/offline_settings.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickView>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace cvn {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Boots the whole app through TestDriver for each test and checks what a driver call does to it
// and reports. Controls are named by slash-separated paths; gestures go in through tap, type and
// key, and their effects are read back with visible and text or through handlers registered on the
// context's touch input. SetUp gives each test its own portrait app on the offline settings, so no
// state passes between tests through the driver. A driver call that fails returns false and leaves
// its reason in error(), which should be read before the next call.
class DriverTest : public ::testing::Test {
protected:
  void SetUp() override { driver = boot(TestDriver::kPhonePortrait); }

  static std::unique_ptr<TestDriver> boot(QSize surface) { return testing::boot_offline(surface); }

  std::string error() const { return driver->error().toStdString(); }

  std::unique_ptr<TestDriver> driver;
};

TEST_F(DriverTest, BootShowsThePortraitLoginAndRecordsTheStartUpCalls) {
  EXPECT_TRUE(driver->visible("login_mobile_mc"));
  EXPECT_FALSE(driver->visible("login_mc"));
  EXPECT_TRUE(driver->exists("login_mobile_mc/signin_button_mc"));
  EXPECT_EQ(driver->text("login_mobile_mc/signin_button_mc"), "Sign in");

  std::vector<QString> operations;
  for (const net::SentCall &call : driver->calls())
    operations.push_back(call.operation);
  // ElementsAre fixes both order and count, so an extra start-up call fails here as surely as a
  // swapped pair.
  EXPECT_THAT(operations, ElementsAre("get_eula", "get_security_questions"));

  // Each call is paired with its own reply: the closed port fails both.
  ASSERT_TRUE(driver->wait_for_call("get_security_questions")) << error();
  // Both waits must pass before the loop, because it expects a final outcome on every record and a
  // call still in flight would not be Failed.
  ASSERT_TRUE(driver->wait_for_call("get_eula")) << error();
  for (const RecordedCall &r : driver->records()) {
    EXPECT_EQ(r.outcome, RecordedCall::Outcome::Failed) << r.sent.operation.toStdString();
    EXPECT_FALSE(r.detail.isEmpty());
  }
}

TEST_F(DriverTest, WaitingForACallThatIsNeverSentTimesOutWithAReason) {
  // The limit of 50 ms comes back in the message, so the two numbers have to change together.
  EXPECT_FALSE(driver->wait_for_call("login", 50));
  EXPECT_THAT(error(), HasSubstr("no login call was sent within 50 ms"));
}

TEST_F(DriverTest, TappingTheAlertCloseButtonHidesTheAlert) {
  driver->controller<alerts>()->showalert("Title", "Message");
  // The alert is raised on its controller and not by a gesture, so settle() runs before its state
  // is read.
  driver->settle();
  ASSERT_TRUE(driver->visible("alert_mobile_mc"));
  EXPECT_EQ(driver->text("alert_mobile_mc/alerttitle_txt"), "Title");

  ASSERT_TRUE(driver->tap("alert_mobile_mc/close_btn")) << error();
  EXPECT_FALSE(driver->visible("alert_mobile_mc"));
  // alert_bg_mc is an instance of its own: hiding alert_mobile_mc alone would not pass.
  EXPECT_FALSE(driver->visible("alert_bg_mc"));
}

TEST_F(DriverTest, ControlsThatCannotBeTappedFailWithTheReason) {
  // The rows break a path at different points: an unknown top-level name, an unknown child, a
  // control whose parent is hidden, and no path at all. For a hidden control the reason names the
  // parent that hides it.
  const struct {
    const char *path;
    const char *reason;
  } cases[] = {
      {"nothing_mc", "no top-level instance nothing_mc"},
      {"login_mobile_mc/nothing_btn", "no control nothing_btn under login_mobile_mc"},
      {"login_mc/signin_button_mc",
       "login_mc/signin_button_mc is not visible (login_mc is hidden)"},
      {"alert_mobile_mc/close_btn", "is not visible (alert_mobile_mc is hidden)"},
      {"", "empty control path"},
  };
  for (const auto &c : cases) {
    EXPECT_FALSE(driver->tap(c.path)) << c.path;
    EXPECT_THAT(error(), HasSubstr(c.reason)) << c.path;
  }
}

TEST_F(DriverTest, ATapPressesAtTheClocksNowAndReleasesAfterTheHold) {
  Control button = driver->control("login_mobile_mc/signin_button_mc");
  std::vector<qint64> presses, releases, clicks;
  TouchInput &touch = driver->context().touch();
  // The handlers hold references to this test's local vectors, so the button must get no touches
  // after the test body ends.
  touch.on_press(button, [&](const PointerInfo &p) { presses.push_back(p.time_ms); });
  touch.on_release(button, [&](const PointerInfo &p) { releases.push_back(p.time_ms); });
  touch.on_click(button, [&](const PointerInfo &p) { clicks.push_back(p.time_ms); });

  // Read before the tap, because the hold moves the driver's clock on: with 700, the press is
  // stamped start, and the release and click start + 700.
  const qint64 start = driver->clock().now_ms();
  ASSERT_TRUE(driver->tap("login_mobile_mc/signin_button_mc", 700)) << error();
  EXPECT_THAT(presses, ElementsAre(start));
  EXPECT_THAT(releases, ElementsAre(start + 700));
  EXPECT_THAT(clicks, ElementsAre(start + 700));

  // Pressed on the button, released below it: a release but no click.
  const qreal below = button.design_height() + 200;
  // Both points are relative to the button, so a y of design_height() + 200 is 200 units under its
  // bottom edge wherever the button stands.
  ASSERT_TRUE(
      driver->tap("login_mobile_mc/signin_button_mc", 50, QPointF(10, 10), QPointF(10, below)))
      << error();
  // The counts cover both taps: two presses and two releases, but still the single click of the
  // first tap.
  EXPECT_EQ(presses.size(), 2u);
  EXPECT_EQ(releases.size(), 2u);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(DriverTest, ATapLandsWhereTheControlIsDrawnOnTheScaledLayout) {
  // The portrait layout is drawn scaled down; a press at the control's own corner must
  // reach that control and not a neighbour.
  Control field = driver->control("login_mobile_mc/password_txt");
  // At a scale of 1, a driver that ignored scaling could still hit the right point, so the test
  // stops unless the layout is really shrunk.
  ASSERT_LT(driver->control("login_mobile_mc").scale(), 1.0);
  std::vector<QPointF> at;
  driver->context().touch().on_press(field,
                                     [&](const PointerInfo &p) { at.push_back(p.scene_pos); });
  ASSERT_TRUE(driver->tap("login_mobile_mc/password_txt", 50, QPointF(2, 2))) << error();
  ASSERT_EQ(at.size(), 1u);
  // Qt's own mapping of the item gives the expected scene point; half a unit on each axis leaves
  // room for rounding.
  const QPointF expected = field.item()->mapToScene(QPointF(2, 2));
  EXPECT_NEAR(at[0].x(), expected.x(), 0.5);
  EXPECT_NEAR(at[0].y(), expected.y(), 0.5);
}

// The window places what a column holds when it draws, on a timer of its own. A note that
// has just hidden leaves the controls under it where the last frame put them until the
// next frame; a frame drawn while the finger is down must not move the control from under
// it, so the press goes where the next frame puts the control.
TEST_F(DriverTest, ATapLandsWhereTheNextFrameDrawsTheControl) {
  driver->context().screens().show_register();
  driver->settle();
  // UpdateRequest is the event that makes a Qt window render. Sending it directly draws the frame
  // at a chosen moment instead of whenever the timer fires.
  auto draw_frame = [&] {
    QEvent frame(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&driver->view(), &frame);
  };
  Control note = driver->control("register_mobile_mc/password_note_mc");
  note.set_visible(true);
  // This frame has to be drawn while the note is visible, so that the last drawn position of the
  // box is the one that hiding the note makes out of date.
  draw_frame();
  note.set_visible(false); // and no frame drawn since

  Control box = driver->control("register_mobile_mc/terms_cb");
  int clicks = 0;
  TouchInput &touch = driver->context().touch();
  // Drawing inside the press handler puts a frame between press and release. Had the press used
  // the old position, the box could move away before the release and the click would be lost.
  touch.on_press(box, [&](const PointerInfo &) { draw_frame(); });
  touch.on_click(box, [&](const PointerInfo &) { ++clicks; });
  ASSERT_TRUE(driver->tap("register_mobile_mc/terms_cb")) << error();
  EXPECT_EQ(clicks, 1) << "released where it was pressed, on the box";
}

TEST_F(DriverTest, TypingFillsTheFieldAndFiresAKeyReleasePerCharacter) {
  std::vector<int> released;
  driver->context().touch().on_key_release(driver->control("login_mobile_mc/username_txt"),
                                           [&](int key) { released.push_back(key); });
  ASSERT_TRUE(driver->type("login_mobile_mc/username_txt", "Ab 1@")) << error();
  EXPECT_EQ(driver->text("login_mobile_mc/username_txt"), "Ab 1@");
  // Key codes carry no letter case: "b" arrives as Qt::Key_B. Case shows only in the text, so both
  // are checked.
  EXPECT_THAT(released, ElementsAre(Qt::Key_A, Qt::Key_B, Qt::Key_Space, Qt::Key_1, Qt::Key_At));

  ASSERT_TRUE(driver->key("login_mobile_mc/username_txt", Qt::Key_Backspace)) << error();
  EXPECT_EQ(driver->text("login_mobile_mc/username_txt"), "Ab 1");

  // Keys go to the focused field only.
  ASSERT_TRUE(driver->type("login_mobile_mc/password_txt", "pw")) << error();
  EXPECT_EQ(driver->text("login_mobile_mc/username_txt"), "Ab 1");
  driver->clear_focus();
  EXPECT_FALSE(driver->control("login_mobile_mc/password_txt").has_focus());
}

TEST_F(DriverTest, TypingNeedsAVisibleFieldThatTakesFocus) {
  // This is a text field in the hidden layout, so only visibility can refuse it; the button below
  // is visible, so only its kind can.
  EXPECT_FALSE(driver->type("login_mc/username_txt", "x"));
  EXPECT_THAT(error(), HasSubstr("is not visible"));
  EXPECT_FALSE(driver->type("login_mobile_mc/signin_button_mc", "x"));
  EXPECT_THAT(error(), HasSubstr("login_mobile_mc/signin_button_mc is not a text field"));
}

TEST_F(DriverTest, TurningThePhoneSwapsTheLayouts) {
  // A surface wider than it is tall selects login_mc, and the swapped size below brings
  // login_mobile_mc back.
  ASSERT_TRUE(driver->resize(915, 412)) << error();
  EXPECT_EQ(driver->view().rootObject()->width(), 915);
  EXPECT_TRUE(driver->visible("login_mc"));
  EXPECT_FALSE(driver->visible("login_mobile_mc"));

  ASSERT_TRUE(driver->resize(412, 915)) << error();
  EXPECT_TRUE(driver->visible("login_mobile_mc"));
  EXPECT_FALSE(driver->visible("login_mc"));
}

TEST_F(DriverTest, ALandscapeBootStartsOnTheLandscapeLayout) {
  // Destroys the portrait app first; assignment alone would boot the second app while the first
  // was still alive.
  driver.reset();
  driver = boot(QSize(915, 412));
  EXPECT_TRUE(driver->visible("login_mc"));
  EXPECT_FALSE(driver->visible("login_mobile_mc"));
  ASSERT_TRUE(driver->tap("login_mc/signin_button_mc")) << error();
}

TEST_F(DriverTest, AScreenshotIsAPngOfTheWholeSurface) {
  QTemporaryDir dir;
  const QString file = dir.filePath("login.png");
  ASSERT_TRUE(driver->screenshot(file)) << error();
  QImage image;
  ASSERT_TRUE(image.load(file, "PNG"));
  // The picture is in device pixels: at a ratio of 2 it would be 824 by 1830.
  EXPECT_EQ(image.size(), QSize(412, 915) * driver->view().devicePixelRatio());
  // The top of the portrait header is drawn, not left blank.
  EXPECT_NE(image.pixelColor(5, 5), image.pixelColor(5, image.height() - 5));

  // The parent directory does not exist, so the file cannot be created.
  EXPECT_FALSE(driver->screenshot(dir.filePath("missing/dir/x.png")));
  EXPECT_THAT(error(), HasSubstr("cannot write"));
}

} // namespace
} // namespace cvn
