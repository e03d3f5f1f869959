// Hands one message at a time to an SMTP server, through libcurl.
#pragma once

#include "service/smtp_url.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace cvn::service {

struct SmtpTimeouts {
  std::chrono::milliseconds connect{10'000};
  // From the first byte to the server's last reply, and for each reply on its own; a
  // send never takes longer.
  std::chrono::milliseconds send{30'000};
};

enum class SendVerdict {
  Accepted,    // the server answered 250 after the message
  TryLater,    // a connection or TLS failure, a timeout, a 4xx, a reply we cannot read
  Refused,     // a 5xx to the recipient or the message: sending it again cannot help
  Interrupted, // interrupt() ended it
};

struct SendOutcome {
  SendVerdict verdict = SendVerdict::TryLater;
  // Short and printable: the step and the server's reply or the failure, e.g.
  // "RCPT: 550 5.1.1 no such user". Never any of the message.
  std::string reason;
};

// Not thread-safe, except interrupt(). Each send is one connection.
class SmtpClient {
public:
  SmtpClient(SmtpServer server, SmtpTimeouts timeouts);
  ~SmtpClient();
  SmtpClient(const SmtpClient &) = delete;
  SmtpClient &operator=(const SmtpClient &) = delete;

  // `from` and `to` are bare addresses (no brackets); `message` is the RFC 5322 text
  // with CRLF line ends (dot-stuffing is done here).
  SendOutcome send(const std::string &from, const std::string &to, const std::string &message);

  // From any thread: ends a send in progress at once, and refuses every later one.
  void interrupt();

  // libcurl's socket callbacks (C linkage needs them public); not for other use.
  int open_socket(int family, int type, int protocol);
  int close_socket(int fd);
  bool interrupted() const { return interrupted_; }

private:
  SmtpServer server_;
  SmtpTimeouts timeouts_;
  void *multi_; // CURLM, kept so interrupt() can wake its wait
  std::atomic<bool> interrupted_{false};
  // The sockets of the send in progress: interrupt() shuts them down, which ends every
  // wait of libcurl's at once, even those it makes outside the multi loop (the reply
  // to QUIT, say).
  std::mutex sockets_mutex_;
  std::vector<int> sockets_;
};

// A bare address fit for MAIL FROM or RCPT TO: printable ASCII without spaces or angle
// brackets, one '@' with text on both sides, at most 254 bytes.
bool is_envelope_address(const std::string &address);

// The address of a From header value: what is inside "<...>", else the whole text.
std::string envelope_address_of(const std::string &from_header);

} // namespace cvn::service
