// The worker pool's bounded queue and the decoding memory gate.
#include "service/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace cvn::service {
namespace {

using namespace std::chrono_literals;

TEST(WorkerPool, RefusesOnceTheQueueIsFullAndRunsWhatItTook) {
  WorkerPool pool(1, 2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  std::atomic<int> ran{0};
  ASSERT_TRUE(pool.try_submit([&] {
    started.set_value();
    released.wait();
    ++ran;
  }));
  started.get_future().wait(); // the one thread is busy; two may wait
  EXPECT_TRUE(pool.try_submit([&] { ++ran; }));
  EXPECT_TRUE(pool.try_submit([&] { ++ran; }));
  EXPECT_FALSE(pool.try_submit([&] { ++ran; }));
  release.set_value();
  for (int i = 0; i < 200 && ran < 3; ++i)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(ran, 3);
  EXPECT_TRUE(pool.try_submit([&] { ++ran; })); // room again
  pool.stop();
  EXPECT_FALSE(pool.try_submit([] {}));

  WorkerPool no_queue(1, 0); // a free thread takes a task even with no room to wait
  std::promise<void> done;
  EXPECT_TRUE(no_queue.try_submit([&] { done.set_value(); }));
  done.get_future().wait();
}

TEST(MemoryGate, ReservesUpToTheTotalThenWaitsBriefly) {
  MemoryGate gate(100, 40);
  auto a = gate.reserve(0ms), b = gate.reserve(0ms);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(gate.in_use_bytes(), 80u);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(gate.reserve(100ms)); // 20 left, 40 asked
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);

  // A reservation given back while another waits goes to the waiter.
  auto waiter = std::async(std::launch::async, [&] { return gate.reserve(2s).has_value(); });
  std::this_thread::sleep_for(50ms);
  a.reset();
  EXPECT_TRUE(waiter.get());
  EXPECT_EQ(gate.in_use_bytes(), 40u); // the waiter's reservation ended with its task
  b.reset();
  EXPECT_EQ(gate.in_use_bytes(), 0u);

  MemoryGate too_small(10, 40);
  EXPECT_FALSE(too_small.reserve(0ms));
}

} // namespace
} // namespace cvn::service
