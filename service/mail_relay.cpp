/*
 * Sends queued messages over SMTP and records in the database what became of each. A pass claims a
 * batch in one transaction, sends its messages one by one with no transaction open, and stores
 * each outcome in a transaction of its own. The background thread repeats such passes, sleeping in
 * between until a message falls due, the poll time passes, or it is woken or stopped. The mutex
 * covers the flags and the thread's start but is not held during a send, so wake() does not wait
 * for the server.
 */
#include "service/mail_relay.h"

#include "service/mail_drop.h"
#include "service/request_log.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace cvn::service {

UnixSeconds relay_retry_delay(int failures, UnixSeconds first, UnixSeconds longest,
                              std::uint32_t jitter) {
  UnixSeconds delay = std::max<UnixSeconds>(first, 1);
  // Stops doubling once the cap is reached, so a high failure count cannot overflow. With first 30
  // and longest 3600, three failures give 120 and eight give 3840, cut to 3600.
  for (int i = 1; i < failures && delay < longest; ++i)
    delay *= 2;
  delay = std::min(delay, longest);
  const UnixSeconds spread = delay / 5;
  // The + 1 makes the full fifth reachable and keeps the divisor above zero for delays under 5. A
  // delay of 120 has a spread of 24 and ends between 96 and 120.
  return delay - static_cast<UnixSeconds>(jitter % static_cast<std::uint64_t>(spread + 1));
}

MailRelay::MailRelay(Storage &storage, SmtpServer server, RelaySettings settings,
                     std::shared_ptr<const TimeSource> clock, Log log)
    : storage_(storage), settings_(std::move(settings)),
      envelope_from_(envelope_address_of(settings_.from)),
      clock_(clock ? std::move(clock) : system_time()), log_(std::move(log)),
      client_(std::move(server), settings_.timeouts) {
  if (settings_.batch < 1 || settings_.max_attempts < 1 || settings_.lease_seconds < 1)
    throw std::invalid_argument("relay batch, attempts and lease must be at least 1");
  if (!is_envelope_address(envelope_from_))
    throw std::invalid_argument("the sender has no address SMTP can use");
  // log_ is called unchecked elsewhere, and calling an empty std::function throws.
  if (!log_) log_ = [](const std::string &line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

MailRelay::~MailRelay() {
  stop();
}

bool MailRelay::stopping() {
  std::lock_guard lock(mutex_);
  return stopping_;
}

int MailRelay::relay_due() {
  int accepted = 0;
  while (!stopping()) {
    const UnixSeconds now = clock_->now();
    const auto claims = storage_.transaction([&](UnitOfWork &uow) {
      return uow.outbox().claim_for_relay(now, now + settings_.lease_seconds, settings_.batch);
    });
    if (claims.empty()) break;
    for (std::size_t i = 0; i < claims.size(); ++i) {
      if (stopping()) {
        // What was claimed and not tried is due again at once, for whoever runs next.
        const UnixSeconds at = clock_->now();
        storage_.transaction([&](UnitOfWork &uow) {
          // Starts at i because the earlier messages of the batch already have their outcomes
          // recorded.
          for (std::size_t j = i; j < claims.size(); ++j)
            uow.outbox().release_relay_claim(claims[j].message.id, at);
        });
        return accepted;
      }
      if (send_one(claims[i])) ++accepted;
    }
  }
  return accepted;
}

bool MailRelay::send_one(const RelayClaim &claim) {
  const QueuedEmail &e = claim.message;
  const SendOutcome outcome =
      client_.send(envelope_from_, e.email.to, format_message(e, settings_.from));
  // Read after the send, which may take long, so a retry's wait counts from the failure.
  const UnixSeconds now = clock_->now();
  const std::string what =
      "mail relay: message " + std::to_string(e.id) + " to " + escape_for_log(e.email.to);
  // The reason is the client's own printable text (SmtpClient keeps it so).
  const std::string &reason = outcome.reason;
  const int attempts = claim.attempts + 1;
  switch (outcome.verdict) {
  case SendVerdict::Accepted:
    // A crash after the server accepted but before this commits leaves the claim to run out, and
    // the message is then sent again.
    storage_.transaction([&](UnitOfWork &uow) { uow.outbox().mark_relayed(e.id, now); });
    log_(what + " relayed");
    return true;
  case SendVerdict::Interrupted:
    storage_.transaction([&](UnitOfWork &uow) { uow.outbox().release_relay_claim(e.id, now); });
    log_(what + " stays queued: the relay stopped");
    return false;
  case SendVerdict::Refused:
    storage_.transaction([&](UnitOfWork &uow) {
      // No next time (nullopt) means the failure is final; a deferral passes one.
      uow.outbox().record_relay_failure(e.id, outcome.reason, std::nullopt, now);
    });
    log_(what + " refused, not retried: " + reason);
    return false;
  case SendVerdict::TryLater:
    break;
  }
  // This try is included: with a limit of 80, a message with 79 earlier tries gets its last one
  // here.
  if (attempts >= settings_.max_attempts) {
    const std::string gave_up =
        "gave up after " + std::to_string(attempts) + " tries; " + outcome.reason;
    storage_.transaction([&](UnitOfWork &uow) {
      uow.outbox().record_relay_failure(e.id, gave_up, std::nullopt, now);
    });
    log_(what + " failed, not retried: " + gave_up);
    return false;
  }
  const UnixSeconds delay =
      relay_retry_delay(attempts, settings_.first_retry_seconds, settings_.longest_retry_seconds,
                        randombytes_random());
  storage_.transaction([&](UnitOfWork &uow) {
    uow.outbox().record_relay_failure(e.id, outcome.reason, now + delay, now);
  });
  log_(what + " deferred (try " + std::to_string(attempts) + "), again in " +
       std::to_string(delay) + " s: " + reason);
  return false;
}

void MailRelay::start() {
  std::lock_guard lock(mutex_);
  // stopping_ is never cleared, so a stopped relay cannot be started again.
  if (thread_.joinable() || stopping_) return;
  thread_ = std::thread([this] { run(); });
}

void MailRelay::wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  wakeup_.notify_one();
}

void MailRelay::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wakeup_.notify_one();
  // The flag is set first, so the thread cannot go on to another message after the interrupt. The
  // join is outside the lock because the thread needs the mutex to finish.
  client_.interrupt();
  if (thread_.joinable()) thread_.join();
}

std::chrono::milliseconds MailRelay::wait_before_next_pass() {
  const auto due = storage_.read([](UnitOfWork &uow) { return uow.outbox().next_relay_due(); });
  if (!due) return settings_.poll;
  const UnixSeconds until = *due - clock_->now();
  // Something due now that this pass did not claim was claimed by another relay a moment
  // ago, or its record failed: look again soon, not in a loop.
  const auto wait = std::chrono::milliseconds(std::max<UnixSeconds>(until, 1) * 1000);
  return std::min(wait, settings_.poll);
}

void MailRelay::run() {
  while (true) {
    // Stays in force when the pass throws, so a failing database is tried once per poll.
    std::chrono::milliseconds wait = settings_.poll;
    try {
      relay_due();
      wait = wait_before_next_pass();
    } catch (const std::exception &error) {
      log_(std::string("mail relay: cannot reach the outbox, trying again: ") + error.what());
    }
    std::unique_lock lock(mutex_);
    // The flags are tested before sleeping, so a wake() made during the pass starts another at
    // once; several of them merge into one.
    wakeup_.wait_for(lock, wait, [&] { return woken_ || stopping_; });
    if (stopping_) return;
    woken_ = false;
  }
}

} // namespace cvn::service
