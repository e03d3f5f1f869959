// The session timeout on the app's clock: ten idle minutes bring the warning, which counts
// down 30 seconds to the expiry unless the warning is tapped.
#include "shell/screen_context.h"
#include "shell/timeout_manager.h"
#include "shell_fixture.h"

#include <gtest/gtest.h>

namespace cvn::testing {
namespace {

// Both spans are in milliseconds and come from the manager, so the tests can step to one
// millisecond before a deadline.
constexpr qint64 kIdle = TimeoutManager::defaultTime;
constexpr qint64 kWarning = TimeoutManager::dialogTime;

class TimeoutTest : public ShellTest {
protected:
  // As the first login reply does.
  void sign_in() {
    TimeoutManager::setKioskTimeoutEnabled(true);
    TimeoutManager::clearKioskTimeout2();
  }
  bool warning_up() const { return visible("activity_alert_mc"); }
  QString countdown() const { return driver->text("activity_alert_mc/timeout_txt"); }
  // The manager's enabled flag stands for the session here, so this only tells an expiry once
  // sign_in() has set the flag.
  bool expired() const { return !TimeoutManager::kioskTimeoutEnabled(); }
};

TEST_F(TimeoutTest, NothingIsTimedBeforeTheFirstLoginReply) {
  driver->advance(2 * kIdle);
  EXPECT_FALSE(warning_up());
}

TEST_F(TimeoutTest, TenIdleMinutesBringTheWarningAndThirtySecondsLaterTheExpiry) {
  sign_in();
  driver->advance(kIdle - 1);
  EXPECT_FALSE(warning_up());
  driver->advance(1);
  ASSERT_TRUE(warning_up());
  EXPECT_EQ(countdown(), "Expires in 30 seconds");
  driver->advance(1000);
  EXPECT_EQ(countdown(), "Expires in 29 seconds");
  // With the second already gone this makes 29,999 of the 30,000 ms, so the next millisecond is
  // the expiry.
  driver->advance(kWarning - 1001);
  EXPECT_FALSE(expired());
  driver->advance(1);
  EXPECT_TRUE(expired());
}

TEST_F(TimeoutTest, ATapOnTheWarningKeepsTheSessionATouchBesideItDoesNot) {
  sign_in();
  driver->advance(kIdle + 5000);
  ASSERT_TRUE(warning_up());
  ASSERT_TRUE(driver->tap("header_portrait_mc")) << error(); // beside the warning box
  // The tap itself takes 50 ms of clock time, so 5000 + 50 + 24,950 ends exactly 30,000 ms after
  // the warning came up.
  driver->advance(kWarning - 5000 - 50);
  EXPECT_TRUE(expired()) << "the expiry still comes 30 s after the warning began";

  sign_in();
  driver->advance(kIdle + 5000);
  ASSERT_TRUE(driver->tap("activity_alert_mc")) << error();
  EXPECT_FALSE(warning_up());
  driver->advance(kWarning);
  EXPECT_FALSE(expired());
  // This stops 100 ms short of a full idle span after the tap, a margin wider than the tap's 50 ms
  // hold.
  driver->advance(kIdle - kWarning - 100);
  EXPECT_FALSE(warning_up()) << "a full ten minutes from the tap";
  driver->advance(100);
  EXPECT_TRUE(warning_up());
}

TEST_F(TimeoutTest, EveryTouchRestartsTheTenMinutes) {
  sign_in();
  driver->advance(kIdle - 1000);
  ASSERT_TRUE(driver->tap("login_mobile_mc")) << error();
  EXPECT_EQ(TimeoutManager::timeoutComplete(), driver->clock().now_ms() - 50 + kIdle + kWarning)
      << "armed at the press, which the tap held for 50 ms";
  // Without the restart the first deadline, 1000 ms after the tap began, would have passed long
  // before this.
  driver->advance(kIdle - 1000);
  EXPECT_FALSE(warning_up());
}

TEST_F(TimeoutTest, AfterTheDeviceSleptTheSessionEndsAtOnceWithoutAWarning) {
  sign_in();
  driver->clock().set_now(driver->clock().now_ms() + 3600 * 1000); // asleep: no timer ran
  // Advancing by nothing runs the timers that fell due during the jump; an hour is past both the
  // idle span and the warning.
  driver->advance(0);
  EXPECT_TRUE(expired());
  EXPECT_FALSE(warning_up());
}

} // namespace
} // namespace cvn::testing
