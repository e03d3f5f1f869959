// A small SMTP server on loopback for the relay tests: it takes any number of
// connections, answers each step as told, and records every message it accepts.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cvn::service::fixture {

class SmtpReceiver {
public:
  // The answer to each step, read afresh at each one. A reply other than 250 after the
  // message means it was not accepted, and it is not recorded.
  struct Replies {
    std::string greeting = "220 receiver ready";
    std::string mail = "250 sender ok";
    std::string rcpt = "250 recipient ok";
    std::string data = "354 go ahead";
    std::string after_data = "250 queued";
    bool silent = false; // accept connections and never answer, as a stalled server
  };
  struct Message {
    std::string from; // as in MAIL FROM:<...>, brackets dropped
    std::string to;
    std::string data; // dot-stuffing undone, ending with CRLF
  };

  SmtpReceiver();
  ~SmtpReceiver();
  SmtpReceiver(const SmtpReceiver &) = delete;
  SmtpReceiver &operator=(const SmtpReceiver &) = delete;

  int port() const { return port_; }
  std::string url() const { return "smtp://127.0.0.1:" + std::to_string(port_); }

  void set_replies(const Replies &replies);
  std::vector<Message> messages() const;
  int connections() const { return connections_; }

  // Waits (polling) until at least `n` messages, or connections, came; false when
  // `limit` ran out first.
  bool wait_for_messages(std::size_t n, std::chrono::milliseconds limit) const;
  bool wait_for_connections(int n, std::chrono::milliseconds limit) const;

private:
  void accept_loop();
  void serve(int fd);
  Replies replies() const;

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  Replies replies_;
  std::vector<Message> messages_;
  std::vector<std::thread> sessions_;
  std::thread acceptor_;
};

} // namespace cvn::service::fixture
