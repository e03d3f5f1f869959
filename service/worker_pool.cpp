#include "service/worker_pool.h"

#include <algorithm>

namespace cvn::service {

WorkerPool::WorkerPool(int threads, std::size_t queue_capacity) : capacity_(queue_capacity) {
  for (int i = 0; i < std::max(threads, 1); ++i)
    threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  stop();
}

bool WorkerPool::try_submit(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    // Room for one waiting task per free thread, and `capacity_` more.
    const std::size_t free_threads = threads_.size() - busy_.load(std::memory_order_relaxed);
    if (stopping_ || queue_.size() >= capacity_ + free_threads) return false;
    queue_.push_back(std::move(task));
    queued_.store(queue_.size(), std::memory_order_relaxed);
  }
  ready_.notify_one();
  return true;
}

void WorkerPool::stop() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
  }
  ready_.notify_all();
  for (std::thread &t : threads_)
    if (t.joinable()) t.join();
  // `dropped` is destroyed here, outside the lock: its tasks may own connections.
}

void WorkerPool::work() {
  for (;;) {
    // Waking a sleeping thread costs tens of microseconds, more than a typical call:
    // a worker that just finished looks for more work for a moment before it sleeps.
    // A couple of spinners are enough to catch the next task.
    if (spinners_.fetch_add(1, std::memory_order_relaxed) < kMaxSpinners) {
      const auto spin_until = std::chrono::steady_clock::now() + kSpin;
      while (queued_.load(std::memory_order_relaxed) == 0 &&
             std::chrono::steady_clock::now() < spin_until)
        std::this_thread::yield();
    }
    spinners_.fetch_sub(1, std::memory_order_relaxed);
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
      queued_.store(queue_.size(), std::memory_order_relaxed);
      busy_.fetch_add(1, std::memory_order_relaxed);
    }
    task();
    task = nullptr; // what the task owned goes before the thread counts as free
    busy_.fetch_sub(1, std::memory_order_relaxed);
  }
}

MemoryGate::MemoryGate(std::size_t total_bytes, std::size_t per_request_bytes)
    : total_(total_bytes), per_request_(per_request_bytes) {}

std::optional<MemoryGate::Reservation> MemoryGate::reserve(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  if (per_request_ > total_) return std::nullopt;
  if (!freed_.wait_for(lock, wait, [&] { return total_ - in_use_ >= per_request_; }))
    return std::nullopt;
  in_use_ += per_request_;
  return Reservation(*this);
}

std::size_t MemoryGate::in_use_bytes() {
  std::lock_guard lock(mutex_);
  return in_use_;
}

void MemoryGate::release() {
  {
    std::lock_guard lock(mutex_);
    in_use_ -= per_request_;
  }
  freed_.notify_one();
}

} // namespace cvn::service
