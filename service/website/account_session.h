// The account page's own sessions and the tokens that protect its forms. A browser that
// signs in gets a random token in a cookie; the database keeps only its BLAKE2b hash, so a
// copy of the database signs no one in.
#pragma once

#include "service/storage.h"
#include "service/time_source.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cvn::service {

inline constexpr std::string_view kSessionCookie = "cvn_web_session";
// The sign-in form's token, before there is a session. The __Host- prefix makes browsers
// take it only from this host over HTTPS with Path=/, so no neighbouring host can plant one.
inline constexpr std::string_view kSignInFormCookie = "__Host-cvn_form";
// A website session ends this long after it started, however busy.
inline constexpr UnixSeconds kWebSessionLongestSeconds = 12 * 3600;

// 32 bytes from libsodium's generator, base64url without padding (43 characters).
std::string new_web_token();
// Whether `text` has the shape of a token: 43 characters of the base64url alphabet.
bool is_web_token(std::string_view text);
// What the database keeps of a session token: its BLAKE2b-256 hash, in hex.
std::string web_token_hash(std::string_view token);
// The token a signed-in page's forms carry: a BLAKE2b hash keyed with the session token,
// so only a page served to that browser's session has it, and it changes with the session.
std::string form_token_of_session(std::string_view session_token);
// Compares two tokens in time that does not depend on where they differ.
bool same_token(std::string_view a, std::string_view b);

// Set-Cookie values: HttpOnly, Secure, SameSite=Strict and Path=/ each.
std::string session_cookie(std::string_view token);
std::string ended_session_cookie(); // tells the browser to drop it
std::string sign_in_form_cookie(std::string_view token);

// Starts, resumes and ends website sessions. A session ends after `idle_seconds` without a
// request under it (the app session's idle time) and kWebSessionLongestSeconds after it
// started. Thread-safe.
class AccountSessions {
public:
  AccountSessions(std::shared_ptr<const TimeSource> clock, UnixSeconds idle_seconds);

  // Inside the sign-in's unit of work: a new session of `user`; returns its token. The sessions
  // of every account that have ended are removed first, so old rows do not pile up.
  std::string start(UnitOfWork &uow, UserId user) const;
  // The account whose live session `token` names, the request counting as made under it now.
  // Nothing for a malformed token, one of no session, or one of a session that has ended
  // (which is removed).
  std::optional<UserId> resume(Storage &storage, std::string_view token) const;
  // Ends the session `token` names, if there is one.
  void end(Storage &storage, std::string_view token) const;

private:
  bool has_ended(const WebSession &session, UnixSeconds now) const;

  std::shared_ptr<const TimeSource> clock_;
  UnixSeconds idle_seconds_;
};

} // namespace cvn::service
