/*
 * Keeps the website's sessions as rows of web_session, one statement to a method, and knows a
 * single session by its token's hash. find returns a session however old it is, so its age has to
 * be judged from the times it returns, or old rows cleared with end_stale.
 */
#include "service/storage/sql_stores.h"

namespace cvn::service::sql {

void SqlWebSessions::start(const std::string &token_hash, UserId user, UnixSeconds now) {
  // A plain insert, so a hash already in use fails instead of passing one user's session to
  // another.
  c_.query("INSERT INTO web_session (token_hash, user_id, created_at, last_seen_at) "
           "VALUES ($1, $2, $3, $3)",
           token_hash, user, now);
}

std::optional<WebSession> SqlWebSessions::find(const std::string &token_hash) {
  auto row = c_.query_one(
      "SELECT user_id, created_at, last_seen_at FROM web_session WHERE token_hash = $1",
      token_hash);
  if (!row) return std::nullopt;
  return WebSession{row->integer(0), row->integer(1), row->integer(2)};
}

bool SqlWebSessions::touch(const std::string &token_hash, UnixSeconds now) {
  return !c_.query("UPDATE web_session SET last_seen_at = $1 WHERE token_hash = $2 "
                   "RETURNING user_id",
                   now, token_hash)
              .empty();
}

bool SqlWebSessions::end(const std::string &token_hash) {
  return !c_.query("DELETE FROM web_session WHERE token_hash = $1 RETURNING user_id", token_hash)
              .empty();
}

void SqlWebSessions::end_all(UserId user) {
  c_.query("DELETE FROM web_session WHERE user_id = $1", user);
}

// Either limit is enough: a session seen a minute ago still goes when it was created before
// `created_before`.
int SqlWebSessions::end_stale(UnixSeconds last_seen_before, UnixSeconds created_before) {
  return static_cast<int>(c_.query("DELETE FROM web_session WHERE last_seen_at < $1 OR "
                                   "created_at < $2 RETURNING user_id",
                                   last_seen_before, created_before)
                              .size());
}

} // namespace cvn::service::sql
