// The service's persistent data: one interface per area, reached through units of work
// so that what must change together commits together. The same code runs on SQLite
// (embedded, one file in the data directory) and on PostgreSQL (several service
// processes on one database).
#pragma once

#include "service/storage/accounts.h"
#include "service/storage/errors.h"
#include "service/storage/exam_data.h"
#include "service/storage/examiners.h"
#include "service/storage/images.h"
#include "service/storage/letters.h"
#include "service/storage/outbox.h"
#include "service/storage/reference.h"
#include "service/storage/shares.h"
#include "service/storage/web_sessions.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace cvn::service {

// Every area, all inside one open transaction. Only valid inside the work function
// that received it.
class UnitOfWork {
public:
  virtual ~UnitOfWork() = default;

  virtual ReferenceStore &reference() = 0;
  virtual AccountStore &accounts() = 0;
  virtual SessionStore &sessions() = 0;
  virtual ReactivationStore &reactivations() = 0;
  virtual CodeStore &codes() = 0;
  virtual SecurityAnswerStore &security_answers() = 0;
  virtual ExamDataStore &exam_data() = 0;
  virtual PurchaseStore &purchases() = 0;
  virtual ShareStore &shares() = 0;
  virtual ExaminerStore &examiners() = 0;
  virtual ImageStore &images() = 0;
  virtual OutboxStore &outbox() = 0;
  virtual WebSessionStore &web_sessions() = 0;
  virtual ClearanceLetterStore &letters() = 0;
};

// The data of one service. Thread-safe: each unit of work gets a connection of its own
// (or, on SQLite, the one connection in turn).
class Storage {
public:
  enum class Access { ReadWrite, ReadOnly };

  virtual ~Storage() = default;

  // "sqlite" or "postgresql".
  virtual const char *engine() const = 0;
  // The schema version the data is at (after migrations).
  virtual int schema_version() = 0;

  // Runs `work(UnitOfWork &)` in one transaction and returns what it returns. The
  // transaction commits when `work` returns and rolls back when it throws (the
  // exception goes on to the caller). Units of work do not nest.
  template <class Work> auto transaction(Work &&work) {
    return run_returning(Access::ReadWrite, std::forward<Work>(work));
  }
  // The same for work that only reads: it takes no write lock.
  template <class Work> auto read(Work &&work) {
    return run_returning(Access::ReadOnly, std::forward<Work>(work));
  }

  // Called, on the committing thread, after each unit of work that queued an e-mail
  // has committed: whatever sends mail learns of it whichever operation queued it. It
  // must be quick and must not open a unit of work itself. Replaces any earlier listener;
  // an empty one removes it.
  virtual void on_mail_queued(std::function<void()> listener) = 0;

protected:
  virtual void run(Access access, const std::function<void(UnitOfWork &)> &work) = 0;

private:
  template <class Work> auto run_returning(Access access, Work &&work) {
    using Result = std::invoke_result_t<Work &, UnitOfWork &>;
    if constexpr (std::is_void_v<Result>) {
      run(access, [&](UnitOfWork &uow) { work(uow); });
    } else {
      std::optional<Result> result;
      run(access, [&](UnitOfWork &uow) { result.emplace(work(uow)); });
      return std::move(*result);
    }
  }
};

// Where the data lives: a PostgreSQL connection URL ("postgresql://..." or
// "postgres://...") when `database_url` is set, otherwise SQLite in `data_dir`.
struct StorageConfig {
  std::filesystem::path data_dir = "var/service";
  std::string database_url;
};

inline constexpr const char *kDatabaseUrlEnv = "CORVANE_DATABASE_URL";

// The SQLite database file inside a data directory.
std::filesystem::path database_path(const std::filesystem::path &data_dir);

// True for a URL that names a PostgreSQL database.
bool is_postgresql_url(std::string_view url);

// The URL with any password replaced by "***" (in the user part and in a
// "password=" parameter), fit for a log line.
std::string mask_database_url(std::string_view url);

// Opens and migrates the data. For SQLite the directory and database are made when
// missing. Throws StorageError, also for data written by a newer service.
std::unique_ptr<Storage> open_storage(const StorageConfig &config);
inline std::unique_ptr<Storage> open_storage(const std::filesystem::path &data_dir) {
  return open_storage(StorageConfig{data_dir, {}});
}

} // namespace cvn::service
