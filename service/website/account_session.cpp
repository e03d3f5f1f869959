/*
 * Makes the random tokens of website sessions, turns them into hashes, form tokens and cookie
 * values, and decides whether a session is still live. AccountSessions::start hands out a fresh
 * token and stores its hash; resume and end take the token back, check its shape and hash it again
 * to find the row. Session state sits in storage, so the class itself holds just a clock and the
 * idle limit.
 */
#include "service/website/account_session.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace cvn::service {
namespace {

constexpr std::size_t kTokenBytes = 32;
constexpr std::size_t kTokenChars = 43; // base64 of 32 bytes, unpadded
constexpr std::string_view kFormTokenContext = "corvane account page form";
constexpr std::string_view kCookieAttributes = "; Path=/; Secure; HttpOnly; SameSite=Strict";

// The encoded length libsodium reports counts a terminating NUL: 32 bytes give 44, cut to 43 by
// the resize.
std::string base64url(const unsigned char *bytes, std::size_t size) {
  std::string out(sodium_base64_encoded_len(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  out.resize(out.size() - 1); // the terminating NUL
  return out;
}

// sodium_init may be called repeatedly and returns 1 once the library is set up, so only a
// negative result is a failure.
void sodium_ready() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

} // namespace

std::string new_web_token() {
  sodium_ready();
  std::array<unsigned char, kTokenBytes> bytes;
  randombytes_buf(bytes.data(), bytes.size());
  return base64url(bytes.data(), bytes.size());
}

// Checks the shape alone; whether a session exists is for storage to say. It lets malformed
// cookies be turned away before any hashing or transaction.
bool is_web_token(std::string_view text) {
  if (text.size() != kTokenChars) return false;
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_'))
      return false;
  return true;
}

std::string web_token_hash(std::string_view token) {
  sodium_ready();
  std::array<unsigned char, crypto_generichash_BYTES> hash;
  crypto_generichash(hash.data(), hash.size(),
                     reinterpret_cast<const unsigned char *>(token.data()), token.size(), nullptr,
                     0);
  std::string hex(hash.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
  hex.pop_back();
  return hex;
}

// The key is the token's text, not the 32 bytes it encodes, and the message is fixed. The same
// session therefore yields the same form token each time, and nothing extra has to be stored.
std::string form_token_of_session(std::string_view session_token) {
  sodium_ready();
  // A key must be 16 to 64 bytes; a session token is 43 (checked by is_web_token before).
  if (session_token.size() < crypto_generichash_KEYBYTES_MIN ||
      session_token.size() > crypto_generichash_KEYBYTES_MAX)
    throw std::invalid_argument("not a session token");
  std::array<unsigned char, kTokenBytes> mac;
  crypto_generichash(
      mac.data(), mac.size(), reinterpret_cast<const unsigned char *>(kFormTokenContext.data()),
      kFormTokenContext.size(), reinterpret_cast<const unsigned char *>(session_token.data()),
      session_token.size());
  return base64url(mac.data(), mac.size());
}

// Two empty strings do not match, so a missing cookie and a missing field cannot pass as a pair.
// sodium_memcmp needs equal lengths, hence the size test first.
bool same_token(std::string_view a, std::string_view b) {
  return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string session_cookie(std::string_view token) {
  // Max-Age lets the browser drop it when the service would refuse it anyway.
  return std::string(kSessionCookie) + "=" + std::string(token) + std::string(kCookieAttributes) +
         "; Max-Age=" + std::to_string(kWebSessionLongestSeconds);
}

// The name and path must equal those of session_cookie, or the browser would keep the old cookie
// beside this one.
std::string ended_session_cookie() {
  return std::string(kSessionCookie) + "=" + std::string(kCookieAttributes) + "; Max-Age=0";
}

std::string sign_in_form_cookie(std::string_view token) {
  return std::string(kSignInFormCookie) + "=" + std::string(token) + std::string(kCookieAttributes);
}

AccountSessions::AccountSessions(std::shared_ptr<const TimeSource> clock, UnixSeconds idle_seconds)
    : clock_(clock ? std::move(clock) : system_time()), idle_seconds_(idle_seconds) {
  // With an idle limit of 0 a session would count as ended in the very second it started.
  if (idle_seconds_ < 1) throw std::invalid_argument("session_idle_seconds must be at least 1");
}

// Both limits are inclusive: with an idle limit of 600, a session last seen 600 seconds ago has
// ended, one seen 599 seconds ago has not.
bool AccountSessions::has_ended(const WebSession &session, UnixSeconds now) const {
  return now - session.last_seen_at >= idle_seconds_ ||
         now - session.created_at >= kWebSessionLongestSeconds;
}

std::string AccountSessions::start(UnitOfWork &uow, UserId user) const {
  const UnixSeconds now = clock_->now();
  auto &sessions = uow.web_sessions();
  // The cutoffs are the earliest times still live under has_ended. At 10000 with an idle limit of
  // 600 the first is 9401: 9400 has ended, 9401 has not.
  sessions.end_stale(now - idle_seconds_ + 1, now - kWebSessionLongestSeconds + 1);
  const std::string token = new_web_token();
  sessions.start(web_token_hash(token), user, now);
  return token;
}

std::optional<UserId> AccountSessions::resume(Storage &storage, std::string_view token) const {
  if (!is_web_token(token)) return std::nullopt;
  const std::string hash = web_token_hash(token);
  const UnixSeconds now = clock_->now();
  return storage.transaction([&](UnitOfWork &uow) -> std::optional<UserId> {
    auto &sessions = uow.web_sessions();
    const auto session = sessions.find(hash);
    if (!session) return std::nullopt;
    // Checked before touch, since renewing the last-seen time first would revive a session that
    // had idled out.
    if (has_ended(*session, now)) {
      sessions.end(hash);
      return std::nullopt;
    }
    sessions.touch(hash, now);
    return session->user_id;
  });
}

void AccountSessions::end(Storage &storage, std::string_view token) const {
  if (!is_web_token(token)) return;
  const std::string hash = web_token_hash(token);
  storage.transaction([&](UnitOfWork &uow) { uow.web_sessions().end(hash); });
}

} // namespace cvn::service
