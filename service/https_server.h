// The HTTPS front of the service: TLS, the gateway route, body limits and request logs.
#pragma once

#include "service/gateway.h"
#include "service/request_log.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace cvn::service {

inline constexpr std::string_view kGatewayPath = "/amfphp/Amfphp/index.php";
inline constexpr std::string_view kAmfContentType = "application/x-amf";

// Where and how the server listens.
struct ServerConfig {
  std::string bind_address = "127.0.0.1";
  int port = 8443; // 0 lets the system pick a free port
  std::filesystem::path cert_file;
  std::filesystem::path key_file;
  std::size_t max_body_bytes = kDefaultMaxBodyBytes;
  bool log_requests = true;
};

// One listening HTTPS server. bind() then run() on one thread; stop() from any other.
class HttpsServer {
public:
  // Loads the certificate and key; throws std::runtime_error when they do not load.
  HttpsServer(const ServerConfig &config, const Gateway &gateway, ServiceLog &log);
  ~HttpsServer();
  HttpsServer(const HttpsServer &) = delete;
  HttpsServer &operator=(const HttpsServer &) = delete;

  // Binds the listening socket and returns the port; throws std::runtime_error.
  int bind();
  // Serves until stop(); returns at once when stop() came first.
  void run();
  // Makes run() return, waiting until it has. Safe before, during and after run().
  void stop();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

} // namespace cvn::service
