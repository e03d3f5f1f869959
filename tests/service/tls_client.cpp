#include "tls_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <stdexcept>

namespace cvn::service::fixture {

using Clock = std::chrono::steady_clock;

TlsTrust::TlsTrust(const std::filesystem::path &ca_file) : ctx_(SSL_CTX_new(TLS_client_method())) {
  if (!ctx_ || SSL_CTX_load_verify_locations(ctx_, ca_file.c_str(), nullptr) != 1)
    throw std::runtime_error("cannot load " + ca_file.string());
  SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
}

TlsTrust::~TlsTrust() {
  SSL_CTX_free(ctx_);
}

TlsClient::TlsClient(const TlsTrust &trust, int port, const std::string &source) {
  std::signal(SIGPIPE, SIG_IGN); // a write to a connection the server closed fails instead
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in from{};
  from.sin_family = AF_INET;
  if (!source.empty()) {
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr *>(&from), sizeof from) != 0)
      throw std::runtime_error("cannot bind " + source);
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  if (::connect(fd_, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
    ::close(fd_);
    throw std::runtime_error("cannot connect");
  }
  int one = 1;
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  ssl_ = SSL_new(trust.context());
  SSL_set_fd(ssl_, fd_);
  SSL_set_tlsext_host_name(ssl_, "localhost");
}

TlsClient::~TlsClient() {
  if (ssl_) SSL_free(ssl_);
  if (fd_ >= 0) ::close(fd_);
}

TlsClient::Io TlsClient::wait(int ssl_result, Clock::time_point until) {
  const int err = SSL_get_error(ssl_, ssl_result);
  short events = 0;
  if (err == SSL_ERROR_WANT_READ)
    events = POLLIN;
  else if (err == SSL_ERROR_WANT_WRITE)
    events = POLLOUT;
  else {
    ERR_clear_error();
    return Io::Failed;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
  if (left.count() <= 0) return Io::Failed;
  pollfd p{fd_, events, 0};
  return ::poll(&p, 1, static_cast<int>(left.count())) > 0 ? Io::Again : Io::Failed;
}

bool TlsClient::handshake(std::chrono::milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  for (;;) {
    const int rc = SSL_connect(ssl_);
    if (rc == 1) return true;
    if (wait(rc, until) == Io::Failed) return false;
  }
}

bool TlsClient::send(std::string_view bytes, std::chrono::milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  while (!bytes.empty()) {
    const int rc = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()));
    if (rc > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(rc));
      continue;
    }
    if (wait(rc, until) == Io::Failed) return false;
  }
  return true;
}

std::optional<RawResponse> TlsClient::read_response(std::chrono::milliseconds deadline,
                                                    bool to_head) {
  const auto until = Clock::now() + deadline;
  auto fill = [&]() {
    char buf[16384];
    for (;;) {
      const int rc = SSL_read(ssl_, buf, sizeof buf);
      if (rc > 0) {
        pending_.append(buf, static_cast<std::size_t>(rc));
        return true;
      }
      if (wait(rc, until) == Io::Failed) return false;
    }
  };
  std::size_t end;
  while ((end = pending_.find("\r\n\r\n")) == std::string::npos)
    if (!fill()) return std::nullopt;
  RawResponse r;
  const std::string head = pending_.substr(0, end);
  pending_.erase(0, end + 4);
  std::size_t line_end = head.find("\r\n");
  const std::string status_line = head.substr(0, line_end);
  if (status_line.size() < 12) return std::nullopt;
  r.status = std::stoi(status_line.substr(9, 3));
  while (line_end != std::string::npos) {
    const std::size_t next = head.find("\r\n", line_end + 2);
    const std::string line = head.substr(line_end + 2, next - line_end - 2);
    line_end = next;
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (char &c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    if (name == "set-cookie") r.set_cookies.push_back(value);
    r.headers[name] = value;
  }
  const auto length = r.headers.find("content-length");
  const std::size_t want = length == r.headers.end() || to_head ? 0 : std::stoul(length->second);
  while (pending_.size() < want)
    if (!fill()) return std::nullopt;
  r.body = pending_.substr(0, want);
  pending_.erase(0, want);
  return r;
}

bool TlsClient::closed_within(std::chrono::milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  char buf[4096];
  for (;;) {
    const int rc = SSL_read(ssl_, buf, sizeof buf);
    if (rc > 0) continue;
    const int err = SSL_get_error(ssl_, rc);
    if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) {
      ERR_clear_error();
      return true; // close_notify, end of stream or reset
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, static_cast<short>(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) == 0) return false;
  }
}

} // namespace cvn::service::fixture
