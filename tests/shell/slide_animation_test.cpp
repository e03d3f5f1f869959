// The slide of a control on the app clock: where the strong ease-out puts it at each moment
// (a late step included), landing exactly with no timer left, a new slide taking over from
// where the running one stands, and stopping.
#include "platform/fake/fake_clock.h"
#include "shell/slide_animation.h"

#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>

namespace cvn {
namespace {

class SlideAnimationTest : public ::testing::Test {
protected:
  void SetUp() override { item.setY(100); }
  // Time since the slide began; the clock fires every step that fell due on the way.
  void at(qint64 ms) { clock.advance(start + ms - clock.now_ms()); }
  qreal y() const { return item.y(); }
  bool sliding() const {
    const SlideAnimation *slide = SlideAnimation::on(control);
    return slide && slide->running();
  }

  platform::FakeClock clock;
  QQuickItem item;
  Control control{&item};
  const qint64 start = clock.now_ms();
};

TEST_F(SlideAnimationTest, FollowsTheStrongEaseOutByTheClockAndLandsExactly) {
  SlideAnimation::slide(control, -300, clock); // 400 units up
  EXPECT_EQ(y(), 100) << "nothing moves before the clock does";
  ASSERT_EQ(clock.pending_timers(), 1u);
  // 1 - (1 - t)^5 of the way at t = elapsed / 400 ms, at step times (16 ms apart).
  const struct {
    qint64 ms;
    qreal share;
    bool late; // the clock jumps there with no step on the way, as after a stall
  } moments[] = {
      {16, 0.1846273024, false},  // t = 0.04: already a fifth of the way
      {80, 0.67232, false},       // t = 0.2: two thirds
      {160, 0.92224, false},      // t = 0.4
      {240, 0.98976, false},      // t = 0.6
      {300, 0.9990234375, true},  // steps due since 240 run at 300: straight to t = 0.75
      {384, 0.9999998976, false}, // t = 0.96, the last step before the end: nearly there
  };
  for (const auto &m : moments) {
    SCOPED_TRACE(m.ms);
    if (m.late) {
      clock.set_now(start + m.ms);
      clock.advance(0);
    } else {
      at(m.ms);
    }
    EXPECT_NEAR(y(), 100 - 400 * m.share, 1e-7);
    EXPECT_NE(y(), -300);
    EXPECT_TRUE(sliding());
  }
  at(400);
  EXPECT_EQ(y(), -300) << "exactly on the target";
  EXPECT_FALSE(sliding());
  EXPECT_EQ(clock.pending_timers(), 0u);
  at(1000);
  EXPECT_EQ(y(), -300);
}

TEST_F(SlideAnimationTest, AStepPastTheEndLandsOnTheTargetAtOnce) {
  SlideAnimation::slide(control, 40, clock);
  clock.set_now(start + 5000); // the first step comes long after the slide should be over
  clock.advance(0);
  EXPECT_EQ(y(), 40);
  EXPECT_EQ(clock.pending_timers(), 0u);
}

TEST_F(SlideAnimationTest, ANewSlideTakesOverFromWhereTheRunningOneStands) {
  SlideAnimation::slide(control, 500, clock);
  at(160);
  const qreal partway = y();
  EXPECT_NEAR(partway, 100 + 400 * 0.92224, 1e-7);
  SlideAnimation::slide(control, 100, clock); // back, before the first slide landed
  EXPECT_EQ(clock.pending_timers(), 1u) << "one slide, one timer";
  EXPECT_EQ(SlideAnimation::on(control)->from_y(), partway);
  at(320);
  EXPECT_NEAR(y(), partway - (partway - 100) * 0.92224, 1e-7) << "timed from the new start";
  at(559);
  EXPECT_NE(y(), 100);
  at(560);
  EXPECT_EQ(y(), 100);
  EXPECT_EQ(clock.pending_timers(), 0u);
}

TEST_F(SlideAnimationTest, StoppingLeavesTheControlWhereItStandsAndNoTimer) {
  SlideAnimation::slide(control, -300, clock);
  at(80);
  const qreal stopped_at = y();
  SlideAnimation::stop(control);
  EXPECT_FALSE(sliding());
  EXPECT_EQ(clock.pending_timers(), 0u);
  at(1000);
  EXPECT_EQ(y(), stopped_at);

  SlideAnimation::slide(control, stopped_at, clock); // already there
  EXPECT_EQ(clock.pending_timers(), 0u);

  // A control that goes away takes its slide and the slide's timer with it.
  auto doomed = std::make_unique<QQuickItem>();
  SlideAnimation::slide(Control(doomed.get()), 50, clock);
  ASSERT_EQ(clock.pending_timers(), 1u);
  doomed.reset();
  EXPECT_EQ(clock.pending_timers(), 0u);
  clock.advance(1000); // no step runs on the gone control

  SlideAnimation::slide(Control(), 50, clock); // a missing control: nothing at all
  SlideAnimation::stop(Control());
  EXPECT_EQ(clock.pending_timers(), 0u);
}

} // namespace
} // namespace cvn
