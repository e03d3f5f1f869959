// A fixed set of threads running tasks from a bounded queue, and a gate bounding the
// memory of the requests being decoded at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace cvn::service {

// Runs tasks on `threads` threads. Beyond one for each free thread, at most
// `queue_capacity` tasks wait; past that try_submit() refuses at once, so the caller can answer
// "busy" instead of queueing without bound.
class WorkerPool {
public:
  WorkerPool(int threads, std::size_t queue_capacity);
  ~WorkerPool();
  WorkerPool(const WorkerPool &) = delete;
  WorkerPool &operator=(const WorkerPool &) = delete;

  // False when the queue is full or the pool has stopped; the task is then not run.
  bool try_submit(std::function<void()> task);
  // Drops the tasks still waiting, lets the running ones finish and joins the threads.
  void stop();

private:
  void work();

  static constexpr std::chrono::microseconds kSpin{200};
  static constexpr int kMaxSpinners = 2;

  std::size_t capacity_;
  std::atomic<std::size_t> queued_{0};
  std::atomic<int> spinners_{0};
  std::atomic<std::size_t> busy_{0}; // threads running a task
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Hands out fixed-size reservations from a total. A request reserves before it is
// decoded and gives the reservation back when its reply is made, so the requests
// being decoded at once never count for more than the total.
class MemoryGate {
public:
  MemoryGate(std::size_t total_bytes, std::size_t per_request_bytes);

  class Reservation {
  public:
    explicit Reservation(MemoryGate &gate) : gate_(&gate) {}
    Reservation(Reservation &&other) noexcept : gate_(std::exchange(other.gate_, nullptr)) {}
    Reservation &operator=(Reservation &&) = delete;
    ~Reservation() {
      if (gate_) gate_->release();
    }

  private:
    MemoryGate *gate_;
  };

  // A reservation, waiting up to `wait` for one to be given back; nullopt when none
  // came free in time (or the per-request amount exceeds the total).
  std::optional<Reservation> reserve(std::chrono::milliseconds wait);
  std::size_t in_use_bytes();

private:
  void release();

  std::size_t total_;
  std::size_t per_request_;
  std::size_t in_use_ = 0;
  std::mutex mutex_;
  std::condition_variable freed_;
};

} // namespace cvn::service
