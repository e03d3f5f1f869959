// Storage on either engine: a small pool of connections, and the unit of work that
// binds every area store to one connection inside one transaction.
#include "service/migrations.h"
#include "service/storage.h"
#include "service/storage/sql_stores.h"

#include <condition_variable>
#include <mutex>
#include <system_error>

namespace cvn::service {
namespace {

// Connections to one database, opened on demand up to a limit and kept for reuse. A
// unit of work holds one for its whole transaction.
class ConnectionPool {
public:
  using Factory = std::function<std::unique_ptr<sql::Connection>()>;

  ConnectionPool(Factory factory, std::size_t limit, std::unique_ptr<sql::Connection> first)
      : factory_(std::move(factory)), limit_(limit) {
    idle_.push_back(std::move(first));
    open_ = 1;
  }

  class Lease {
  public:
    Lease(ConnectionPool &pool, std::unique_ptr<sql::Connection> c)
        : pool_(pool), c_(std::move(c)) {}
    ~Lease() { pool_.give_back(std::move(c_)); }
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;
    sql::Connection &operator*() const { return *c_; }

  private:
    ConnectionPool &pool_;
    std::unique_ptr<sql::Connection> c_;
  };

  Lease acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [&] { return !idle_.empty() || open_ < limit_; });
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
    ++open_;
    lock.unlock();
    try {
      return Lease(*this, factory_());
    } catch (...) {
      give_back(nullptr);
      throw;
    }
  }

private:
  void give_back(std::unique_ptr<sql::Connection> c) {
    {
      std::lock_guard lock(mutex_);
      if (c && c->healthy())
        idle_.push_back(std::move(c));
      else
        --open_; // a broken connection is dropped; the next acquire opens a new one
    }
    available_.notify_one();
  }

  Factory factory_;
  const std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<sql::Connection>> idle_;
  std::size_t open_ = 0;
};

class SqlUnitOfWork final : public UnitOfWork {
public:
  explicit SqlUnitOfWork(sql::Connection &c)
      : reference_(c), accounts_(c), sessions_(c), reactivations_(c), codes_(c),
        security_answers_(c), exam_data_(c), purchases_(c), shares_(c), examiners_(c), images_(c),
        outbox_(c), web_sessions_(c), letters_(c) {}

  ReferenceStore &reference() override { return reference_; }
  AccountStore &accounts() override { return accounts_; }
  SessionStore &sessions() override { return sessions_; }
  ReactivationStore &reactivations() override { return reactivations_; }
  CodeStore &codes() override { return codes_; }
  SecurityAnswerStore &security_answers() override { return security_answers_; }
  ExamDataStore &exam_data() override { return exam_data_; }
  PurchaseStore &purchases() override { return purchases_; }
  ShareStore &shares() override { return shares_; }
  ExaminerStore &examiners() override { return examiners_; }
  ImageStore &images() override { return images_; }
  OutboxStore &outbox() override { return outbox_; }
  WebSessionStore &web_sessions() override { return web_sessions_; }
  ClearanceLetterStore &letters() override { return letters_; }

  bool queued_mail() const { return outbox_.queued(); }

private:
  sql::SqlReference reference_;
  sql::SqlAccounts accounts_;
  sql::SqlSessions sessions_;
  sql::SqlReactivations reactivations_;
  sql::SqlCodes codes_;
  sql::SqlSecurityAnswers security_answers_;
  sql::SqlExamData exam_data_;
  sql::SqlPurchases purchases_;
  sql::SqlShares shares_;
  sql::SqlExaminers examiners_;
  sql::SqlImages images_;
  sql::SqlOutbox outbox_;
  sql::SqlWebSessions web_sessions_;
  sql::SqlClearanceLetters letters_;
};

// A nested unit of work would wait for a connection its own thread holds (SQLite has
// only one), so it is refused instead.
thread_local bool tls_in_unit_of_work = false;

class SqlStorage final : public Storage {
public:
  SqlStorage(ConnectionPool::Factory factory, std::size_t pool_size) {
    auto first = factory();
    migrate(*first);
    engine_ = first->engine();
    pool_.emplace(std::move(factory), pool_size, std::move(first));
  }

  const char *engine() const override { return engine_; }

  int schema_version() override {
    auto lease = pool_->acquire();
    sql::Transaction tx(*lease, true);
    const int version = (*lease).schema_version();
    tx.commit();
    return version;
  }

  void on_mail_queued(std::function<void()> listener) override {
    std::lock_guard lock(listener_mutex_);
    mail_listener_ = std::move(listener);
  }

protected:
  void run(Access access, const std::function<void(UnitOfWork &)> &work) override {
    if (tls_in_unit_of_work) throw StorageError("units of work do not nest");
    struct Mark {
      Mark() { tls_in_unit_of_work = true; }
      ~Mark() { tls_in_unit_of_work = false; }
    } mark;
    bool queued_mail = false;
    // A pooled connection may have lost its server (a restart, a failover) while idle;
    // that shows at BEGIN, before any work ran, so one fresh connection is tried then.
    for (int attempt = 1;; ++attempt) {
      auto lease = pool_->acquire();
      std::optional<sql::Transaction> tx;
      try {
        tx.emplace(*lease, access == Access::ReadOnly);
      } catch (const StorageError &) {
        if ((*lease).healthy() || attempt == 2) throw;
        continue; // the lease drops the broken connection
      }
      SqlUnitOfWork uow(*lease);
      work(uow);
      tx->commit();
      queued_mail = uow.queued_mail();
      break;
    }
    // Told once the connection is back in the pool, so a listener's thread can use it.
    if (queued_mail) tell_mail_listener();
  }

private:
  void tell_mail_listener() {
    std::function<void()> listener;
    {
      std::lock_guard lock(listener_mutex_);
      listener = mail_listener_;
    }
    if (listener) listener();
  }

  std::mutex listener_mutex_;
  std::function<void()> mail_listener_;
  const char *engine_ = "";
  std::optional<ConnectionPool> pool_;
};

// Requests touch only a few small rows, so on SQLite one connection serves them in
// turn (writers serialise on the file anyway). PostgreSQL serves several at once.
constexpr std::size_t kPostgresConnections = 8;

} // namespace

std::filesystem::path database_path(const std::filesystem::path &data_dir) {
  return data_dir / "corvane.sqlite3";
}

bool is_postgresql_url(std::string_view url) {
  return url.starts_with("postgresql://") || url.starts_with("postgres://");
}

std::string mask_database_url(std::string_view url) {
  std::string out(url);
  // The password of the user part: scheme://user:password@host...
  if (const std::size_t scheme = out.find("://"); scheme != std::string::npos) {
    const std::size_t start = scheme + 3;
    const std::size_t end = std::min(out.find_first_of("/?#", start), out.size());
    const std::size_t at = out.rfind('@', end);
    if (at != std::string::npos && at >= start) {
      const std::size_t colon = out.find(':', start);
      if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
  }
  // A password parameter: ...?password=secret&...
  for (std::size_t at = out.find("password="); at != std::string::npos;
       at = out.find("password=", at + 1)) {
    const std::size_t value = at + 9;
    const std::size_t end = std::min(out.find_first_of("& ", value), out.size());
    out.replace(value, end - value, "***");
  }
  return out;
}

std::unique_ptr<Storage> open_storage(const StorageConfig &config) {
  if (!config.database_url.empty()) {
    if (!is_postgresql_url(config.database_url))
      throw StorageError("not a PostgreSQL database URL: " +
                         mask_database_url(config.database_url));
    const std::string url = config.database_url;
    return std::make_unique<SqlStorage>([url] { return sql::open_postgresql(url); },
                                        kPostgresConnections);
  }
  std::error_code ec;
  // A directory made here is private to the service's user: it holds account data.
  if (std::filesystem::create_directories(config.data_dir, ec))
    std::filesystem::permissions(config.data_dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
  if (ec)
    throw StorageError("cannot create data directory " + config.data_dir.string() + ": " +
                       ec.message());
  const auto file = database_path(config.data_dir);
  return std::make_unique<SqlStorage>([file] { return sql::open_sqlite(file); }, 1);
}

} // namespace cvn::service
