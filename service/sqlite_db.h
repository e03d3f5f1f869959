// A thin RAII layer over the SQLite C API, used by the storage and its migrations.
#pragma once

#include "service/storage.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace cvn::service {

// One prepared statement; columns and parameters are numbered as SQLite numbers them.
class SqliteStatement {
public:
  SqliteStatement(sqlite3 *db, std::string_view sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement &) = delete;
  SqliteStatement &operator=(const SqliteStatement &) = delete;

  SqliteStatement &bind(int index, std::int64_t value);
  SqliteStatement &bind(int index, std::string_view text);
  // True while a row is available; false once the statement is done.
  bool step();
  void run() {
    while (step()) {
    }
  }
  // Ends the current run (releasing its read snapshot) so the statement can run again.
  void reset();

  bool is_null(int column) const;
  std::int64_t int_at(int column) const;
  std::string text_at(int column) const;

private:
  sqlite3 *db_;
  sqlite3_stmt *stmt_ = nullptr;
};

// One open database connection. Not thread-safe; callers serialise access.
class SqliteDb {
public:
  explicit SqliteDb(const std::filesystem::path &file);
  ~SqliteDb();
  SqliteDb(const SqliteDb &) = delete;
  SqliteDb &operator=(const SqliteDb &) = delete;

  // Runs one or more statements that return no rows of interest.
  void exec(const std::string &sql);
  SqliteStatement prepare(std::string_view sql) { return SqliteStatement(db_, sql); }

  // Puts the database in WAL mode (kept in the file), waiting out other openers.
  void enable_wal();

  int user_version();
  void set_user_version(int version);

private:
  sqlite3 *db_ = nullptr;
};

// A write transaction taken with BEGIN IMMEDIATE (so concurrent writers queue on the
// busy timeout instead of failing at their first write); rolled back unless committed.
class SqliteTransaction {
public:
  explicit SqliteTransaction(SqliteDb &db);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction &) = delete;
  SqliteTransaction &operator=(const SqliteTransaction &) = delete;
  void commit();

private:
  SqliteDb &db_;
  bool done_ = false;
};

} // namespace cvn::service
