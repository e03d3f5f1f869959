/*
 * Creates access codes, folds typed ones back to a single form, and hashes codes and SSN digits
 * with the share key. A new code carries a hyphen, so it must pass through canonical_access_code()
 * before it is hashed.
 */
#include "service/form_sharing.h"

#include <sodium.h>

#include <stdexcept>

namespace cvn::service {

std::string new_access_code() {
  // Repeated calls are fine: sodium_init() returns 1 once initialised, and only a negative value
  // is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  std::string code;
  for (std::size_t i = 0; i < kAccessCodeLength; ++i) {
    if (i == kAccessCodeLength / 2) code += '-';
    // A plain remainder would favour some letters, as 31 does not divide 2^32.
    code += kAccessCodeAlphabet[randombytes_uniform(
        static_cast<std::uint32_t>(kAccessCodeAlphabet.size()))];
  }
  return code;
}

std::optional<std::string> canonical_access_code(std::string_view typed) {
  std::string out;
  for (char c : typed) {
    if (c == ' ' || c == '-' || c == '\t') continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (kAccessCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    if (out.size() == kAccessCodeLength) return std::nullopt;
    out += c;
  }
  if (out.size() != kAccessCodeLength) return std::nullopt;
  return out;
}

std::string access_code_hash(const ShareKey &key, std::string_view canonical_code) {
  return key.digest("access code", canonical_code);
}

bool is_ssn_last_four(std::string_view text) {
  if (text.size() != 4) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string ssn_digest(const ShareKey &key, UserId user, std::string_view digits) {
  // User 12 with digits 3456 hashes "12:3456".
  return key.digest("ssn last four", std::to_string(user) + ":" + std::string(digits));
}

bool same_digest(std::string_view a, std::string_view b) {
  // sodium_memcmp needs equal lengths, so sizes are compared first. Two empty digests count as
  // different.
  return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace cvn::service
