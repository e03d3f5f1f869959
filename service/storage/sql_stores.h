// The area stores, written once in SQL that both engines run. Each works on the
// connection of the unit of work that holds it.
#pragma once

#include "service/storage.h"
#include "service/storage/sql.h"

namespace cvn::service::sql {

class SqlReference final : public ReferenceStore {
public:
  explicit SqlReference(Connection &c) : c_(c) {}
  std::optional<Agreement> latest_agreement() override;
  int publish_agreement(const std::string &text, std::optional<int> version) override;
  std::vector<SecurityQuestion> security_questions() override;

private:
  Connection &c_;
};

class SqlAccounts final : public AccountStore {
public:
  explicit SqlAccounts(Connection &c) : c_(c) {}
  std::optional<UserId> create(const NewAccount &account) override;
  std::optional<Account> find(UserId id) override;
  std::optional<Account> find_by_email(const std::string &email) override;
  bool mark_email_verified(UserId id) override;
  bool set_password_hash(UserId id, const std::string &password_hash,
                         UnixSeconds changed_at) override;
  int count_failed_login(UserId id) override;
  void clear_failed_logins(UserId id) override;
  bool set_plus_member(UserId id, bool member) override;
  std::vector<Account> list() override;

private:
  Connection &c_;
};

class SqlSecurityAnswers final : public SecurityAnswerStore {
public:
  explicit SqlSecurityAnswers(Connection &c) : c_(c) {}
  void replace(UserId user, const std::vector<SecurityAnswer> &answers) override;
  std::vector<SecurityAnswer> list(UserId user) override;

private:
  Connection &c_;
};

class SqlSessions final : public SessionStore {
public:
  explicit SqlSessions(Connection &c) : c_(c) {}
  void start(UserId user, const std::string &device_id, UnixSeconds now) override;
  bool touch(UserId user, const std::string &device_id, UnixSeconds now) override;
  std::optional<Session> find(UserId user, const std::string &device_id) override;
  bool end(UserId user, const std::string &device_id) override;
  void end_all(UserId user) override;

private:
  Connection &c_;
};

class SqlReactivations final : public ReactivationStore {
public:
  explicit SqlReactivations(Connection &c) : c_(c) {}
  void open(UserId user, const std::string &device_id, UnixSeconds expires_at) override;
  std::optional<Reactivation> find(UserId user, const std::string &device_id) override;
  void mark_code_verified(UserId user, const std::string &device_id) override;
  int count_try(UserId user, const std::string &device_id) override;
  void close_all(UserId user) override;

private:
  Connection &c_;
};

class SqlCodes final : public CodeStore {
public:
  explicit SqlCodes(Connection &c) : c_(c) {}
  void put(UserId user, const std::string &code, UnixSeconds expires_at) override;
  std::optional<VerificationCode> find(UserId user) override;
  int count_try(UserId user) override;
  void remove(UserId user) override;

private:
  Connection &c_;
};

class SqlExamData final : public ExamDataStore {
public:
  explicit SqlExamData(Connection &c) : c_(c) {}
  void save_fields(UserId user, const RecordFields &fields, const ChangeSource &source) override;
  RecordFields load_fields(UserId user) override;
  std::vector<FieldChange> history(UserId user) override;
  RecordFields fields_at(UserId user, UnixSeconds at) override;

private:
  Connection &c_;
};

class SqlPurchases final : public PurchaseStore {
public:
  explicit SqlPurchases(Connection &c) : c_(c) {}
  bool record(const Purchase &purchase) override;
  std::vector<Purchase> of_user(UserId user) override;

private:
  Connection &c_;
};

class SqlClearanceLetters final : public ClearanceLetterStore {
public:
  explicit SqlClearanceLetters(Connection &c) : c_(c) {}
  std::vector<ClearanceLetter> in_category(int category_id) override;
  std::optional<ClearanceLetter> by_store_product(const std::string &store_product_id) override;
  std::vector<ClearanceLetter> sold_in_store() override;

private:
  Connection &c_;
};

class SqlShares final : public ShareStore {
public:
  explicit SqlShares(Connection &c) : c_(c) {}
  bool put(const AccessCode &code) override;
  std::optional<AccessCode> find(const std::string &code_hash) override;
  bool use(const std::string &code_hash, UnixSeconds now) override;
  int count_issued(UserId user, UnixSeconds since) override;
  void forget_before(UnixSeconds before) override;
  void set_ssn_digest(UserId user, const std::string &digest, UnixSeconds at) override;
  std::optional<std::string> ssn_digest(UserId user) override;
  std::optional<std::string> hold_ssn_digest(UserId user) override;
  void count_wrong_try(UserId user, UnixSeconds at) override;
  int wrong_tries(UserId user, UnixSeconds since) override;

private:
  Connection &c_;
};

class SqlExaminers final : public ExaminerStore {
public:
  explicit SqlExaminers(Connection &c) : c_(c) {}
  std::int64_t add(const Examiner &examiner) override;
  std::vector<Examiner> in_box(const BoundingBox &box, int limit) override;
  std::vector<ExaminerPosition> positions_in_box(const BoundingBox &box, int limit) override;
  std::vector<Examiner> by_ids(std::span<const std::int64_t> ids) override;

private:
  Connection &c_;
};

class SqlImages final : public ImageStore {
public:
  explicit SqlImages(Connection &c) : c_(c) {}
  void put(UserId user, const std::string &name, const Bytes &bytes, UnixSeconds at) override;
  std::optional<Bytes> get(UserId user, const std::string &name) override;
  std::optional<UnixSeconds> stored_at(UserId user, const std::string &name) override;

private:
  Connection &c_;
};

class SqlWebSessions final : public WebSessionStore {
public:
  explicit SqlWebSessions(Connection &c) : c_(c) {}
  void start(const std::string &token_hash, UserId user, UnixSeconds now) override;
  std::optional<WebSession> find(const std::string &token_hash) override;
  bool touch(const std::string &token_hash, UnixSeconds now) override;
  bool end(const std::string &token_hash) override;
  void end_all(UserId user) override;
  int end_stale(UnixSeconds last_seen_before, UnixSeconds created_before) override;

private:
  Connection &c_;
};

class SqlOutbox final : public OutboxStore {
public:
  explicit SqlOutbox(Connection &c) : c_(c) {}
  std::int64_t enqueue(const OutgoingEmail &email) override;
  std::vector<QueuedEmail> pending() override;
  bool mark_sent(std::int64_t id, UnixSeconds at) override;
  int count_to(const std::string &address, UnixSeconds since) override;
  int count_to(const std::string &address, UnixSeconds since, const std::string &purpose) override;
  std::vector<RelayClaim> claim_for_relay(UnixSeconds now, UnixSeconds lease_until,
                                          int limit) override;
  bool mark_relayed(std::int64_t id, UnixSeconds at) override;
  void record_relay_failure(std::int64_t id, const std::string &reason,
                            std::optional<UnixSeconds> retry_at, UnixSeconds now) override;
  void release_relay_claim(std::int64_t id, UnixSeconds at) override;
  std::optional<UnixSeconds> next_relay_due() override;
  std::vector<OutboxEntry> list(int limit) override;

  // Whether this unit of work queued a message (for the storage's mail listener).
  bool queued() const { return queued_; }

private:
  Connection &c_;
  bool queued_ = false;
};

} // namespace cvn::service::sql
