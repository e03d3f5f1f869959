#include "service/migrations.h"
#include "service/sqlite_db.h"
#include "service/storage.h"

#include <mutex>
#include <system_error>

namespace cvn::service {
namespace {

// A connection with the service's settings, migrated to the current schema.
struct MigratedDb {
  explicit MigratedDb(const std::filesystem::path &file) : db(file) {
    db.exec("PRAGMA foreign_keys = ON");
    db.enable_wal();
    migrate(db);
  }
  SqliteDb db;
};

// Resets a kept statement however its run ends: a statement left mid-run would hold
// its read snapshot open, hiding later writes and blocking WAL checkpoints.
class Run {
public:
  explicit Run(SqliteStatement &st) : st_(st) {}
  ~Run() { st_.reset(); }
  Run(const Run &) = delete;
  Run &operator=(const Run &) = delete;

private:
  SqliteStatement &st_;
};

// The SQLite implementation: one connection, used under a mutex. Requests touch only
// a few small rows, so serialising them costs less than a pool of connections would.
class SqliteStorage final : public Storage {
public:
  explicit SqliteStorage(const std::filesystem::path &file) : conn_(file) {}

  int schema_version() override {
    std::lock_guard lock(mutex_);
    return db().user_version();
  }

  std::optional<Agreement> latest_agreement() override {
    std::lock_guard lock(mutex_);
    Run run(latest_);
    if (!latest_.step()) return std::nullopt;
    return Agreement{static_cast<int>(latest_.int_at(0)), latest_.text_at(1)};
  }

  int publish_agreement(const std::string &text, std::optional<int> version) override {
    std::lock_guard lock(mutex_);
    SqliteTransaction tx(db());
    int highest = 0;
    {
      auto newest = db().prepare("SELECT coalesce(max(version), 0) FROM agreement");
      newest.step();
      highest = static_cast<int>(newest.int_at(0));
    }
    const int chosen = version.value_or(highest + 1);
    if (chosen <= highest)
      throw StorageError("agreement version " + std::to_string(chosen) +
                         " is not above the published version " + std::to_string(highest));
    db().prepare("INSERT INTO agreement (version, body) VALUES (?1, ?2)")
        .bind(1, std::int64_t{chosen})
        .bind(2, text)
        .run();
    tx.commit();
    return chosen;
  }

  std::vector<SecurityQuestion> security_questions() override {
    std::lock_guard lock(mutex_);
    Run run(questions_);
    std::vector<SecurityQuestion> out;
    while (questions_.step())
      out.push_back({static_cast<int>(questions_.int_at(0)), questions_.text_at(1)});
    return out;
  }

private:
  SqliteDb &db() { return conn_.db; }

  std::mutex mutex_;
  MigratedDb conn_; // first: migrated before, and closed after, the statements below
  // The statements every request runs are prepared once.
  SqliteStatement latest_{
      conn_.db.prepare("SELECT version, body FROM agreement ORDER BY version DESC LIMIT 1")};
  SqliteStatement questions_{
      conn_.db.prepare("SELECT question_id, question FROM security_question WHERE retired = 0 "
                       "ORDER BY question_id")};
};

} // namespace

std::filesystem::path database_path(const std::filesystem::path &data_dir) {
  return data_dir / "corvane.sqlite3";
}

std::unique_ptr<Storage> open_storage(const std::filesystem::path &data_dir) {
  std::error_code ec;
  // A directory made here is private to the service's user: it will hold account data.
  if (std::filesystem::create_directories(data_dir, ec))
    std::filesystem::permissions(data_dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
  if (ec)
    throw StorageError("cannot create data directory " + data_dir.string() + ": " + ec.message());
  return std::make_unique<SqliteStorage>(database_path(data_dir));
}

} // namespace cvn::service
