// The small driver interface the storage's SQL runs on. The SQL is written once, in the
// subset both engines run, with $1, $2... placeholders; each engine's driver keeps its
// differences to itself: connecting, binding, transactions, blobs, the schema version
// record, the migration lock and the mapping of errors.
#pragma once

#include "service/storage/errors.h"
#include "service/storage/images.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace cvn::service::sql {

struct Null {};
// A value bound to a placeholder. Text is UTF-8; Bytes go in as a blob (bytea).
using Value = std::variant<Null, std::int64_t, double, std::string, Bytes>;

// One result row; cells are the engine's text (or, for blobs, raw bytes), or nothing
// for NULL. The typed readers throw StorageError for a NULL or a malformed cell.
class Row {
public:
  explicit Row(std::vector<std::optional<std::string>> cells) : cells_(std::move(cells)) {}

  std::size_t size() const { return cells_.size(); }
  bool is_null(std::size_t column) const { return !cells_.at(column); }
  const std::string &text(std::size_t column) const;
  std::int64_t integer(std::size_t column) const;
  double real(std::size_t column) const;
  Bytes bytes(std::size_t column) const;

private:
  std::vector<std::optional<std::string>> cells_;
};

using Rows = std::vector<Row>;

// One open connection. Not thread-safe: one user at a time.
class Connection {
public:
  virtual ~Connection() = default;

  virtual const char *engine() const = 0;

  // Runs one statement with its values bound to $1, $2... and returns its rows.
  // Throws StorageConflict for a uniqueness violation, StorageError otherwise.
  virtual Rows query(std::string_view statement, std::span<const Value> values) = 0;
  template <class... Args> Rows query(std::string_view statement, Args &&...args) {
    const Value values[] = {Value(Null{}), to_value(std::forward<Args>(args))...};
    return query(statement, std::span<const Value>(values).subspan(1));
  }
  // The first row, or nothing.
  template <class... Args>
  std::optional<Row> query_one(std::string_view statement, Args &&...args) {
    Rows rows = query(statement, std::forward<Args>(args)...);
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
  }

  // Runs schema statements (several, separated by semicolons, no values). The tokens
  // {id} (an integer key the database numbers), {blob} and {now} (the current UTC
  // time as ISO 8601 text, for a column default) become the engine's spelling.
  virtual void execute_schema(std::string_view statements) = 0;

  // Transactions. begin() takes the write lock at once on engines that have one, so
  // writers queue instead of failing at their first write; a read-only transaction
  // takes none.
  virtual void begin(bool read_only) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  // False once the connection is unusable (the server went away); it is then dropped.
  virtual bool healthy() const = 0;

  // Inside a write transaction: waits until no other process is migrating this
  // database, and holds that lock until the transaction ends.
  virtual void lock_for_migration() = 0;
  // The schema version record; read and written inside the migration's transaction.
  virtual int schema_version() = 0;
  virtual void set_schema_version(int version) = 0;

private:
  template <class T> static Value to_value(T &&v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>)
      return std::int64_t{v ? 1 : 0};
    else if constexpr (std::is_integral_v<D>)
      return static_cast<std::int64_t>(v);
    else if constexpr (std::is_floating_point_v<D>)
      return static_cast<double>(v);
    else if constexpr (std::is_convertible_v<const D &, std::string_view>)
      return std::string(std::string_view(v));
    else
      return Value(std::forward<T>(v));
  }
};

// The SQLite driver: one database file, in WAL mode.
std::unique_ptr<Connection> open_sqlite(const std::filesystem::path &file);
// The PostgreSQL driver, through libpq.
std::unique_ptr<Connection> open_postgresql(const std::string &url);

// A transaction that rolls back unless committed.
class Transaction {
public:
  Transaction(Connection &c, bool read_only) : c_(c) { c_.begin(read_only); }
  ~Transaction() {
    if (!done_) try {
        c_.rollback();
      } catch (const StorageError &) {
        // The connection already ended the transaction (or is gone); nothing to undo.
      }
  }
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;
  void commit() {
    c_.commit();
    done_ = true;
  }

private:
  Connection &c_;
  bool done_ = false;
};

// The first words of a statement, for error messages; never its values.
std::string statement_head(std::string_view statement);

// A schema token ("{id}") and how one engine spells it.
using Spelling = std::pair<std::string_view, std::string_view>;
// The statements with every token replaced by the engine's spelling.
std::string spell_tokens(std::string_view statements, std::span<const Spelling> spellings);

} // namespace cvn::service::sql
