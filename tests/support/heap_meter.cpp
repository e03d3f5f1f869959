// The counting operator new and delete behind heap_meter.h. Sizes are taken from the
// allocator (malloc_usable_size), so rounding is counted and delete needs no header.
#include "tests/support/heap_meter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<bool> g_on{false};
std::atomic<long long> g_net{0}; // bytes allocated less bytes freed since the Scope began
// Starts at zero and is only ever raised within a Scope, so it stays non-negative even when g_net
// falls below zero.
std::atomic<long long> g_peak{0};

// Adds the block to the running total and hands the pointer back unchanged; a null goes through so
// that the callers can see the failure.
void *counted(void *p) {
  if (!p || !g_on.load(std::memory_order_relaxed)) return p;
  const long long n = static_cast<long long>(malloc_usable_size(p));
  const long long now = g_net.fetch_add(n, std::memory_order_relaxed) + n;
  long long seen = g_peak.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the loop ends once another thread has stored a higher peak.
  // With now at 300 and seen at 200, a rival's 350 makes the exchange fail and is left in place.
  while (now > seen && !g_peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
  return p;
}

// A request for zero bytes becomes one byte, since malloc(0) may return null and that would pass
// for exhaustion. On failure the new-handler may release memory or throw, so each round fetches it
// again and retries.
void *take(std::size_t n) {
  for (;;) {
    if (void *p = std::malloc(n ? n : 1)) return counted(p);
    std::new_handler h = std::get_new_handler();
    if (!h) throw std::bad_alloc();
    h();
  }
}

// Follows the same retry loop as take(). A request of 20 bytes at alignment 16 is rounded up to
// 32.
void *take_aligned(std::size_t n, std::align_val_t a) {
  const std::size_t align = static_cast<std::size_t>(a);
  for (;;) {
    // aligned_alloc wants a non-zero multiple of the alignment.
    const std::size_t size = n == 0 ? align : (n + align - 1) / align * align;
    if (void *p = std::aligned_alloc(align, size)) return counted(p);
    std::new_handler h = std::get_new_handler();
    if (!h) throw std::bad_alloc();
    h();
  }
}

// The size has to be read before the block is freed. Blocks older than the Scope are subtracted
// too, which can take g_net below zero.
void give(void *p) noexcept {
  if (!p) return;
  if (g_on.load(std::memory_order_relaxed))
    g_net.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

} // namespace

namespace cvn::heap_meter {
Scope::Scope() {
  g_net.store(0, std::memory_order_relaxed);
  g_peak.store(0, std::memory_order_relaxed);
  // Counting is switched on last, after both totals are cleared.
  g_on.store(true, std::memory_order_seq_cst);
}
Scope::~Scope() {
  g_on.store(false, std::memory_order_seq_cst);
}
// Reads the peak rather than the current total, so memory freed since then does not lower the
// result.
std::size_t Scope::extra() const {
  return static_cast<std::size_t>(g_peak.load(std::memory_order_relaxed));
}
} // namespace cvn::heap_meter

void *operator new(std::size_t n) {
  return take(n);
}
void *operator new[](std::size_t n) {
  return take(n);
}
// The nothrow forms must report failure as null, so whatever take() or the new-handler throws is
// caught here.
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
  try {
    return take(n);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept {
  try {
    return take(n);
  } catch (...) {
    return nullptr;
  }
}
void *operator new(std::size_t n, std::align_val_t a) {
  return take_aligned(n, a);
}
void *operator new[](std::size_t n, std::align_val_t a) {
  return take_aligned(n, a);
}
void *operator new(std::size_t n, std::align_val_t a, const std::nothrow_t &) noexcept {
  try {
    return take_aligned(n, a);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t &) noexcept {
  try {
    return take_aligned(n, a);
  } catch (...) {
    return nullptr;
  }
}

// Every form of delete can end in give(), because std::free accepts blocks from both malloc and
// aligned_alloc.
void operator delete(void *p) noexcept {
  give(p);
}
void operator delete[](void *p) noexcept {
  give(p);
}
// The size passed in is ignored; give() asks the allocator, so the amount subtracted matches what
// counted() added.
void operator delete(void *p, std::size_t) noexcept {
  give(p);
}
void operator delete[](void *p, std::size_t) noexcept {
  give(p);
}
void operator delete(void *p, const std::nothrow_t &) noexcept {
  give(p);
}
void operator delete[](void *p, const std::nothrow_t &) noexcept {
  give(p);
}
void operator delete(void *p, std::align_val_t) noexcept {
  give(p);
}
void operator delete[](void *p, std::align_val_t) noexcept {
  give(p);
}
void operator delete(void *p, std::size_t, std::align_val_t) noexcept {
  give(p);
}
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept {
  give(p);
}
void operator delete(void *p, std::align_val_t, const std::nothrow_t &) noexcept {
  give(p);
}
void operator delete[](void *p, std::align_val_t, const std::nothrow_t &) noexcept {
  give(p);
}
