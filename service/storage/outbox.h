// E-mails the service sends, kept as rows until they are delivered.
#pragma once

#include "service/storage/accounts.h"
#include "service/storage/images.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cvn::service {

// A file sent with a message (a clearance letter's PDF).
struct EmailAttachment {
  std::string filename; // the service's own name: letters, digits, '.', '-', '_'
  std::string content_type;
  Bytes bytes;
};

struct OutgoingEmail {
  std::string to;
  std::string subject;
  std::string body;
  UnixSeconds queued_at = 0;
  std::optional<EmailAttachment> attachment{};
  // What the message is for, so caps count only their own kind (kPurposeCode, ...).
  std::string purpose{};
};

// The purposes the caps count.
inline constexpr const char *kPurposeCode = "code";
inline constexpr const char *kPurposeLetter = "letter";
inline constexpr const char *kPurposeFormLink = "form_link";

struct QueuedEmail {
  std::int64_t id = 0;
  OutgoingEmail email;
};

// Where a message stands with the SMTP relay.
struct RelayStatus {
  int attempts = 0;        // tries that ended, accepted or not
  UnixSeconds next_at = 0; // due for the relay from then (or claimed until then)
  std::optional<UnixSeconds> relayed_at;
  // Refused for good, or given up on after too many tries; kept for the operator.
  std::optional<UnixSeconds> failed_at;
  std::string last_error; // short: the reply or the reason, never the message
};

// A message claimed by one relay, with the tries it has had.
struct RelayClaim {
  QueuedEmail message;
  int attempts = 0;
};

// One row of the outbox as an operator sees it: everything but the body.
struct OutboxEntry {
  std::int64_t id = 0;
  std::string to;
  std::string subject;
  UnixSeconds queued_at = 0;
  std::optional<UnixSeconds> written_at; // into the Maildir
  RelayStatus relay;
};

class OutboxStore {
public:
  virtual ~OutboxStore() = default;

  // Queues a message and returns its id; ids grow in queueing order.
  virtual std::int64_t enqueue(const OutgoingEmail &email) = 0;
  // The messages not yet delivered, oldest first.
  virtual std::vector<QueuedEmail> pending() = 0;
  // False when the id is unknown or already delivered.
  virtual bool mark_sent(std::int64_t id, UnixSeconds at) = 0;
  // How many messages were queued for `address` (exactly as written) after `since`.
  virtual int count_to(const std::string &address, UnixSeconds since) = 0;
  // The same, counting only the messages of one purpose.
  virtual int count_to(const std::string &address, UnixSeconds since,
                       const std::string &purpose) = 0;

  // The SMTP relay's side of the outbox, apart from the Maildir's: a message is due while
  // it is neither relayed nor failed and its next_at has come.
  //
  // Claims up to `limit` messages due at `now`, oldest first, and makes them due again
  // only at `lease_until`, so no other relay on this database takes them meanwhile
  // (and, should this one stop mid-send, another takes them after the lease).
  virtual std::vector<RelayClaim> claim_for_relay(UnixSeconds now, UnixSeconds lease_until,
                                                  int limit) = 0;
  // The server accepted the message. False when it was already relayed or failed.
  virtual bool mark_relayed(std::int64_t id, UnixSeconds at) = 0;
  // A try that failed, counted, with a short reason: due again at `retry_at`, or, with
  // no `retry_at`, failed for good at `now`.
  virtual void record_relay_failure(std::int64_t id, const std::string &reason,
                                    std::optional<UnixSeconds> retry_at, UnixSeconds now) = 0;
  // A try cut short (the relay stopping): due again at `at`, not counted.
  virtual void release_relay_claim(std::int64_t id, UnixSeconds at) = 0;
  // When the next message is due for the relay (a claimed one at its lease's end); nothing
  // when every message is relayed or failed.
  virtual std::optional<UnixSeconds> next_relay_due() = 0;
  // The newest `limit` messages, newest first.
  virtual std::vector<OutboxEntry> list(int limit) = 0;
};

} // namespace cvn::service
