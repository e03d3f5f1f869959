/*
 * Turns account, session, reactivation, verification code and security answer operations into
 * parameterised SQL on `c_`, and maps the rows that come back into plain structs. Methods that
 * report success do so through RETURNING, so the existence test and the change are one statement.
 * Sessions and reactivations are keyed by user and device together, codes by user alone; starting
 * one again overwrites the earlier row and its counters. Tries and failed logins are only counted
 * here, and expiry times only stored: comparing them with a limit or the clock is left to the
 * caller.
 */
#include "service/storage/sql_stores.h"

namespace cvn::service::sql {
namespace {

// The key addresses are matched on: ASCII letters folded to lower case, in C++ so that
// both engines fold alike (their lower() functions differ outside ASCII).
std::string email_key(const std::string &email) {
  std::string key = email;
  for (char &ch : key)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return key;
}

// account_of reads these columns by index, so a column added or moved here must be changed there
// too. The trailing space lets callers append a WHERE or ORDER BY clause directly.
constexpr const char *kAccountColumns =
    "SELECT user_id, name, email, password_hash, email_verified, created_at, failed_logins, "
    "password_changed_at, previous_password_hash, plus_member FROM account ";

// Three orders must agree: the SELECT list, the indices here and the order in which Account takes
// its values. Flags are stored as integers, and any nonzero value reads as true.
Account account_of(const Row &row) {
  return Account{row.integer(0),
                 row.text(1),
                 row.text(2),
                 row.text(3),
                 row.integer(4) != 0,
                 row.integer(5),
                 static_cast<int>(row.integer(6)),
                 row.integer(7),
                 row.text(8),
                 row.integer(9) != 0};
}

} // namespace

std::optional<UserId> SqlAccounts::create(const NewAccount &a) {
  auto row = c_.query_one("INSERT INTO account (name, email, email_key, password_hash, created_at, "
                          "password_changed_at) VALUES ($1, $2, $3, $4, $5, $5) "
                          "ON CONFLICT (email_key) DO NOTHING RETURNING user_id",
                          a.name, a.email, email_key(a.email), a.password_hash, a.created_at);
  if (!row) return std::nullopt;
  return row->integer(0);
}

std::optional<Account> SqlAccounts::find(UserId id) {
  auto row = c_.query_one(std::string(kAccountColumns) + "WHERE user_id = $1", id);
  if (!row) return std::nullopt;
  return account_of(*row);
}

std::optional<Account> SqlAccounts::find_by_email(const std::string &email) {
  // The lookup must fold exactly as create did; a change to email_key would leave rows already
  // stored under the old folding unreachable.
  auto row = c_.query_one(std::string(kAccountColumns) + "WHERE email_key = $1", email_key(email));
  if (!row) return std::nullopt;
  return account_of(*row);
}

// The UPDATE matches an already verified account too, so true means that the account exists, not
// that this call changed it.
bool SqlAccounts::mark_email_verified(UserId id) {
  return !c_.query("UPDATE account SET email_verified = 1 WHERE user_id = $1 RETURNING user_id", id)
              .empty();
}

bool SqlAccounts::set_password_hash(UserId id, const std::string &password_hash,
                                    UnixSeconds changed_at) {
  // SQL evaluates the right-hand sides against the row as it was before the update, so the old
  // hash is saved although password_hash is assigned in the same statement. One earlier hash is
  // kept: after setting A, B and then C, the previous one is B.
  return !c_.query("UPDATE account SET previous_password_hash = password_hash, "
                   "password_hash = $1, password_changed_at = $2 WHERE user_id = $3 "
                   "RETURNING user_id",
                   password_hash, changed_at, id)
              .empty();
}

int SqlAccounts::count_failed_login(UserId id) {
  // The database does the adding, so two logins failing at once are both counted, which a read
  // followed by a write could miss. The result is the new count, 1 for the first failure after a
  // reset; 0 means there is no such account.
  auto row = c_.query_one("UPDATE account SET failed_logins = failed_logins + 1 "
                          "WHERE user_id = $1 RETURNING failed_logins",
                          id);
  return row ? static_cast<int>(row->integer(0)) : 0;
}

void SqlAccounts::clear_failed_logins(UserId id) {
  // The test for a nonzero count spares a row write when there is nothing to clear.
  c_.query("UPDATE account SET failed_logins = 0 WHERE user_id = $1 AND failed_logins <> 0", id);
}

bool SqlAccounts::set_plus_member(UserId id, bool member) {
  return !c_.query("UPDATE account SET plus_member = $1 WHERE user_id = $2 RETURNING user_id",
                   member, id)
              .empty();
}

std::vector<Account> SqlAccounts::list() {
  std::vector<Account> out;
  for (const Row &row : c_.query(std::string(kAccountColumns) + "ORDER BY user_id"))
    out.push_back(account_of(row));
  return out;
}

void SqlSessions::start(UserId user, const std::string &device_id, UnixSeconds now) {
  // Starting again on the same device reuses its row and resets both times to `now`; `excluded`
  // names the row the INSERT would have added.
  c_.query("INSERT INTO device_session (user_id, device_id, started_at, last_seen_at) "
           "VALUES ($1, $2, $3, $3) ON CONFLICT (user_id, device_id) DO UPDATE "
           "SET started_at = excluded.started_at, last_seen_at = excluded.last_seen_at",
           user, device_id, now);
}

// Moves last_seen_at only and never creates a row, so false tells the caller that this device has
// no session, for instance because it was ended.
bool SqlSessions::touch(UserId user, const std::string &device_id, UnixSeconds now) {
  return !c_.query("UPDATE device_session SET last_seen_at = $1 "
                   "WHERE user_id = $2 AND device_id = $3 RETURNING user_id",
                   now, user, device_id)
              .empty();
}

std::optional<Session> SqlSessions::find(UserId user, const std::string &device_id) {
  auto row = c_.query_one("SELECT started_at, last_seen_at FROM device_session "
                          "WHERE user_id = $1 AND device_id = $2",
                          user, device_id);
  if (!row) return std::nullopt;
  return Session{user, device_id, row->integer(0), row->integer(1)};
}

// Ending a session twice is harmless: the second call deletes nothing and returns false.
bool SqlSessions::end(UserId user, const std::string &device_id) {
  return !c_.query("DELETE FROM device_session WHERE user_id = $1 AND device_id = $2 "
                   "RETURNING user_id",
                   user, device_id)
              .empty();
}

void SqlReactivations::open(UserId user, const std::string &device_id, UnixSeconds expires_at) {
  // Reopening must clear code_verified and tries along with the new expiry; otherwise the fresh
  // attempt would inherit an earlier verification or its used-up tries.
  c_.query("INSERT INTO reactivation (user_id, device_id, expires_at, code_verified, tries) "
           "VALUES ($1, $2, $3, 0, 0) ON CONFLICT (user_id, device_id) DO UPDATE "
           "SET expires_at = excluded.expires_at, code_verified = 0, tries = 0",
           user, device_id, expires_at);
}

// An expired row is returned like any other, so the caller has to compare expires_at with its own
// clock.
std::optional<Reactivation> SqlReactivations::find(UserId user, const std::string &device_id) {
  auto row = c_.query_one("SELECT expires_at, code_verified, tries FROM reactivation "
                          "WHERE user_id = $1 AND device_id = $2",
                          user, device_id);
  if (!row) return std::nullopt;
  return Reactivation{user, device_id, row->integer(0), row->integer(1) != 0,
                      static_cast<int>(row->integer(2))};
}

// Does nothing, and reports nothing, when no reactivation is open for the pair.
void SqlReactivations::mark_code_verified(UserId user, const std::string &device_id) {
  c_.query("UPDATE reactivation SET code_verified = 1 WHERE user_id = $1 AND device_id = $2", user,
           device_id);
}

// Counts within the statement as count_failed_login does; 0 means no reactivation is open.
int SqlReactivations::count_try(UserId user, const std::string &device_id) {
  auto row = c_.query_one("UPDATE reactivation SET tries = tries + 1 "
                          "WHERE user_id = $1 AND device_id = $2 RETURNING tries",
                          user, device_id);
  return row ? static_cast<int>(row->integer(0)) : 0;
}

void SqlReactivations::close_all(UserId user) {
  c_.query("DELETE FROM reactivation WHERE user_id = $1", user);
}

void SqlSessions::end_all(UserId user) {
  c_.query("DELETE FROM device_session WHERE user_id = $1", user);
}

void SqlCodes::put(UserId user, const std::string &code, UnixSeconds expires_at) {
  // A user has one code at a time: a new one replaces the old, which then no longer matches, and
  // gets a full set of tries.
  c_.query("INSERT INTO verification_code (user_id, code, expires_at, tries) "
           "VALUES ($1, $2, $3, 0) ON CONFLICT (user_id) DO UPDATE "
           "SET code = excluded.code, expires_at = excluded.expires_at, tries = 0",
           user, code, expires_at);
}

std::optional<VerificationCode> SqlCodes::find(UserId user) {
  auto row = c_.query_one(
      "SELECT code, expires_at, tries FROM verification_code WHERE user_id = $1", user);
  if (!row) return std::nullopt;
  return VerificationCode{user, row->text(0), row->integer(1), static_cast<int>(row->integer(2))};
}

// Returns the count including this try, or 0 when the user has no code stored.
int SqlCodes::count_try(UserId user) {
  auto row = c_.query_one("UPDATE verification_code SET tries = tries + 1 WHERE user_id = $1 "
                          "RETURNING tries",
                          user);
  return row ? static_cast<int>(row->integer(0)) : 0;
}

void SqlCodes::remove(UserId user) {
  c_.query("DELETE FROM verification_code WHERE user_id = $1", user);
}

void SqlSecurityAnswers::replace(UserId user, const std::vector<SecurityAnswer> &answers) {
  // Deleting first also removes positions the new list lacks: with three old answers and two new
  // ones, two remain, and an empty list leaves none. These are separate statements, so replacing
  // the set as a whole depends on the unit of work they run in.
  c_.query("DELETE FROM security_answer WHERE user_id = $1", user);
  for (const SecurityAnswer &a : answers)
    c_.query("INSERT INTO security_answer (user_id, position, question_id, answer_hash) "
             "VALUES ($1, $2, $3, $4)",
             user, static_cast<std::int64_t>(a.position), static_cast<std::int64_t>(a.question_id),
             a.answer_hash);
}

std::vector<SecurityAnswer> SqlSecurityAnswers::list(UserId user) {
  std::vector<SecurityAnswer> out;
  for (const Row &row : c_.query("SELECT position, question_id, answer_hash FROM security_answer "
                                 "WHERE user_id = $1 ORDER BY position",
                                 user))
    out.push_back(
        {static_cast<int>(row.integer(0)), static_cast<int>(row.integer(1)), row.text(2)});
  return out;
}

} // namespace cvn::service::sql
