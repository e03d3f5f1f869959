/*
 * Judges new passwords and turns them into Argon2id strings that can be checked later.
 * Constructing a PasswordHasher starts libsodium and settles the cost, so hash() and verify() can
 * rely on both. verify_nothing() runs an ordinary verify() against a dummy hash, which is made on
 * first use and then kept for the life of that object.
 */
#include "service/passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace cvn::service {
namespace {

void init_sodium() {
  // sodium_init gives 0 the first time and 1 when already started, so only a negative result is a
  // failure.
  static const int ready = sodium_init();
  if (ready < 0) throw std::runtime_error("libsodium cannot start");
}

// UTF-16 code units of UTF-8 text: one per character, two for those past U+FFFF
// (lead bytes 0xF0 and up). Malformed bytes count one each.
std::size_t utf16_length(std::string_view text) {
  // Continuation bytes (10xxxxxx) are skipped: "é" is C3 A9 and counts 1, while an emoji starting
  // with F0 counts 2.
  std::size_t n = 0;
  for (unsigned char ch : text) {
    if ((ch & 0xC0) == 0x80) continue;
    n += ch >= 0xF0 ? 2 : 1;
  }
  return n;
}

} // namespace

bool meets_password_rules(std::string_view password) {
  bool upper = false, lower = false, digit = false, special = false;
  for (char ch : password) {
    upper |= ch >= 'A' && ch <= 'Z';
    lower |= ch >= 'a' && ch <= 'z';
    digit |= ch >= '0' && ch <= '9';
    special |= std::string_view("!@#$%^&*").find(ch) != std::string_view::npos;
  }
  return utf16_length(password) >= 10 && upper && lower && digit && special;
}

PasswordCost PasswordCost::weak_for_tests() {
  PasswordCost cost;
  cost.ops = crypto_pwhash_OPSLIMIT_MIN;
  cost.memory_bytes = crypto_pwhash_MEMLIMIT_MIN;
  cost.weak_allowed_for_tests = true;
  return cost;
}

bool meets_minimum(const PasswordCost &cost) {
  return cost.ops >= kMinimumPasswordCost.ops &&
         cost.memory_bytes >= kMinimumPasswordCost.memory_bytes;
}

PasswordHasher::PasswordHasher(PasswordCost cost) : cost_(cost) {
  init_sodium();
  if (!meets_minimum(cost_) && !cost_.weak_allowed_for_tests)
    throw std::invalid_argument("the password hash cost is below the minimum of t=2, 19 MiB");
  // This range holds for test costs too, which skip only the check above.
  if (cost_.ops < crypto_pwhash_OPSLIMIT_MIN || cost_.ops > crypto_pwhash_OPSLIMIT_MAX ||
      cost_.memory_bytes < crypto_pwhash_MEMLIMIT_MIN ||
      cost_.memory_bytes > crypto_pwhash_MEMLIMIT_MAX)
    throw std::invalid_argument("the password hash cost is outside what Argon2id takes");
}

const std::string &PasswordHasher::dummy_hash() const {
  // If hash() throws, call_once leaves the flag unset, so the next caller tries again.
  std::call_once(dummy_once_, [this] { dummy_hash_ = hash("no account has this password"); });
  return dummy_hash_;
}

std::string PasswordHasher::hash(std::string_view password) const {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost_.ops, cost_.memory_bytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("the password hash ran out of memory");
  return out;
}

bool PasswordHasher::verify(const std::string &encoded, std::string_view password) const {
  if (encoded.size() >= crypto_pwhash_STRBYTES) return false;
  // Passes, memory and salt are read from `encoded`, not from cost_, so hashes made at another
  // cost still verify.
  return crypto_pwhash_str_verify(encoded.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verify_nothing(std::string_view password) const {
  (void)verify(dummy_hash(), password);
}

} // namespace cvn::service
