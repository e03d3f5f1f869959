/*
 * Stores outgoing messages as rows of outbox_email and tracks each along two independent paths:
 * sent_at for the Maildir, and the relay columns for SMTP. On the relay path, claim_for_relay
 * takes due messages by moving their next_relay_at to the end of the lease; then mark_relayed,
 * record_relay_failure or release_relay_claim settles the try. A set relayed_at or relay_failed_at
 * is final: the relay updates require both to be NULL, so a late report changes nothing.
 */
#include "service/storage/sql_stores.h"

#include <algorithm>

namespace cvn::service::sql {
namespace {

// The columns of a whole message, in the order message_of reads them.
constexpr const char *kMessageColumns = "email_id, recipient, subject, body, queued_at, "
                                        "attachment_name, attachment_type, attachment, purpose";

// The attachment's name alone decides whether there is one, which works because enqueue writes its
// three columns together, all set or all NULL.
QueuedEmail message_of(const Row &row) {
  QueuedEmail m{row.integer(0), {row.text(1), row.text(2), row.text(3), row.integer(4)}};
  if (!row.is_null(5)) m.email.attachment = EmailAttachment{row.text(5), row.text(6), row.bytes(7)};
  m.email.purpose = row.text(8);
  return m;
}

} // namespace

std::int64_t SqlOutbox::enqueue(const OutgoingEmail &e) {
  // Set before the INSERT runs, so it stays true even if the statement throws.
  queued_ = true;
  const Value no_attachment = Null{};
  const auto &a = e.attachment;
  // Both arms of each conditional need one type, hence the explicit Value and the prepared null.
  // The array's order must follow $1 to $8.
  const Value values[] = {e.to,
                          e.subject,
                          e.body,
                          e.queued_at,
                          a ? Value(a->filename) : no_attachment,
                          a ? Value(a->content_type) : no_attachment,
                          a ? Value(a->bytes) : no_attachment,
                          e.purpose};
  return c_
      .query("INSERT INTO outbox_email (recipient, subject, body, queued_at, attachment_name, "
             "attachment_type, attachment, purpose) "
             "VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING email_id",
             std::span<const Value>(values))
      .at(0)
      .integer(0);
}

// Looks at sent_at alone, so a message the SMTP relay has already passed on is still listed until
// mark_sent is called for it.
std::vector<QueuedEmail> SqlOutbox::pending() {
  std::vector<QueuedEmail> out;
  for (const Row &row : c_.query(std::string("SELECT ") + kMessageColumns +
                                 " FROM outbox_email WHERE sent_at IS NULL ORDER BY email_id"))
    out.push_back(message_of(row));
  return out;
}

// The NULL test keeps the first delivery time: a second call matches no row and returns false.
bool SqlOutbox::mark_sent(std::int64_t id, UnixSeconds at) {
  return !c_.query("UPDATE outbox_email SET sent_at = $1 WHERE email_id = $2 AND sent_at IS NULL "
                   "RETURNING email_id",
                   at, id)
              .empty();
}

// The bound is exclusive: with `since` 1000, a message queued at 1000 is not counted and one at
// 1001 is. Delivered and failed messages count as well. COUNT yields one row even for no matches,
// so the result is read without a test.
int SqlOutbox::count_to(const std::string &address, UnixSeconds since) {
  return static_cast<int>(c_.query_one("SELECT COUNT(*) FROM outbox_email "
                                       "WHERE recipient = $1 AND queued_at > $2",
                                       address, since)
                              ->integer(0));
}

int SqlOutbox::count_to(const std::string &address, UnixSeconds since, const std::string &purpose) {
  return static_cast<int>(c_.query_one("SELECT COUNT(*) FROM outbox_email "
                                       "WHERE recipient = $1 AND queued_at > $2 AND purpose = $3",
                                       address, since, purpose)
                              ->integer(0));
}

// The claim is nothing but the new next_relay_at. With `now` 1000 and `lease_until` 1060, a
// message due at 990 becomes due at 1060: a call at 1030 passes it over, and one at 1060 may take
// it again, the test being inclusive. `lease_until` must therefore lie after `now`. Claiming does
// not raise relay_attempts, so the count returned covers earlier tries only.
std::vector<RelayClaim> SqlOutbox::claim_for_relay(UnixSeconds now, UnixSeconds lease_until,
                                                   int limit) {
  // The due test is repeated outside the subquery: on PostgreSQL a claim that waited for
  // another relay's claim of the same row re-checks the row as that one left it, and
  // skips it; on SQLite writers take turns. Either way each row goes to one relay.
  const Rows rows =
      c_.query("UPDATE outbox_email SET next_relay_at = $1 "
               "WHERE email_id IN (SELECT email_id FROM outbox_email "
               "                   WHERE relayed_at IS NULL AND relay_failed_at IS NULL "
               "                     AND next_relay_at <= $2 ORDER BY email_id LIMIT $3) "
               "  AND relayed_at IS NULL AND relay_failed_at IS NULL AND next_relay_at <= $2 "
               "RETURNING " +
                   std::string(kMessageColumns) + ", relay_attempts",
               lease_until, now, limit);
  std::vector<RelayClaim> out;
  // Column 9 is relay_attempts, right after the nine of kMessageColumns (0 to 8); adding a column
  // there shifts it.
  for (const Row &row : rows)
    out.push_back({message_of(row), static_cast<int>(row.integer(9))});
  // The subquery's ORDER BY only chooses which rows are claimed; RETURNING promises no order, so
  // oldest first has to be restored here.
  std::sort(out.begin(), out.end(),
            [](const RelayClaim &a, const RelayClaim &b) { return a.message.id < b.message.id; });
  return out;
}

// The accepted try is counted too, so a message relayed at the first attempt ends with 1, and the
// error of an earlier try is cleared.
bool SqlOutbox::mark_relayed(std::int64_t id, UnixSeconds at) {
  return !c_.query("UPDATE outbox_email SET relayed_at = $1, relay_attempts = relay_attempts + 1, "
                   "last_relay_error = '' "
                   "WHERE email_id = $2 AND relayed_at IS NULL AND relay_failed_at IS NULL "
                   "RETURNING email_id",
                   at, id)
              .empty();
}

void SqlOutbox::record_relay_failure(std::int64_t id, const std::string &reason,
                                     std::optional<UnixSeconds> retry_at, UnixSeconds now) {
  // With a retry time the message stays open and claim_for_relay finds it again from then on.
  // Without one, relay_failed_at takes it out of every later claim, whatever its next_relay_at
  // still says.
  if (retry_at)
    c_.query("UPDATE outbox_email SET relay_attempts = relay_attempts + 1, next_relay_at = $1, "
             "last_relay_error = $2 "
             "WHERE email_id = $3 AND relayed_at IS NULL AND relay_failed_at IS NULL",
             *retry_at, reason, id);
  else
    c_.query("UPDATE outbox_email SET relay_attempts = relay_attempts + 1, relay_failed_at = $1, "
             "last_relay_error = $2 "
             "WHERE email_id = $3 AND relayed_at IS NULL AND relay_failed_at IS NULL",
             now, reason, id);
}

void SqlOutbox::release_relay_claim(std::int64_t id, UnixSeconds at) {
  // Replaces the lease's end with `at`, so the message need not wait out the lease; the try count
  // and last error stay as they were.
  c_.query("UPDATE outbox_email SET next_relay_at = $1 "
           "WHERE email_id = $2 AND relayed_at IS NULL AND relay_failed_at IS NULL",
           at, id);
}

std::optional<UnixSeconds> SqlOutbox::next_relay_due() {
  auto row = c_.query_one("SELECT MIN(next_relay_at) FROM outbox_email "
                          "WHERE relayed_at IS NULL AND relay_failed_at IS NULL");
  // MIN over no rows still yields one row, holding NULL, so an empty result alone would not reveal
  // that nothing is open. A time already past means a message is due now.
  if (!row || row->is_null(0)) return std::nullopt;
  return row->integer(0);
}

std::vector<OutboxEntry> SqlOutbox::list(int limit) {
  // Keeps NULL apart from a stored time, so an event that has not happened is not shown as second
  // 0.
  auto optional_time = [](const Row &row, std::size_t column) -> std::optional<UnixSeconds> {
    if (row.is_null(column)) return std::nullopt;
    return row.integer(column);
  };
  std::vector<OutboxEntry> out;
  for (const Row &row : c_.query("SELECT email_id, recipient, subject, queued_at, sent_at, "
                                 "relay_attempts, next_relay_at, relayed_at, relay_failed_at, "
                                 "last_relay_error FROM outbox_email "
                                 "ORDER BY email_id DESC LIMIT $1",
                                 limit)) {
    OutboxEntry e;
    e.id = row.integer(0);
    e.to = row.text(1);
    e.subject = row.text(2);
    e.queued_at = row.integer(3);
    e.written_at = optional_time(row, 4);
    e.relay.attempts = static_cast<int>(row.integer(5));
    e.relay.next_at = row.integer(6);
    e.relay.relayed_at = optional_time(row, 7);
    e.relay.failed_at = optional_time(row, 8);
    e.relay.last_error = row.text(9);
    out.push_back(std::move(e));
  }
  return out;
}

} // namespace cvn::service::sql
