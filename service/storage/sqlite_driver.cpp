// The SQLite driver: placeholders are SQLite's own "$N" parameters, transactions take
// the write lock at BEGIN, and the schema version is the file's user_version.
#include "service/storage/sql.h"

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <chrono>
#include <map>
#include <thread>

namespace cvn::service::sql {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// How this engine spells the schema's tokens.
constexpr std::array<Spelling, 3> kSpellings = {{
    {"{id}", "INTEGER PRIMARY KEY"},
    {"{blob}", "BLOB"},
    {"{now}", "(strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))"},
}};

std::string replace_tokens(std::string_view statements) {
  return spell_tokens(statements, kSpellings);
}

class SqliteConnection final : public Connection {
public:
  using Connection::query;

  explicit SqliteConnection(const std::filesystem::path &file) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      throw StorageError("cannot open " + file.string() + ": " + reason);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    try {
      exec("PRAGMA foreign_keys = ON");
      enable_wal();
    } catch (...) {
      sqlite3_close(db_);
      throw;
    }
  }

  ~SqliteConnection() override {
    for (auto &[text, st] : statements_)
      sqlite3_finalize(st);
    sqlite3_close(db_);
  }

  const char *engine() const override { return "sqlite"; }

  Rows query(std::string_view statement, std::span<const Value> values) override {
    sqlite3_stmt *st = prepared(statement);
    // Resets the statement however the run ends: one left mid-run would hold its read
    // snapshot open, hiding later writes and blocking WAL checkpoints.
    struct Reset {
      sqlite3_stmt *st;
      ~Reset() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
      }
    } reset{st};
    bind(st, statement, values);
    Rows rows;
    while (true) {
      const int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) return rows;
      if (rc != SQLITE_ROW) fail(rc, "statement failed (" + statement_head(statement) + ")");
      const int n = sqlite3_column_count(st);
      std::vector<std::optional<std::string>> cells(static_cast<std::size_t>(n));
      for (int c = 0; c < n; ++c)
        cells[static_cast<std::size_t>(c)] = cell(st, c);
      rows.emplace_back(std::move(cells));
    }
  }

  void execute_schema(std::string_view statements) override { exec(replace_tokens(statements)); }

  void begin(bool read_only) override { exec(read_only ? "BEGIN" : "BEGIN IMMEDIATE"); }
  void commit() override { exec("COMMIT"); }
  void rollback() override { exec("ROLLBACK"); }
  bool healthy() const override { return true; }

  // BEGIN IMMEDIATE already holds the file's write lock for the whole transaction.
  void lock_for_migration() override {}

  int schema_version() override {
    return static_cast<int>(query_one("PRAGMA user_version")->integer(0));
  }
  void set_schema_version(int version) override {
    // A PRAGMA takes no bound values; the number is the migration's own.
    exec("PRAGMA user_version = " + std::to_string(version));
  }

private:
  [[noreturn]] void fail(int rc, const std::string &what) {
    const std::string message = what + ": " + sqlite3_errmsg(db_);
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
      throw StorageConflict(message);
    throw StorageError(message);
  }

  void exec(const std::string &sql) {
    char *message = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      std::string reason = message ? message : sqlite3_errmsg(db_);
      sqlite3_free(message);
      throw StorageError("statement failed: " + reason + " (" + statement_head(sql) + ")");
    }
  }

  sqlite3_stmt *prepared(std::string_view statement) {
    auto it = statements_.find(statement);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db_, statement.data(), static_cast<int>(statement.size()), &st,
                           nullptr) != SQLITE_OK)
      fail(sqlite3_errcode(db_), "cannot prepare statement (" + statement_head(statement) + ")");
    return statements_.emplace(std::string(statement), st).first->second;
  }

  void bind(sqlite3_stmt *st, std::string_view statement, std::span<const Value> values) {
    if (static_cast<std::size_t>(sqlite3_bind_parameter_count(st)) != values.size())
      throw StorageError("statement takes " + std::to_string(sqlite3_bind_parameter_count(st)) +
                         " values, given " + std::to_string(values.size()) + " (" +
                         statement_head(statement) + ")");
    for (std::size_t i = 0; i < values.size(); ++i) {
      const std::string name = "$" + std::to_string(i + 1);
      const int index = sqlite3_bind_parameter_index(st, name.c_str());
      if (index == 0)
        throw StorageError("statement has no " + name + " (" + statement_head(statement) + ")");
      const Value &v = values[i];
      int rc = SQLITE_OK;
      if (std::holds_alternative<Null>(v))
        rc = sqlite3_bind_null(st, index);
      else if (auto *n = std::get_if<std::int64_t>(&v))
        rc = sqlite3_bind_int64(st, index, *n);
      else if (auto *d = std::get_if<double>(&v))
        rc = sqlite3_bind_double(st, index, *d);
      else if (auto *t = std::get_if<std::string>(&v))
        rc = sqlite3_bind_text64(st, index, t->data(), t->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      else if (auto *b = std::get_if<Bytes>(&v))
        // An empty blob still needs a pointer, or SQLite binds NULL.
        rc = b->empty() ? sqlite3_bind_zeroblob(st, index, 0)
                        : sqlite3_bind_blob64(st, index, b->data(), b->size(), SQLITE_TRANSIENT);
      if (rc != SQLITE_OK) fail(rc, "cannot bind " + name);
    }
  }

  static std::optional<std::string> cell(sqlite3_stmt *st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT: {
      char buf[32];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(st, c));
      return std::string(buf, end);
    }
    case SQLITE_BLOB: {
      const auto *p = static_cast<const char *>(sqlite3_column_blob(st, c));
      return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
    }
    default: {
      const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
      return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
    }
    }
  }

  void enable_wal() {
    // Switching the journal mode needs an exclusive lock and SQLite answers SQLITE_BUSY
    // without calling the busy handler, so a service opening a fresh file while another
    // one does must retry by itself.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    while (true) {
      sqlite3_stmt *st = nullptr;
      if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode = WAL", -1, &st, nullptr) != SQLITE_OK)
        fail(sqlite3_errcode(db_), "cannot prepare statement");
      const int rc = sqlite3_step(st);
      std::string mode;
      if (rc == SQLITE_ROW && sqlite3_column_text(st, 0))
        mode = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
      sqlite3_finalize(st);
      if (rc == SQLITE_ROW && mode == "wal") return;
      if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() > deadline)
        throw StorageError(
            "cannot switch the database to WAL mode: " +
            (rc == SQLITE_ROW ? "journal mode " + mode : std::string(sqlite3_errmsg(db_))));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  sqlite3 *db_ = nullptr;
  std::map<std::string, sqlite3_stmt *, std::less<>> statements_;
};

} // namespace

std::unique_ptr<Connection> open_sqlite(const std::filesystem::path &file) {
  return std::make_unique<SqliteConnection>(file);
}

} // namespace cvn::service::sql
