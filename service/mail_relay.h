// Relays the outbox to an SMTP server, beside the Maildir copy MailDrop writes.
//
// The relay's state is in the database (outbox.h), so nothing is lost to a crash or a
// restart: a message is claimed for a lease before it is sent, marked relayed only
// once the server has accepted it, tried again with growing back-off after a temporary
// failure, and kept, marked failed, after a refusal. Relays of several processes on one
// database share the work; each message goes to one of them at a time.
#pragma once

#include "service/smtp_client.h"
#include "service/storage.h"
#include "service/time_source.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace cvn::service {

struct RelaySettings {
  // The From header, as MailDrop writes it; its address is the envelope sender.
  std::string from = "Corvane <no-reply@corvane.invalid>";
  SmtpTimeouts timeouts;
  // How long a claimed message is this relay's alone; well past the send timeout, so a
  // relay that died mid-send delays its messages by no more than this.
  UnixSeconds lease_seconds = 300;
  // The wait after the first temporary failure, doubling after each, up to the longest.
  UnixSeconds first_retry_seconds = 30;
  UnixSeconds longest_retry_seconds = 3600;
  // Tries before a message that keeps failing for now is given up on (about three days
  // with the waits above); it is then kept, marked failed.
  int max_attempts = 80;
  // Messages claimed at once.
  int batch = 20;
  // How often the thread looks without being woken: for mail other processes queued and
  // for retries that came due.
  std::chrono::milliseconds poll{30'000};
};

// The wait before try `failures + 1`, after `failures` (1 or more) temporary failures:
// first * 2^(failures-1), at most `longest`, less up to a fifth of it chosen by
// `jitter` (0 to 2^32-1), so messages that failed together do not return together.
UnixSeconds relay_retry_delay(int failures, UnixSeconds first, UnixSeconds longest,
                              std::uint32_t jitter);

class MailRelay {
public:
  using Log = std::function<void(const std::string &line)>;

  MailRelay(Storage &storage, SmtpServer server, RelaySettings settings,
            std::shared_ptr<const TimeSource> clock, Log log);
  // Stops the thread when it runs.
  ~MailRelay();
  MailRelay(const MailRelay &) = delete;
  MailRelay &operator=(const MailRelay &) = delete;

  // One pass on the calling thread (not beside start()'s): claims and sends every
  // message due now, batch by batch, and records each outcome. Returns how many the
  // server accepted. Logs one line per message tried: its id, recipient and outcome,
  // never subject or body.
  int relay_due();

  // Runs relay_due() on a thread of its own: now, whenever wake() is called, when a
  // retry comes due and every `poll`. Storage errors are logged and tried again later.
  void start();
  // Cheap, from any thread: mail was queued.
  void wake();
  // Ends a send in progress at once (its message is due again at once, uncounted) and
  // joins the thread. Also ends every later relay_due() before it sends.
  void stop();

private:
  void run();
  // True when the server accepted it.
  bool send_one(const RelayClaim &claim);
  bool stopping();
  std::chrono::milliseconds wait_before_next_pass();

  Storage &storage_;
  RelaySettings settings_;
  std::string envelope_from_;
  std::shared_ptr<const TimeSource> clock_;
  Log log_;
  SmtpClient client_;

  std::mutex mutex_;
  std::condition_variable wakeup_;
  bool woken_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

} // namespace cvn::service
