#include "service/migrations.h"
#include "service/sqlite_db.h"
#include "service/storage.h"

#include <mutex>
#include <system_error>

namespace cvn::service {
namespace {

// The SQLite implementation: one connection, used under a mutex. Requests touch only
// a few small rows, so serialising them costs less than a pool of connections would.
class SqliteStorage final : public Storage {
public:
  explicit SqliteStorage(const std::filesystem::path &file) : db_(file) {
    db_.exec("PRAGMA foreign_keys = ON");
    db_.enable_wal();
    migrate(db_);
  }

  int schema_version() override {
    std::lock_guard lock(mutex_);
    return db_.user_version();
  }

  std::optional<Agreement> latest_agreement() override {
    std::lock_guard lock(mutex_);
    auto st = db_.prepare("SELECT version, body FROM agreement ORDER BY version DESC LIMIT 1");
    if (!st.step()) return std::nullopt;
    return Agreement{static_cast<int>(st.int_at(0)), st.text_at(1)};
  }

  int publish_agreement(const std::string &text, std::optional<int> version) override {
    std::lock_guard lock(mutex_);
    SqliteTransaction tx(db_);
    auto newest = db_.prepare("SELECT coalesce(max(version), 0) FROM agreement");
    newest.step();
    const int highest = static_cast<int>(newest.int_at(0));
    const int chosen = version.value_or(highest + 1);
    if (chosen <= highest)
      throw StorageError("agreement version " + std::to_string(chosen) +
                         " is not above the published version " + std::to_string(highest));
    db_.prepare("INSERT INTO agreement (version, body) VALUES (?1, ?2)")
        .bind(1, std::int64_t{chosen})
        .bind(2, text)
        .run();
    tx.commit();
    return chosen;
  }

  std::vector<SecurityQuestion> security_questions() override {
    std::lock_guard lock(mutex_);
    auto st = db_.prepare("SELECT question_id, question FROM security_question "
                          "WHERE retired = 0 ORDER BY question_id");
    std::vector<SecurityQuestion> out;
    while (st.step())
      out.push_back({static_cast<int>(st.int_at(0)), st.text_at(1)});
    return out;
  }

private:
  std::mutex mutex_;
  SqliteDb db_;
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
