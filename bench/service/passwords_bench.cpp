// Time of one Argon2id password hash and one verify at the service's minimum cost (and
// at twice its memory), so the cost can be chosen for the machine the service runs on.
#include "service/passwords.h"

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
using cvn::service::PasswordCost;
using cvn::service::PasswordHasher;

constexpr int kRounds = 20;

void measure(const char *label, PasswordCost cost) {
  const PasswordHasher hasher(cost);
  std::string hash = hasher.hash("Warm-up-pass1!");
  auto start = Clock::now();
  for (int i = 0; i < kRounds; ++i)
    hash = hasher.hash("Bench-password1!");
  const double hash_ms =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRounds;
  start = Clock::now();
  int matched = 0;
  for (int i = 0; i < kRounds; ++i)
    matched += hasher.verify(hash, "Bench-password1!") ? 1 : 0;
  const double verify_ms =
      std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRounds;
  std::printf("%-28s t=%llu m=%zu KiB: hash %.1f ms, verify %.1f ms (%d/%d matched)\n", label,
              cost.ops, cost.memory_bytes / 1024, hash_ms, verify_ms, matched, kRounds);
}

} // namespace

int main() {
  measure("minimum (the default)", PasswordCost{});
  PasswordCost doubled;
  doubled.memory_bytes *= 2;
  measure("twice the memory", doubled);
  return 0;
}
