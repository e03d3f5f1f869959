#include "service/https_server.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace cvn::service {
namespace {

using Clock = std::chrono::steady_clock;

// httplib's logger gets no per-request slot, so the worker thread that serves a
// request keeps its start time and gateway records here until the line is written.
struct RequestTrace {
  bool active = false;
  Clock::time_point start;
  std::vector<CallRecord> calls;
};
thread_local RequestTrace tls_trace;

bool is_amf_content_type(const std::string &value) {
  std::string_view v = value;
  v = v.substr(0, v.find(';'));
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t'))
    v.remove_suffix(1);
  if (v.size() != kAmfContentType.size()) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(v[i])) != kAmfContentType[i]) return false;
  return true;
}

void plain(httplib::Response &res, int status, const char *text) {
  res.status = status;
  res.set_content(std::string(text) + "\n", "text/plain");
}

} // namespace

struct HttpsServer::Impl {
  enum class State { Idle, Running, Finished };

  Impl(const ServerConfig &c, const Gateway &g, ServiceLog &l)
      : config(c), gateway(g), log(l), server(c.cert_file.c_str(), c.key_file.c_str()) {}

  void setup();
  void serve_gateway(const httplib::Request &req, httplib::Response &res,
                     const httplib::ContentReader &reader);

  ServerConfig config;
  const Gateway &gateway;
  ServiceLog &log;
  httplib::SSLServer server;
  std::atomic<State> state{State::Idle};
  std::atomic<bool> stop_requested{false};
  std::atomic<bool> stop_sent{false};
};

void HttpsServer::Impl::setup() {
  if (!server.is_valid())
    throw std::runtime_error("cannot load the TLS certificate " + config.cert_file.string() +
                             " and key " + config.key_file.string());
  SSL_CTX_set_min_proto_version(server.ssl_context(), TLS1_2_VERSION);

  // Bodies declared longer than the cap are refused by httplib before they are read;
  // chunked and compressed bodies are counted as they arrive in serve_gateway.
  server.set_payload_max_length(config.max_body_bytes);
  // Replies go out as header and body writes; without this, Nagle's algorithm holds
  // the body back for the client's delayed ACK (tens of milliseconds per request).
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(1000); // httplib closes after 5 by default
  server.set_keep_alive_timeout(5);
  server.set_read_timeout(10);
  server.set_write_timeout(10);

  server.set_pre_routing_handler([](const httplib::Request &, httplib::Response &) {
    tls_trace = RequestTrace{true, Clock::now(), {}};
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_exception_handler([](const httplib::Request &, httplib::Response &res,
                                  std::exception_ptr) { plain(res, 500, "internal error"); });
  server.set_error_handler([](const httplib::Request &, httplib::Response &res) {
    if (res.body.empty()) plain(res, res.status, res.status == 404 ? "not found" : "refused");
  });
  server.set_logger([this](const httplib::Request &req, const httplib::Response &res) {
    RequestTrace trace = std::exchange(tls_trace, RequestTrace{});
    if (!config.log_requests) return;
    RequestEntry entry{req.method, req.path, res.status, -1, std::move(trace.calls)};
    if (trace.active)
      entry.duration_ms =
          std::chrono::duration<double, std::milli>(Clock::now() - trace.start).count();
    log.request(entry);
  });

  const std::string path(kGatewayPath);
  server.Post(path,
              [this](const httplib::Request &req, httplib::Response &res,
                     const httplib::ContentReader &reader) { serve_gateway(req, res, reader); });
  auto not_allowed = [](const httplib::Request &, httplib::Response &res) {
    res.set_header("Allow", "POST");
    plain(res, 405, "use POST");
  };
  server.Get(path, not_allowed);
  server.Put(path, not_allowed);
  server.Patch(path, not_allowed);
  server.Delete(path, not_allowed);
  server.Options(path, not_allowed);
}

void HttpsServer::Impl::serve_gateway(const httplib::Request &req, httplib::Response &res,
                                      const httplib::ContentReader &reader) {
  try {
    std::string body;
    bool too_large = false;
    const bool read = reader([&](const char *data, std::size_t n) {
      if (n > config.max_body_bytes - body.size()) {
        too_large = true;
        return false;
      }
      body.append(data, n);
      return true;
    });
    // httplib refuses a declared Content-Length over the cap itself, setting 413.
    if (too_large || (!read && res.status == 413)) {
      // The rest of the body is still on the wire; the connection cannot be reused.
      res.set_header("Connection", "close");
      plain(res, 413, "request body too large");
      return;
    }
    if (!read) return plain(res, 400, "cannot read the request body");
    if (!is_amf_content_type(req.get_header_value("Content-Type")))
      return plain(res, 415, "expected application/x-amf");
    if (body.empty()) return plain(res, 400, "empty request body");

    GatewayReply reply = gateway.handle(body);
    tls_trace.calls = std::move(reply.calls);
    res.status = 200;
    res.set_content(std::string(reply.bytes.begin(), reply.bytes.end()),
                    std::string(kAmfContentType));
  } catch (const std::exception &e) {
    tls_trace.calls = {CallRecord{"-", std::string(fault_code::kServerError), e.what()}};
    plain(res, 500, "internal error");
  } catch (...) {
    tls_trace.calls = {CallRecord{"-", std::string(fault_code::kServerError), "unknown"}};
    plain(res, 500, "internal error");
  }
}

HttpsServer::HttpsServer(const ServerConfig &config, const Gateway &gateway, ServiceLog &log)
    : impl_(std::make_unique<Impl>(config, gateway, log)) {
  impl_->setup();
}

HttpsServer::~HttpsServer() {
  stop();
}

int HttpsServer::bind() {
  Impl &s = *impl_;
  int port = s.config.port;
  if (port == 0) {
    port = s.server.bind_to_any_port(s.config.bind_address);
    if (port <= 0) throw std::runtime_error("cannot bind " + s.config.bind_address);
  } else if (!s.server.bind_to_port(s.config.bind_address, port)) {
    throw std::runtime_error("cannot bind " + s.config.bind_address + ":" + std::to_string(port));
  }
  return port;
}

void HttpsServer::run() {
  Impl &s = *impl_;
  // Publish Running before reading the stop flag; stop() does the reverse, so at
  // least one side sees the other and a stop is never lost.
  s.state = Impl::State::Running;
  if (!s.stop_requested) s.server.listen_after_bind();
  s.state = Impl::State::Finished;
}

void HttpsServer::stop() {
  Impl &s = *impl_;
  s.stop_requested = true;
  // httplib ignores stop() until its accept loop has started, and must get it only
  // once after that (it closes the listening socket), so wait for the loop first.
  while (s.state == Impl::State::Running) {
    if (s.server.is_running() && !s.stop_sent.exchange(true)) s.server.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

} // namespace cvn::service
