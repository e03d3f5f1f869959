#include "service/smtp_client.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace cvn::service {
namespace {

// What the conversation got to, read from curl's trace: the last command's verb and the
// server's last reply line. Command arguments (AUTH's credentials among them) and the
// message itself are never kept.
// What comes after QUIT (which curl sends after a failure too) is not kept: the step
// that failed is the one before it.
struct Transcript {
  std::string step = "connect";
  int reply_code = 0;
  std::string reply;
  bool quitting = false;

  void command_sent(const char *data, std::size_t size) {
    if (quitting) return;
    std::size_t n = 0;
    while (n < size && n < 8 && data[n] >= 'A' && data[n] <= 'Z')
      ++n;
    if (std::string_view(data, n) == "QUIT")
      quitting = true;
    else if (n > 0)
      step.assign(data, n);
  }
  void reply_received(const char *data, std::size_t size) {
    if (quitting) return;
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.pop_back();
    if (const auto nl = line.rfind('\n'); nl != std::string::npos) line.erase(0, nl + 1);
    if (step == "connect") step = "greeting";
    reply.clear();
    for (char ch : line) {
      if (reply.size() >= 100) break;
      reply += (ch >= 0x20 && ch < 0x7f) ? ch : '?';
    }
    reply_code = 0;
    if (reply.size() >= 3 &&
        std::all_of(reply.begin(), reply.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }))
      reply_code = std::stoi(reply.substr(0, 3));
  }
};

int trace(CURL *, curl_infotype type, char *data, std::size_t size, void *user) {
  auto *t = static_cast<Transcript *>(user);
  if (type == CURLINFO_HEADER_OUT) t->command_sent(data, size);
  if (type == CURLINFO_HEADER_IN) t->reply_received(data, size);
  return 0;
}

struct Upload {
  const std::string &bytes;
  std::size_t offset = 0;
};

std::size_t read_upload(char *buffer, std::size_t size, std::size_t count, void *user) {
  auto *u = static_cast<Upload *>(user);
  const std::size_t n = std::min(size * count, u->bytes.size() - u->offset);
  std::copy_n(u->bytes.data() + u->offset, n, buffer);
  u->offset += n;
  return n;
}

SendOutcome judge(CURLcode result, const Transcript &t) {
  if (result == CURLE_OK) return {SendVerdict::Accepted, ""};
  std::string reason = t.step + ": ";
  if (t.reply_code >= 400)
    reason += t.reply;
  else
    reason += curl_easy_strerror(result);
  // A 5xx is final for this message only once the recipient or the message itself is
  // refused; before that it is the server or our own setup (the sender, the login),
  // which an operator can fix, so the message waits for them.
  const bool about_this_message = t.step == "RCPT" || t.step == "DATA";
  if (t.reply_code >= 500 && t.reply_code < 600 && about_this_message)
    return {SendVerdict::Refused, reason};
  return {SendVerdict::TryLater, reason};
}

curl_socket_t open_socket(void *client, curlsocktype, curl_sockaddr *address) {
  const int fd = static_cast<SmtpClient *>(client)->open_socket(address->family, address->socktype,
                                                                address->protocol);
  return fd < 0 ? CURL_SOCKET_BAD : fd;
}

int close_socket(void *client, curl_socket_t fd) {
  return static_cast<SmtpClient *>(client)->close_socket(fd);
}

// Asked at every step: a nonzero answer ends the transfer with an error, so curl closes
// the connection without ending a half-sent message as if it were whole.
int check_interrupted(void *client, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<SmtpClient *>(client)->interrupted() ? 1 : 0;
}

// Owns one easy handle; fails loudly when libcurl cannot make one.
struct Easy {
  Easy() : h(curl_easy_init()) {
    if (!h) throw std::runtime_error("libcurl cannot start a transfer");
  }
  ~Easy() { curl_easy_cleanup(h); }
  CURL *h;
};

} // namespace

bool is_envelope_address(const std::string &a) {
  if (a.empty() || a.size() > 254) return false;
  for (char ch : a)
    if (ch <= 0x20 || ch >= 0x7f || ch == '<' || ch == '>') return false;
  const auto at = a.rfind('@');
  return at != std::string::npos && at > 0 && at + 1 < a.size();
}

std::string envelope_address_of(const std::string &from) {
  const auto open = from.rfind('<');
  const auto close = from.rfind('>');
  if (open != std::string::npos && close != std::string::npos && open < close)
    return from.substr(open + 1, close - open - 1);
  const auto first = from.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return from.substr(first, from.find_last_not_of(' ') - first + 1);
}

SmtpClient::SmtpClient(SmtpServer server, SmtpTimeouts timeouts)
    : server_(std::move(server)), timeouts_(timeouts) {
  // Thread-safe in the libcurl this builds with, and counted: each client balances it.
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    throw std::runtime_error("libcurl cannot start");
  multi_ = curl_multi_init();
  if (!multi_) {
    curl_global_cleanup();
    throw std::runtime_error("libcurl cannot start");
  }
}

SmtpClient::~SmtpClient() {
  curl_multi_cleanup(static_cast<CURLM *>(multi_));
  curl_global_cleanup();
}

void SmtpClient::interrupt() {
  interrupted_ = true;
  {
    std::lock_guard lock(sockets_mutex_);
    for (int fd : sockets_)
      ::shutdown(fd, SHUT_RDWR);
  }
  curl_multi_wakeup(static_cast<CURLM *>(multi_));
}

int SmtpClient::open_socket(int family, int type, int protocol) {
  std::lock_guard lock(sockets_mutex_);
  if (interrupted_) return -1;
  const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
  if (fd >= 0) sockets_.push_back(fd);
  return fd;
}

int SmtpClient::close_socket(int fd) {
  // Under the lock, so interrupt() never shuts down a number the system has reused.
  std::lock_guard lock(sockets_mutex_);
  sockets_.erase(std::remove(sockets_.begin(), sockets_.end(), fd), sockets_.end());
  return ::close(fd);
}

SendOutcome SmtpClient::send(const std::string &from, const std::string &to,
                             const std::string &message) {
  if (interrupted_) return {SendVerdict::Interrupted, "the relay is stopping"};
  if (!is_envelope_address(from)) return {SendVerdict::TryLater, "the sender address is unusable"};
  if (!is_envelope_address(to)) return {SendVerdict::Refused, "the recipient address is unusable"};

  Easy easy;
  CURL *h = easy.h;
  Transcript transcript;
  Upload upload{message};
  const std::string url = server_.transfer_url();
  const std::string mail_from = "<" + from + ">";
  curl_slist *recipients = curl_slist_append(nullptr, ("<" + to + ">").c_str());
  if (!recipients) throw std::runtime_error("out of memory");
  const long response_seconds = std::max<long>(1, static_cast<long>(timeouts_.send.count() / 1000));

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_.send.count()));
  // Also bounds the wait for the reply to QUIT, which runs outside the overall timeout.
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, response_seconds);
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  if (server_.require_starttls)
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (!server_.user.empty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, server_.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, server_.password.c_str());
  }
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, mail_from.c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
  curl_easy_setopt(h, CURLOPT_READFUNCTION, &read_upload);
  curl_easy_setopt(h, CURLOPT_READDATA, &upload);
  // The trace is how the steps and replies are seen; curl prints nothing of its own.
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &trace);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &transcript);
  curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, &cvn::service::open_socket);
  curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, this);
  curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &cvn::service::close_socket);
  curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, this);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &check_interrupted);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);

  auto *multi = static_cast<CURLM *>(multi_);
  CURLcode result = CURLE_FAILED_INIT;
  bool done = false;
  if (curl_multi_add_handle(multi, h) == CURLM_OK) {
    // After interrupt() the next perform asks check_interrupted and ends the transfer;
    // a few more turns are allowed before giving up on it.
    for (int turns_after_interrupt = 0; turns_after_interrupt < 5;) {
      int running = 0;
      if (curl_multi_perform(multi, &running) != CURLM_OK) break;
      int left = 0;
      while (CURLMsg *m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE && m->easy_handle == h) {
          result = m->data.result;
          done = true;
        }
      if (done || running == 0) break;
      if (interrupted_) {
        ++turns_after_interrupt;
        continue;
      }
      // Woken early by the socket or by interrupt().
      if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) break;
    }
    curl_multi_remove_handle(multi, h);
  }
  curl_slist_free_all(recipients);
  // Accepted stays accepted: the server has it, even when the stop came after.
  if (interrupted_ && !(done && result == CURLE_OK))
    return {SendVerdict::Interrupted, "the relay is stopping"};
  return judge(result, transcript);
}

} // namespace cvn::service
