// The website's own sessions: a browser that signed in on the account page holds a random
// token in a cookie; the database keeps only a hash of it.
#pragma once

#include "service/storage/accounts.h"

#include <optional>
#include <string>

namespace cvn::service {

struct WebSession {
  UserId user_id = 0;
  UnixSeconds created_at = 0;
  UnixSeconds last_seen_at = 0; // the last request made under it
};

// Sessions are found by the hash of their token (the caller hashes it); no token is stored.
class WebSessionStore {
public:
  virtual ~WebSessionStore() = default;

  // A new session of `user` under `token_hash`, created and last seen at `now`. Throws
  // StorageConflict for a hash already in use.
  virtual void start(const std::string &token_hash, UserId user, UnixSeconds now) = 0;
  virtual std::optional<WebSession> find(const std::string &token_hash) = 0;
  // Records a request made under the session; false when there is no such session.
  virtual bool touch(const std::string &token_hash, UnixSeconds now) = 0;
  // False when there was no such session.
  virtual bool end(const std::string &token_hash) = 0;
  // Ends every session of the account.
  virtual void end_all(UserId user) = 0;
  // Removes the sessions last seen before `last_seen_before` or created before
  // `created_before`, of every account; returns how many.
  virtual int end_stale(UnixSeconds last_seen_before, UnixSeconds created_before) = 0;
};

} // namespace cvn::service
