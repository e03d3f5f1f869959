// The HTTPS front of the service: TLS, the gateway route and the website's pages, framing
// rules, deadlines, connection caps, body and memory limits, and request logs.
#pragma once

#include "service/gateway.h"
#include "service/request_log.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace cvn::service {

inline constexpr std::string_view kGatewayPath = "/amfphp/Amfphp/index.php";
inline constexpr std::string_view kAmfContentType = "application/x-amf";

class Website;

// Where and how the server listens, and the limits that keep slow, idle or hostile
// clients from holding it.
struct ServerConfig {
  std::string bind_address = "127.0.0.1";
  int port = 8443; // 0 lets the system pick a free port
  std::filesystem::path cert_file;
  std::filesystem::path key_file;
  std::size_t max_body_bytes = kDefaultMaxBodyBytes;
  // Body limit of a request for a website page (its forms are small); past it: 413.
  std::size_t max_website_body_bytes = 16 * 1024;
  bool log_requests = true;

  // Whole-request deadline: TLS handshake (on a new connection), headers and body,
  // counted from the first byte; not renewed by each byte that arrives. Writing a
  // reply gets the same span.
  std::chrono::milliseconds request_timeout{10'000};
  // How long a kept-alive connection may wait for its next request.
  std::chrono::milliseconds idle_timeout{5'000};
  // On stop(): how long requests whose headers are in may take to finish before
  // every connection is closed.
  std::chrono::milliseconds shutdown_grace{3'000};
  // Connections past these caps are closed as soon as they are accepted.
  std::size_t max_connections = 1024;
  std::size_t max_connections_per_address = 64;
  std::size_t max_header_bytes = 16 * 1024; // past it: 431

  // Threads of the network side (TLS, HTTP framing).
  int io_threads = 2;
  // Threads running the gateway, and how many requests may wait for one; past that
  // a request is answered 503 at once.
  int worker_threads = 8;
  std::size_t worker_queue = 256;
  // Memory gate: each request being decoded reserves decode_reserve_bytes out of
  // decode_memory_bytes, waiting up to decode_wait for a reservation (else 503).
  std::size_t decode_memory_bytes = std::size_t{256} << 20;
  std::size_t decode_reserve_bytes = std::size_t{64} << 20;
  std::chrono::milliseconds decode_wait{1'000};
};

// One listening HTTPS server. bind() then run() on one thread; stop() from any other.
// run() drives the network side on io_threads threads (the caller's among them); the
// gateway and the website's pages run on a separate bounded pool, so a slow handler never
// stalls the network.
class HttpsServer {
public:
  // Loads the certificate and key; throws std::runtime_error when they do not load.
  // Without a website every path but the gateway's is 404.
  HttpsServer(const ServerConfig &config, const Gateway &gateway, ServiceLog &log);
  HttpsServer(const ServerConfig &config, const Gateway &gateway, const Website &website,
              ServiceLog &log);
  ~HttpsServer();
  HttpsServer(const HttpsServer &) = delete;
  HttpsServer &operator=(const HttpsServer &) = delete;

  // Binds the listening socket and returns the port; throws std::runtime_error.
  int bind();
  // Serves until stop(); returns at once when stop() came first.
  void run();
  // Stops accepting, closes idle connections, lets requests already read finish for
  // up to shutdown_grace, then closes the rest; waits until run() has returned. Safe
  // before, during and after run(), from any thread.
  void stop();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace cvn::service
