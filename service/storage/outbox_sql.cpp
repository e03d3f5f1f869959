#include "service/storage/sql_stores.h"

namespace cvn::service::sql {

std::int64_t SqlOutbox::enqueue(const OutgoingEmail &e) {
  return c_
      .query_one("INSERT INTO outbox_email (recipient, subject, body, queued_at) "
                 "VALUES ($1, $2, $3, $4) RETURNING email_id",
                 e.to, e.subject, e.body, e.queued_at)
      ->integer(0);
}

std::vector<QueuedEmail> SqlOutbox::pending() {
  std::vector<QueuedEmail> out;
  for (const Row &row : c_.query("SELECT email_id, recipient, subject, body, queued_at "
                                 "FROM outbox_email WHERE sent_at IS NULL ORDER BY email_id"))
    out.push_back({row.integer(0), {row.text(1), row.text(2), row.text(3), row.integer(4)}});
  return out;
}

bool SqlOutbox::mark_sent(std::int64_t id, UnixSeconds at) {
  return !c_.query("UPDATE outbox_email SET sent_at = $1 WHERE email_id = $2 AND sent_at IS NULL "
                   "RETURNING email_id",
                   at, id)
              .empty();
}

int SqlOutbox::count_to(const std::string &address, UnixSeconds since) {
  return static_cast<int>(c_.query_one("SELECT COUNT(*) FROM outbox_email "
                                       "WHERE recipient = $1 AND queued_at > $2",
                                       address, since)
                              ->integer(0));
}

} // namespace cvn::service::sql
