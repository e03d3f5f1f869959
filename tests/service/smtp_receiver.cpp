#include "smtp_receiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace cvn::service::fixture {
namespace {

// Reads CRLF-terminated lines from one client, giving up when the receiver stops.
class LineReader {
public:
  LineReader(int fd, const std::atomic<bool> &stopping) : fd_(fd), stopping_(stopping) {}

  bool next(std::string &line) {
    while (true) {
      if (const auto end = buffer_.find("\r\n"); end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        return true;
      }
      if (stopping_) return false;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) == 0) continue;
      char chunk[4096];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

private:
  int fd_;
  const std::atomic<bool> &stopping_;
  std::string buffer_;
};

void reply(int fd, const std::string &line) {
  const std::string out = line + "\r\n";
  (void)!send(fd, out.data(), out.size(), MSG_NOSIGNAL);
}

std::string upper(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// "MAIL FROM:<a@b>" -> "a@b"
std::string bracketed(const std::string &line) {
  const auto open = line.find('<'), close = line.rfind('>');
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  return line.substr(open + 1, close - open - 1);
}

} // namespace

SmtpReceiver::SmtpReceiver() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
    throw std::runtime_error("the SMTP receiver cannot listen");
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

SmtpReceiver::~SmtpReceiver() {
  stopping_ = true;
  acceptor_.join();
  for (std::thread &t : sessions_)
    t.join();
  close(listener_);
}

void SmtpReceiver::set_replies(const Replies &replies) {
  std::lock_guard lock(mutex_);
  replies_ = replies;
}

SmtpReceiver::Replies SmtpReceiver::replies() const {
  std::lock_guard lock(mutex_);
  return replies_;
}

std::vector<SmtpReceiver::Message> SmtpReceiver::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

bool SmtpReceiver::wait_for_messages(std::size_t n, std::chrono::milliseconds limit) const {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (messages().size() < n) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool SmtpReceiver::wait_for_connections(int n, std::chrono::milliseconds limit) const {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (connections_ < n) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void SmtpReceiver::accept_loop() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    std::lock_guard lock(mutex_);
    sessions_.emplace_back([this, fd] {
      serve(fd);
      close(fd);
    });
  }
}

void SmtpReceiver::serve(int fd) {
  LineReader in(fd, stopping_);
  std::string line;
  if (replies().silent) {
    while (in.next(line)) {
    }
    return;
  }
  reply(fd, replies().greeting);
  Message m;
  while (in.next(line)) {
    const Replies r = replies();
    const std::string verb = upper(line.substr(0, 4));
    if (verb == "EHLO" || verb == "HELO" || verb == "NOOP") {
      reply(fd, "250 receiver");
    } else if (verb == "MAIL") {
      m = Message{bracketed(line), "", ""};
      reply(fd, r.mail);
    } else if (verb == "RCPT") {
      m.to = bracketed(line);
      reply(fd, r.rcpt);
    } else if (verb == "RSET") {
      m = Message{};
      reply(fd, "250 reset");
    } else if (verb == "QUIT") {
      reply(fd, "221 bye");
      return;
    } else if (verb == "DATA") {
      reply(fd, r.data);
      if (!r.data.starts_with("354")) continue;
      std::string data;
      while (in.next(line) && line != ".")
        data += (line.starts_with("..") ? line.substr(1) : line) + "\r\n";
      reply(fd, r.after_data);
      if (!r.after_data.starts_with("250")) continue;
      m.data = data;
      std::lock_guard lock(mutex_);
      messages_.push_back(m);
    } else {
      reply(fd, "500 unknown command");
    }
  }
}

} // namespace cvn::service::fixture
