/*
 * Wraps SQLite connections, statements and transactions in objects that release them on
 * destruction and turn failed calls into StorageError. A statement goes through bind, step and the
 * column readers, then reset before it is bound again. Statements and transactions borrow the
 * connection of their SqliteDb, so they must be gone before it is.
 */
#include "service/sqlite_db.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace cvn::service {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// sqlite3_errmsg describes the latest call on the connection, so this must run before another
// SQLite call replaces the text.
[[noreturn]] void fail(sqlite3 *db, const std::string &what) {
  throw StorageError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

} // namespace

SqliteStatement::SqliteStatement(sqlite3 *db, std::string_view sql) : db_(db) {
  // The length is passed because a string_view need not end in a zero byte. On failure SQLite
  // leaves stmt_ null, so the throw leaks nothing although the destructor will not run.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK)
    fail(db_, "cannot prepare statement");
}

SqliteStatement::~SqliteStatement() {
  sqlite3_finalize(stmt_);
}

SqliteStatement &SqliteStatement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail(db_, "cannot bind");
  return *this;
}

SqliteStatement &SqliteStatement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before step().
  if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
      SQLITE_OK)
    fail(db_, "cannot bind");
  return *this;
}

bool SqliteStatement::step() {
  switch (sqlite3_step(stmt_)) {
  case SQLITE_ROW:
    return true;
  case SQLITE_DONE:
    return false;
  default:
    // sqlite3_sql gives the text with its placeholders, so bound values stay out of the error.
    fail(db_, std::string("statement failed (") + sqlite3_sql(stmt_) + ")");
  }
}

void SqliteStatement::reset() {
  sqlite3_reset(stmt_);
  // sqlite3_reset keeps the bindings; clearing them makes a parameter not bound again NULL instead
  // of the last run's value.
  sqlite3_clear_bindings(stmt_);
}

bool SqliteStatement::is_null(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::int_at(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string SqliteStatement::text_at(int column) const {
  const auto *p = sqlite3_column_text(stmt_, column);
  // NULL reads as an empty string; is_null() tells the two apart.
  if (!p) return {};
  return std::string(reinterpret_cast<const char *>(p),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

SqliteDb::SqliteDb(const std::filesystem::path &file) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    std::string message = "cannot open " + file.string();
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    // A failed open can still leave a handle, and the destructor does not run after a throwing
    // constructor. The reason is copied first because closing frees its text.
    sqlite3_close(db_);
    throw StorageError(message + ": " + reason);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

SqliteDb::~SqliteDb() {
  // sqlite3_close refuses while a statement is unfinalized, so statements must be destroyed first.
  sqlite3_close(db_);
}

void SqliteDb::exec(const std::string &sql) {
  char *message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string reason = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw StorageError("statement failed: " + reason + " (" + sql.substr(0, 40) + ")");
  }
}

void SqliteDb::enable_wal() {
  // Switching the journal mode needs an exclusive lock and SQLite answers SQLITE_BUSY
  // without calling the busy handler, so a service opening a fresh file while another
  // one does must retry by itself.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  while (true) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &st, nullptr) != SQLITE_OK)
      fail(db_, "cannot prepare statement");
    const int rc = sqlite3_step(st);
    std::string mode;
    if (rc == SQLITE_ROW && sqlite3_column_text(st, 0))
      mode = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (rc == SQLITE_ROW && mode == "wal") return;
    // Extended codes carry the primary one in the low byte: 261 & 0xff is 5, SQLITE_BUSY. A row
    // naming another mode is no busy answer, so it fails at once.
    if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline)
      throw StorageError(
          "cannot switch the database to WAL mode: " +
          (rc == SQLITE_ROW ? "journal mode " + mode : std::string(sqlite3_errmsg(db_))));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int SqliteDb::user_version() {
  auto st = prepare("PRAGMA user_version");
  return st.step() ? static_cast<int>(st.int_at(0)) : 0;
}

void SqliteDb::set_user_version(int version) {
  exec("PRAGMA user_version = " + std::to_string(version));
}

SqliteTransaction::SqliteTransaction(SqliteDb &db) : db_(db) {
  db_.exec("BEGIN IMMEDIATE");
}

SqliteTransaction::~SqliteTransaction() {
  if (done_) return;
  try {
    db_.exec("ROLLBACK");
  } catch (const StorageError &) {
    // The connection already rolled back (SQLite does on some errors); nothing to undo.
  }
}

void SqliteTransaction::commit() {
  db_.exec("COMMIT");
  // Set only after COMMIT succeeds; if it throws, the destructor still rolls back.
  done_ = true;
}

} // namespace cvn::service
