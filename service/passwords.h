// Passwords: the rules a new password must meet, and Argon2id hashing through libsodium.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace cvn::service {

// The five rules the app enforces, checked again here: at least 10 UTF-16 code units,
// a capital letter A-Z, a small letter a-z, a digit and one of "!@#$%^&*".
bool meets_password_rules(std::string_view password);

// The cost of one Argon2id hash. Never below kMinimumPasswordCost in a running service.
struct PasswordCost {
  unsigned long long ops = 2;           // passes (t)
  std::size_t memory_bytes = 19u << 20; // (m); the parallelism is libsodium's, 1
  // Test-only: lets a cost below the minimum through, so tests hash quickly. Nothing
  // outside the tests sets it, and the service's start-up refuses it.
  bool weak_allowed_for_tests = false;

  static PasswordCost weak_for_tests();
};

inline constexpr PasswordCost kMinimumPasswordCost{};

// True when `cost` is at least the minimum in passes and memory.
bool meets_minimum(const PasswordCost &cost);

// Hashes and verifies passwords at one cost. Thread-safe.
class PasswordHasher {
public:
  // Throws std::invalid_argument for a cost below the minimum (unless the test-only
  // flag is set) or beyond what libsodium takes.
  explicit PasswordHasher(PasswordCost cost = {});

  // The encoded hash ("$argon2id$v=19$m=...,t=...,p=1$salt$hash"), with a fresh salt.
  // Throws std::runtime_error when libsodium cannot get the memory.
  std::string hash(std::string_view password) const;
  // Whether `password` matches `encoded`, in time that does not depend on where they
  // differ. False for a malformed hash.
  bool verify(const std::string &encoded, std::string_view password) const;
  // Spends the time of one verify() against a hash of this cost, for a login whose
  // account does not exist, so its refusal takes as long as a wrong password.
  void verify_nothing(std::string_view password) const;

  const PasswordCost &cost() const { return cost_; }

private:
  const std::string &dummy_hash() const;

  PasswordCost cost_;
  mutable std::once_flag dummy_once_;
  mutable std::string dummy_hash_;
};

} // namespace cvn::service
