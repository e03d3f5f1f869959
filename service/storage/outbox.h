// E-mails the service sends, kept as rows until they are delivered.
#pragma once

#include "service/storage/accounts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cvn::service {

struct OutgoingEmail {
  std::string to;
  std::string subject;
  std::string body;
  UnixSeconds queued_at = 0;
};

struct QueuedEmail {
  std::int64_t id = 0;
  OutgoingEmail email;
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
};

} // namespace cvn::service
