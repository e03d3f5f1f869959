// Accounts, the sessions that tie an account to a device, and e-mail verification codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cvn::service {

// Times are whole seconds since the Unix epoch, given by the caller.
using UnixSeconds = std::int64_t;
using UserId = std::int64_t;

struct NewAccount {
  std::string name;
  std::string email;
  // An encoded Argon2id hash, stored exactly as given; no password is ever stored.
  std::string password_hash;
  UnixSeconds created_at = 0;
};

struct Account {
  UserId id = 0;
  std::string name;
  std::string email; // as registered
  std::string password_hash;
  bool email_verified = false;
  UnixSeconds created_at = 0;
  int failed_logins = 0; // wrong passwords since the last good one
  // When the password was last set (at registration, then at each change).
  UnixSeconds password_changed_at = 0;
  // The hash of the password before the last change; empty before any change.
  std::string previous_password_hash;
  // A member gets every clearance letter by e-mail without buying it; set by an operator.
  bool plus_member = false;
};

// E-mail addresses are matched without regard to the case of ASCII letters.
class AccountStore {
public:
  virtual ~AccountStore() = default;

  // The new account's id, or nothing when the address is taken.
  virtual std::optional<UserId> create(const NewAccount &account) = 0;
  virtual std::optional<Account> find(UserId id) = 0;
  virtual std::optional<Account> find_by_email(const std::string &email) = 0;
  // Each returns false when there is no such account.
  virtual bool mark_email_verified(UserId id) = 0;
  // The new hash replaces the current one, which becomes the previous one; the password
  // counts as changed at `changed_at`.
  virtual bool set_password_hash(UserId id, const std::string &password_hash,
                                 UnixSeconds changed_at) = 0;
  // Counts one more wrong password and returns the new count (0 for no such account).
  virtual int count_failed_login(UserId id) = 0;
  virtual void clear_failed_logins(UserId id) = 0;
  // False when there is no such account.
  virtual bool set_plus_member(UserId id, bool member) = 0;
  // Every account, by id.
  virtual std::vector<Account> list() = 0;
};

// A signed-in device of an account.
struct Session {
  UserId user_id = 0;
  std::string device_id;
  UnixSeconds started_at = 0;
  UnixSeconds last_seen_at = 0; // the last call made under it
};

class SessionStore {
public:
  virtual ~SessionStore() = default;

  // Starts (or restarts) the session of this account on this device; it is last seen now.
  virtual void start(UserId user, const std::string &device_id, UnixSeconds now) = 0;
  // Records a call made under the session; false when there is no such session.
  virtual bool touch(UserId user, const std::string &device_id, UnixSeconds now) = 0;
  virtual std::optional<Session> find(UserId user, const std::string &device_id) = 0;
  // False when there was no such session.
  virtual bool end(UserId user, const std::string &device_id) = 0;
  // Ends the account's sessions on every device.
  virtual void end_all(UserId user) = 0;
};

// The code last e-mailed to an account to verify its address.
struct VerificationCode {
  UserId user_id = 0;
  std::string code;
  UnixSeconds expires_at = 0;
  int tries = 0; // wrong codes typed since this one was sent
};

class CodeStore {
public:
  virtual ~CodeStore() = default;

  // Replaces any earlier code of the account; the try count starts again at 0.
  virtual void put(UserId user, const std::string &code, UnixSeconds expires_at) = 0;
  virtual std::optional<VerificationCode> find(UserId user) = 0;
  // Counts one more wrong try and returns the new count (0 when there is no code).
  virtual int count_try(UserId user) = 0;
  virtual void remove(UserId user) = 0;
};

// One of an account's three security questions, with its answer kept only as a hash.
struct SecurityAnswer {
  int position = 0; // 1 to 3, in the order the driver chose them
  int question_id = 0;
  std::string answer_hash;
};

class SecurityAnswerStore {
public:
  virtual ~SecurityAnswerStore() = default;

  // The account's answers become these, replacing any earlier ones.
  virtual void replace(UserId user, const std::vector<SecurityAnswer> &answers) = 0;
  // In position order; empty when none were saved.
  virtual std::vector<SecurityAnswer> list(UserId user) = 0;
};

// The road back into a locked account, open to the one device that got the locked login's
// refusal, for a short time: it must prove the e-mail address (a code) and then answer
// two security questions.
struct Reactivation {
  UserId user_id = 0;
  std::string device_id;
  UnixSeconds expires_at = 0;
  bool code_verified = false; // an e-mailed code was accepted on this road
  int tries = 0;              // wrong security answers given on this road
};

class ReactivationStore {
public:
  virtual ~ReactivationStore() = default;

  // Opens (or opens again, from the start) the road of this account on this device.
  virtual void open(UserId user, const std::string &device_id, UnixSeconds expires_at) = 0;
  virtual std::optional<Reactivation> find(UserId user, const std::string &device_id) = 0;
  virtual void mark_code_verified(UserId user, const std::string &device_id) = 0;
  // Counts one more wrong answer and returns the new count (0 when there is no road).
  virtual int count_try(UserId user, const std::string &device_id) = 0;
  // Closes the account's roads on every device.
  virtual void close_all(UserId user) = 0;
};

} // namespace cvn::service
