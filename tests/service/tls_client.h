// A bare TLS client for the HTTPS tests: sends exactly the bytes it is given, from a
// chosen loopback address, and reads replies and closes with deadlines.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using SSL = struct ssl_st;
using SSL_CTX = struct ssl_ctx_st;

namespace cvn::service::fixture {

using namespace std::chrono_literals;

// Trust in one CA, shared by many clients.
class TlsTrust {
public:
  explicit TlsTrust(const std::filesystem::path &ca_file);
  ~TlsTrust();
  TlsTrust(const TlsTrust &) = delete;
  TlsTrust &operator=(const TlsTrust &) = delete;
  SSL_CTX *context() const { return ctx_; }

private:
  SSL_CTX *ctx_;
};

struct RawResponse {
  int status = 0;
  std::map<std::string, std::string> headers; // names in lower case; the last of a name
  std::vector<std::string> set_cookies;       // every Set-Cookie value, in order
  std::string body;
  bool closes() const {
    auto it = headers.find("connection");
    return it != headers.end() && it->second == "close";
  }
};

class TlsClient {
public:
  // A TCP connection to 127.0.0.1:port from `source` (any loopback address; empty for
  // the system's choice). Throws std::runtime_error when it cannot connect.
  TlsClient(const TlsTrust &trust, int port, const std::string &source = "");
  ~TlsClient();
  TlsClient(const TlsClient &) = delete;
  TlsClient &operator=(const TlsClient &) = delete;

  // The TLS handshake; false when it fails or the deadline passes.
  bool handshake(std::chrono::milliseconds deadline = 5s);
  // Writes all of `bytes`; false when the connection fails first.
  bool send(std::string_view bytes, std::chrono::milliseconds deadline = 5s);
  // One response (headers and a Content-Length body); nullopt when the connection
  // ends or the deadline passes first. The response to a HEAD request (`to_head`) has
  // no body, whatever its Content-Length says.
  std::optional<RawResponse> read_response(std::chrono::milliseconds deadline = 5s,
                                           bool to_head = false);
  // True when the server ends the connection within the deadline (whatever it sends
  // before that is discarded), false when it is still open.
  bool closed_within(std::chrono::milliseconds deadline);

private:
  enum class Io { Done, Again, Failed };
  Io wait(int ssl_result, std::chrono::steady_clock::time_point until);

  int fd_ = -1;
  SSL *ssl_ = nullptr;
  std::string pending_; // bytes read past the last response
};

} // namespace cvn::service::fixture
