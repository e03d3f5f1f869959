#include "service/https_server.h"

#include "service/header_text.h"

#include "service/website/website.h"
#include "service/worker_pool.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <openssl/ssl.h>
#include <zlib.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace cvn::service {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

bool is_amf_content_type(std::string_view v) {
  return iequals(trim_blanks(v.substr(0, v.find(';'))), kAmfContentType);
}

enum class Coding { Identity, Gzip, Unsupported };

Coding content_coding(const http::fields &fields) {
  const std::size_t n = fields.count(http::field::content_encoding);
  if (n == 0) return Coding::Identity;
  if (n > 1) return Coding::Unsupported;
  const std::string_view v = trim_blanks(fields[http::field::content_encoding]);
  if (v.empty() || iequals(v, "identity")) return Coding::Identity;
  if (iequals(v, "gzip") || iequals(v, "x-gzip")) return Coding::Gzip;
  return Coding::Unsupported;
}

enum class Inflated { Ok, TooLarge, Corrupt };

// One gzip member, inflated into `out` without ever holding more than `limit` bytes.
Inflated inflate_gzip(const std::string &in, std::size_t limit, std::string &out) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return Inflated::Corrupt;
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  char chunk[16384];
  int rc = Z_OK;
  Inflated result = Inflated::Ok;
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef *>(chunk);
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      result = Inflated::Corrupt;
      break;
    }
    const std::size_t n = sizeof chunk - z.avail_out;
    if (n > limit - out.size()) {
      result = Inflated::TooLarge;
      break;
    }
    out.append(chunk, n);
    if (rc == Z_OK && n == 0 && z.avail_in == 0) { // input ended inside the stream
      result = Inflated::Corrupt;
      break;
    }
  }
  if (result == Inflated::Ok && z.avail_in != 0) result = Inflated::Corrupt;
  inflateEnd(&z);
  return result;
}

// What a request gets back, made on the network side or by a worker.
struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "text/plain";
  bool close = false; // the connection cannot carry another request
  bool allow_post = false;
  // A HEAD request: the fields (Content-Length among them) of the full reply, no body.
  bool omit_body = false;
  // More fields, from the website.
  std::vector<std::pair<std::string, std::string>> headers;
  const char *drop_reason = nullptr; // logged as a connection line when set
  std::vector<CallRecord> calls;
};

// Whether a field can be written as it is: a line break or NUL would end it early.
bool writable_field(std::string_view name, std::string_view value) {
  return !name.empty() &&
         name.find_first_of(std::string_view("\r\n\0: ", 5)) == std::string_view::npos &&
         value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

Reply plain(int status, const char *text, bool close = false, const char *drop_reason = nullptr) {
  Reply r;
  r.status = status;
  r.body = std::string(text) + "\n";
  r.close = close;
  r.drop_reason = drop_reason;
  return r;
}

// Why a request's framing cannot be trusted, as a word for the log; nullptr when sound.
const char *framing_fault(const http::fields &fields) {
  // Repeated Content-Length fields are refused even when they agree: a proxy in front
  // may have picked a different one.
  if (fields.count(http::field::content_length) > 1) return "bad_framing";
  if (fields.count(http::field::content_length) == 1) {
    const std::string_view v = trim_blanks(fields[http::field::content_length]);
    if (v.empty() || v.find_first_not_of("0123456789") != std::string_view::npos)
      return "bad_framing";
  }
  const std::size_t te = fields.count(http::field::transfer_encoding);
  if (te > 1) return "bad_framing";
  if (te == 1 && !iequals(trim_blanks(fields[http::field::transfer_encoding]), "chunked"))
    return "bad_framing";
  return nullptr;
}

class Connection;

struct ServerCore {
  enum class State { Idle, Running, Finished };

  ServerCore(const ServerConfig &c, const Gateway &g, const Website *w, ServiceLog &l);

  void run_network();
  void accept();
  void on_accept(beast::error_code ec, tcp::socket socket);
  void begin_shutdown();
  void connection_closed(Connection *connection, const std::string &address);

  ServerConfig config;
  const Gateway &gateway;
  const Website *website; // null: no pages, every other path is 404
  ServiceLog &log;
  ssl::context tls{ssl::context::tls_server};
  MemoryGate gate;

  // Open connections, by address too; guarded by `connections_mutex`.
  std::mutex connections_mutex;
  std::unordered_map<Connection *, std::weak_ptr<Connection>> connections;
  std::unordered_map<std::string, std::size_t> per_address;

  std::atomic<bool> stopping{false};
  std::atomic<bool> finished{false}; // the network side has stopped for good
  asio::io_context ioc;
  asio::strand<asio::io_context::executor_type> strand{asio::make_strand(ioc)};
  tcp::acceptor acceptor{strand};
  asio::steady_timer retry_timer{strand};
  asio::steady_timer grace_timer{strand};
  asio::steady_timer stop_timer{strand};
  std::unique_ptr<WorkerPool> pool;

  std::atomic<State> state{State::Idle};
  std::atomic<bool> stop_requested{false};
  std::mutex state_mutex;
  std::condition_variable state_changed;
};

// One accepted connection: TLS, then requests read under the deadlines, handed to the
// worker pool, and their replies written. All of it runs on the connection's strand.
class Connection : public std::enable_shared_from_this<Connection> {
public:
  enum class Phase { Handshake, Idle, Headers, Body, Handling, Writing, Closing, Closed };

  Connection(ServerCore &server, tcp::socket socket, std::string address)
      : server_(server), stream_(std::move(socket), server.tls), address_(std::move(address)),
        buffer_(server.config.max_header_bytes + 64 * 1024) {}

  ~Connection() { server_.connection_closed(this, address_); }

  void start() {
    if (closed()) return; // the server stopped before the connection got going
    beast::error_code ec;
    beast::get_lowest_layer(stream_).socket().set_option(tcp::no_delay(true), ec);
    phase_ = Phase::Handshake;
    beast::get_lowest_layer(stream_).expires_after(server_.config.request_timeout);
    stream_.async_handshake(
        ssl::stream_base::server,
        [self = shared_from_this()](beast::error_code e) { self->on_handshake(e); });
  }

  // The server is stopping: a connection that is idle, in its handshake or still
  // sending headers is closed now; a request whose headers are in may finish (within
  // the grace time) and is answered with Connection: close.
  void on_server_stop() {
    if (phase_ == Phase::Handshake || phase_ == Phase::Idle || phase_ == Phase::Headers) close();
  }

  void close() {
    if (phase_ == Phase::Closed) return;
    phase_ = Phase::Closed;
    beast::error_code ec;
    beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(stream_).close();
  }

  auto executor() { return stream_.get_executor(); }

private:
  bool closed() const { return phase_ == Phase::Closed; }

  void drop(const char *reason) {
    server_.log.connection(address_, reason);
    close();
  }

  void on_handshake(beast::error_code ec) {
    if (closed()) return;
    if (ec) return drop(ec == beast::error::timeout ? "request_deadline" : "tls_handshake");
    read_request();
  }

  void read_request() {
    phase_ = Phase::Headers;
    header_checked_ = false;
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(server_.config.max_header_bytes));
    parser_->body_limit(server_.config.max_body_bytes);
    parse();
  }

  // Feeds what the buffer holds to the parser, and reads more from the client while the
  // request is not complete. Bytes already here are parsed without another trip through
  // the event loop.
  void parse() {
    while (!parser_->is_done()) {
      if (buffer_.size() == 0) return read_more();
      beast::error_code ec;
      const std::size_t used = parser_->put(buffer_.data(), ec);
      buffer_.consume(used);
      if (ec == http::error::need_more) return read_more();
      if (ec) return on_parse_error(ec);
      if (parser_->is_header_done() && !header_checked_) {
        header_checked_ = true;
        if (!accept_header()) return;
      } else if (used == 0) {
        return read_more();
      }
    }
    on_request();
  }

  void read_more() {
    // What the parser has not taken yet (a chunk header, say) cannot grow without bound.
    const std::size_t room = buffer_.max_size() - buffer_.size();
    if (room == 0) return respond(plain(400, "malformed request", true, "bad_framing"));
    stream_.async_read_some(buffer_.prepare(std::min<std::size_t>(16384, room)),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              if (self->closed()) return;
                              if (ec) // the deadline, or the client left
                                return ec == beast::error::timeout ? self->drop("request_deadline")
                                                                   : self->close();
                              self->buffer_.commit(n);
                              self->parse();
                            });
  }

  // What the parser refused: too large, or framing it cannot read.
  void on_parse_error(beast::error_code ec) {
    if (ec == http::error::body_limit)
      return respond(plain(413, "request body too large", true, "body_too_large"));
    if (ec == http::error::header_limit)
      return respond(plain(431, "request header too large", true, "header_too_large"));
    respond(plain(400, "malformed request", true, "bad_framing"));
  }

  // Checks the framing once the headers are in. False when the request has been
  // answered already, or parsing goes on after a 100 Continue.
  bool accept_header() {
    start_ = Clock::now();
    const auto &req = parser_->get();
    if (const char *fault = framing_fault(req)) {
      respond(plain(400, "malformed request framing", true, fault));
      return false;
    }
    coding_ = content_coding(req);
    const std::string_view target = req.target();
    const std::string_view path = target.substr(0, target.find('?'));
    route_ = path == kGatewayPath                               ? Route::Gateway
             : server_.website && server_.website->serves(path) ? Route::Website
                                                                : Route::None;
    // A browser sends its small forms as they are: no compressed bodies for the website.
    if (coding_ == Coding::Unsupported ||
        (route_ == Route::Website && coding_ != Coding::Identity)) {
      respond(plain(415, "unsupported content encoding", true, "unsupported_encoding"));
      return false; // the body is left unread
    }
    if (route_ == Route::Website) {
      const std::size_t limit =
          server_.website->body_limit(path, server_.config.max_website_body_bytes);
      if (parser_->content_length().value_or(0) > limit) {
        respond(plain(413, "request body too large", true, "body_too_large"));
        return false;
      }
      parser_->body_limit(limit); // a chunked body stops at it; none of it is parsed yet
    }
    phase_ = Phase::Body;
    if (!parser_->is_done() && iequals(trim_blanks(req[http::field::expect]), "100-continue")) {
      // The client waits for this before it sends the body.
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                          if (self->closed()) return;
                          if (ec)
                            return ec == beast::error::timeout ? self->drop("request_deadline")
                                                               : self->close();
                          self->parse();
                        });
      return false;
    }
    return true;
  }

  void on_request() {
    if (route_ == Route::Website) return on_website_request();
    if (route_ != Route::Gateway) return respond(plain(404, "not found"));
    const auto &req = parser_->get();
    if (req.method() != http::verb::post) {
      Reply r = plain(405, "use POST");
      r.allow_post = true;
      return respond(std::move(r));
    }
    if (!is_amf_content_type(req[http::field::content_type]))
      return respond(plain(415, "expected application/x-amf"));
    if (req.body().empty()) return respond(plain(400, "empty request body"));

    phase_ = Phase::Handling;
    auto task = [self = shared_from_this(), body = std::move(parser_->get().body()),
                 coding = coding_]() mutable {
      Reply reply = self->handle(std::move(body), coding);
      asio::post(self->executor(),
                 [self, reply = std::move(reply)]() mutable { self->respond(std::move(reply)); });
    };
    if (!server_.pool->try_submit(std::move(task))) respond(plain(503, "busy, try again"));
  }

  // A page of the website: routed, read and answered by the website, on a worker (a page
  // may hash a password).
  void on_website_request() {
    auto &req = parser_->get();
    IncomingWebRequest in;
    in.method = std::string(req.method_string());
    in.target = std::string(req.target());
    in.content_type = std::string(req[http::field::content_type]);
    in.body = std::move(req.body());
    in.client_address = address_;
    for (const auto &field : req) // HTTP/1.1 sends one Cookie field, but a client may split it
      if (field.name() == http::field::cookie)
        in.cookies += (in.cookies.empty() ? "" : "; ") + std::string(field.value());
    const bool head = req.method() == http::verb::head;
    phase_ = Phase::Handling;
    auto task = [self = shared_from_this(), in = std::move(in), head]() mutable {
      Reply reply = self->handle_website(in, head);
      asio::post(self->executor(),
                 [self, reply = std::move(reply)]() mutable { self->respond(std::move(reply)); });
    };
    if (!server_.pool->try_submit(std::move(task))) respond(plain(503, "busy, try again"));
  }

  // On a worker thread. Nothing of the request or of an exception reaches the log.
  Reply handle_website(const IncomingWebRequest &in, bool head) const {
    try {
      WebResponse page = server_.website->handle(in);
      Reply r;
      r.status = page.status;
      r.content_type = page.content_type;
      r.body = std::move(page.body);
      r.headers = std::move(page.headers);
      r.omit_body = head;
      return r;
    } catch (...) {
      return plain(500, "internal error");
    }
  }

  // On a worker thread: reserve decoding memory, inflate, run the gateway.
  Reply handle(std::string body, Coding coding) const {
    auto reservation = server_.gate.reserve(server_.config.decode_wait);
    if (!reservation) return plain(503, "busy, try again");
    try {
      if (coding == Coding::Gzip) {
        std::string inflated;
        switch (inflate_gzip(body, server_.config.max_body_bytes, inflated)) {
        case Inflated::TooLarge:
          return plain(413, "request body too large", true);
        case Inflated::Corrupt:
          return plain(400, "cannot read the request body");
        case Inflated::Ok:
          break;
        }
        body = std::move(inflated);
      }
      GatewayReply g = server_.gateway.handle(body);
      Reply r;
      r.body.assign(g.bytes.begin(), g.bytes.end());
      r.content_type = kAmfContentType;
      r.calls = std::move(g.calls);
      return r;
    } catch (const std::exception &e) {
      Reply r = plain(500, "internal error");
      r.calls = {CallRecord{"-", std::string(fault_code::kServerError), e.what()}};
      return r;
    } catch (...) {
      Reply r = plain(500, "internal error");
      r.calls = {CallRecord{"-", std::string(fault_code::kServerError), "unknown"}};
      return r;
    }
  }

  void respond(Reply reply) {
    if (closed()) return;
    if (reply.drop_reason) server_.log.connection(address_, reply.drop_reason);
    const bool header_read = parser_ && parser_->is_header_done();
    keep_alive_ =
        !reply.close && header_read && parser_->get().keep_alive() && !server_.stopping.load();
    status_ = reply.status;
    calls_ = std::move(reply.calls);
    if (!header_read) start_ = Clock::now();

    // Status line, fields and body in one buffer: one TLS record, one write.
    out_.clear();
    out_.reserve(160 + reply.body.size());
    out_ += "HTTP/1.1 ";
    out_ += std::to_string(reply.status);
    out_ += ' ';
    out_ += http::obsolete_reason(http::int_to_status(static_cast<unsigned>(reply.status)));
    out_ += "\r\nContent-Type: ";
    out_ += reply.content_type;
    out_ += "\r\nContent-Length: ";
    out_ += std::to_string(reply.body.size());
    if (reply.allow_post) out_ += "\r\nAllow: POST";
    for (const auto &[name, value] : reply.headers) {
      if (!writable_field(name, value)) continue;
      out_ += "\r\n" + name + ": " + value;
    }
    if (!keep_alive_)
      out_ += "\r\nConnection: close";
    else if (parser_->get().version() < 11)
      out_ += "\r\nConnection: keep-alive";
    out_ += "\r\n\r\n";
    if (!reply.omit_body) out_ += reply.body;

    phase_ = Phase::Writing;
    beast::get_lowest_layer(stream_).expires_after(server_.config.request_timeout);
    asio::async_write(
        stream_, asio::buffer(out_),
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_write(ec); });
  }

  void on_write(beast::error_code ec) {
    if (server_.config.log_requests) {
      RequestEntry entry;
      if (parser_) {
        const auto &req = parser_->get();
        entry.method = std::string(req.method_string());
        const std::string_view target = req.target();
        entry.path = std::string(target.substr(0, target.find('?')));
      }
      entry.status = status_;
      entry.duration_ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
      entry.calls = std::move(calls_);
      server_.log.request(entry);
    }
    calls_.clear();
    if (out_.capacity() > 65536) std::string().swap(out_); // keep no large reply around
    if (closed()) return;
    if (ec) return ec == beast::error::timeout ? drop("request_deadline") : close();
    if (!keep_alive_) return linger_close();
    parser_.reset();
    wait_for_next_request();
  }

  void wait_for_next_request() {
    if (server_.stopping) return close();
    if (buffer_.size() > 0) { // the next request came with the last one
      beast::get_lowest_layer(stream_).expires_after(server_.config.request_timeout);
      return read_request();
    }
    phase_ = Phase::Idle;
    beast::get_lowest_layer(stream_).expires_after(server_.config.idle_timeout);
    stream_.async_read_some(buffer_.prepare(4096),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              self->on_idle_read(ec, n);
                            });
  }

  void on_idle_read(beast::error_code ec, std::size_t n) {
    if (closed()) return;
    if (ec) return ec == beast::error::timeout ? drop("idle_limit") : close();
    buffer_.commit(n);
    // The request deadline runs from its first byte.
    beast::get_lowest_layer(stream_).expires_after(server_.config.request_timeout);
    read_request();
  }

  // After a reply that ends the connection, with part of a request maybe still coming:
  // stop sending, then read and discard for a moment, so the client's pending bytes do
  // not make the kernel reset the connection before the client has read the reply.
  void linger_close() {
    phase_ = Phase::Closing;
    beast::error_code ec;
    beast::get_lowest_layer(stream_).socket().shutdown(tcp::socket::shutdown_send, ec);
    beast::get_lowest_layer(stream_).expires_after(std::chrono::seconds(1));
    drain();
  }

  void drain() {
    beast::get_lowest_layer(stream_).async_read_some(
        asio::buffer(discard_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
          if (self->closed()) return;
          if (ec) return self->close();
          self->drain();
        });
  }

  ServerCore &server_;
  beast::ssl_stream<beast::tcp_stream> stream_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::string out_; // the reply being written
  bool header_checked_ = false;
  Phase phase_ = Phase::Handshake;
  Coding coding_ = Coding::Identity;
  enum class Route { None, Gateway, Website } route_ = Route::None;
  bool keep_alive_ = false;
  int status_ = 0;
  std::vector<CallRecord> calls_;
  Clock::time_point start_ = Clock::now();
  std::array<char, 4096> discard_{};
};

ServerCore::ServerCore(const ServerConfig &c, const Gateway &g, const Website *w, ServiceLog &l)
    : config(c), gateway(g), website(w), log(l),
      gate(c.decode_memory_bytes, c.decode_reserve_bytes) {
  try {
    tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                    ssl::context::no_sslv3 | ssl::context::single_dh_use);
    SSL_CTX_set_min_proto_version(tls.native_handle(), TLS1_2_VERSION);
    tls.use_certificate_chain_file(config.cert_file.string());
    tls.use_private_key_file(config.key_file.string(), ssl::context::pem);
  } catch (const boost::system::system_error &) {
    throw std::runtime_error("cannot load the TLS certificate " + config.cert_file.string() +
                             " and key " + config.key_file.string());
  }
}

void ServerCore::run_network() {
  // As the workers do, look for the next handler for a moment before sleeping in the
  // kernel: a reply coming back from a worker is then written without a wake-up.
  constexpr auto kSpin = std::chrono::microseconds(100);
  auto last = Clock::now();
  for (;;) {
    if (ioc.poll() > 0) {
      last = Clock::now();
      continue;
    }
    if (ioc.stopped()) return;
    if (Clock::now() - last < kSpin) {
      std::this_thread::yield();
      continue;
    }
    if (ioc.run_one() == 0) return;
    last = Clock::now();
  }
}

void ServerCore::accept() {
  acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
    on_accept(ec, std::move(socket));
  });
}

void ServerCore::on_accept(beast::error_code ec, tcp::socket socket) {
  if (stopping || !acceptor.is_open()) return;
  if (ec) {
    // Out of descriptors, say: wait a moment instead of spinning.
    retry_timer.expires_after(std::chrono::milliseconds(50));
    retry_timer.async_wait([this](beast::error_code e) {
      if (!e) accept();
    });
    return;
  }
  beast::error_code endpoint_ec;
  const auto remote = socket.remote_endpoint(endpoint_ec);
  std::string address = endpoint_ec ? std::string("-") : remote.address().to_string();
  const char *refusal = nullptr;
  {
    std::lock_guard lock(connections_mutex);
    if (connections.size() >= config.max_connections)
      refusal = "connection_cap";
    else if (per_address[address] >= config.max_connections_per_address)
      refusal = "address_cap";
    else
      ++per_address[address];
  }
  if (refusal) {
    log.connection(address, refusal);
    socket.close(endpoint_ec);
  } else {
    auto connection = std::make_shared<Connection>(*this, std::move(socket), std::move(address));
    {
      std::lock_guard lock(connections_mutex);
      connections.emplace(connection.get(), connection);
    }
    asio::post(connection->executor(), [connection] { connection->start(); });
  }
  accept();
}

void ServerCore::connection_closed(Connection *connection, const std::string &address) {
  bool last = false;
  {
    std::lock_guard lock(connections_mutex);
    connections.erase(connection);
    if (auto it = per_address.find(address); it != per_address.end() && --it->second == 0)
      per_address.erase(it);
    last = connections.empty();
  }
  if (last && stopping && !finished) asio::post(strand, [this] { grace_timer.cancel(); });
}

void ServerCore::begin_shutdown() {
  if (stopping.exchange(true)) return;
  beast::error_code ec;
  acceptor.close(ec);
  retry_timer.cancel();
  std::vector<std::shared_ptr<Connection>> open;
  {
    std::lock_guard lock(connections_mutex);
    for (auto &[_, weak] : connections)
      if (auto s = weak.lock()) open.push_back(std::move(s));
  }
  if (open.empty()) return;
  for (auto &s : open)
    asio::post(s->executor(), [s] { s->on_server_stop(); });
  open.clear();
  grace_timer.expires_after(config.shutdown_grace);
  grace_timer.async_wait([this](beast::error_code e) {
    if (e) return; // every connection closed in time
    std::vector<std::shared_ptr<Connection>> left;
    {
      std::lock_guard lock(connections_mutex);
      for (auto &[_, weak] : connections)
        if (auto s = weak.lock()) left.push_back(std::move(s));
    }
    if (left.empty()) return;
    log.info("closing " + std::to_string(left.size()) + " connections after the grace period");
    for (auto &s : left)
      asio::post(s->executor(), [s] { s->close(); });
    // A request stuck in a handler keeps its connection object alive; do not wait for it.
    stop_timer.expires_after(std::chrono::milliseconds(200));
    stop_timer.async_wait([this](beast::error_code) { ioc.stop(); });
  });
}

} // namespace

struct HttpsServer::Impl : ServerCore {
  using ServerCore::ServerCore;
};

HttpsServer::HttpsServer(const ServerConfig &config, const Gateway &gateway, ServiceLog &log)
    : impl_(std::make_unique<Impl>(config, gateway, nullptr, log)) {}

HttpsServer::HttpsServer(const ServerConfig &config, const Gateway &gateway, const Website &website,
                         ServiceLog &log)
    : impl_(std::make_unique<Impl>(config, gateway, &website, log)) {}

HttpsServer::~HttpsServer() {
  stop();
}

int HttpsServer::bind() {
  Impl &s = *impl_;
  try {
    tcp::resolver resolver(s.ioc);
    const auto results = resolver.resolve(s.config.bind_address, std::to_string(s.config.port),
                                          tcp::resolver::passive | tcp::resolver::numeric_service);
    const tcp::endpoint endpoint = *results.begin();
    s.acceptor.open(endpoint.protocol());
    s.acceptor.set_option(asio::socket_base::reuse_address(true));
    s.acceptor.bind(endpoint);
    s.acceptor.listen(asio::socket_base::max_listen_connections);
    return s.acceptor.local_endpoint().port();
  } catch (const boost::system::system_error &e) {
    beast::error_code ec;
    s.acceptor.close(ec);
    throw std::runtime_error("cannot bind " + s.config.bind_address + ":" +
                             std::to_string(s.config.port) + ": " + e.code().message());
  }
}

void HttpsServer::run() {
  Impl &s = *impl_;
  // Publish Running before reading the stop flag; stop() does the reverse, so at
  // least one side sees the other and a stop is never lost.
  s.state = ServerCore::State::Running;
  if (!s.stop_requested) {
    s.pool = std::make_unique<WorkerPool>(s.config.worker_threads, s.config.worker_queue);
    asio::post(s.strand, [&s] { s.accept(); });
    std::vector<std::thread> threads;
    for (int i = 1; i < s.config.io_threads; ++i)
      threads.emplace_back([&s] { s.run_network(); });
    s.run_network();
    for (std::thread &t : threads)
      t.join();
    s.finished = true;
    s.pool->stop();
  }
  {
    std::lock_guard lock(s.state_mutex);
    s.state = ServerCore::State::Finished;
  }
  s.state_changed.notify_all();
}

void HttpsServer::stop() {
  Impl &s = *impl_;
  s.stop_requested = true;
  if (s.state == ServerCore::State::Idle) return;
  asio::post(s.strand, [&s] { s.begin_shutdown(); });
  std::unique_lock lock(s.state_mutex);
  s.state_changed.wait(lock, [&] { return s.state == ServerCore::State::Finished; });
}

} // namespace cvn::service
