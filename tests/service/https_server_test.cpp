// The real HTTPS server on a free loopback port: TLS trust, routing, body limits, logs.
#include "service/https_server.h"

#include "service_test_support.h"
#include "tls_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace cvn::service {
namespace {

using fixture::call;
using fixture::packet_of;
using fixture::TlsClient;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The gateway and the server are both given this limit, 65,536 bytes, so a body of kCap + 1 bytes
// is the smallest one that must be refused.
constexpr std::size_t kCap = 64 * 1024;
const std::string kPath(kGatewayPath);

// Each test gets its own storage, gateway, log and running server, while the certificates are made
// once for the suite. The server runs on thread_ and the test body acts as its client, so what the
// log callback writes is shared between threads and guarded by log_mutex_. A test that needs other
// settings calls restart(), which keeps the storage, the gateway and the lines logged so far.
class HttpsServerTest : public ::testing::Test {
protected:
  // Two separate certificate directories are made: the server uses "ours", and "stranger" supplies
  // a CA that did not sign the server's certificate. A failed ASSERT leaves this function at once,
  // so trust_ then stays null.
  static void SetUpTestSuite() {
    certs_ = new fixture::TempDir;
    ASSERT_TRUE(fixture::make_certificates(certs_->path() / "ours"));
    ASSERT_TRUE(fixture::make_certificates(certs_->path() / "stranger"));
    trust_ = new fixture::TlsTrust(certs_->path() / "ours" / "ca.pem");
  }
  static void TearDownTestSuite() {
    delete trust_;
    trust_ = nullptr;
    delete certs_;
    certs_ = nullptr;
  }

  void SetUp() override {
    storage_ = open_storage(data_.path());
    // The gateway is given a reference to the storage, so storage_ has to be opened first and must
    // outlive it.
    gateway_ = std::make_unique<Gateway>(*storage_, default_handlers(),
                                         GatewayConfig{fixture::kTestConstant, kCap});
    start();
  }

  // A test may already have stopped the server itself, so stop() has to work a second time: the
  // server is told to stop again, but a joined thread is not joined twice.
  void TearDown() override { stop(); }

  // Starts a server with the test settings, changed by `tweak`.
  void start(const std::function<void(ServerConfig &)> &tweak = {}) {
    ServerConfig config;
    // Port 0 lets the system pick a free port; bind() returns the one chosen, and clients read it
    // from port_.
    config.port = 0;
    config.cert_file = certs_->path() / "ours" / "server.pem";
    config.key_file = certs_->path() / "ours" / "server.key";
    config.max_body_bytes = kCap;
    // The tweak runs last, so it can override any of the values set above.
    if (tweak) tweak(config);
    server_ = std::make_unique<HttpsServer>(config, *gateway_, log_);
    // Binding happens on the calling thread, before the server thread exists, so port_ is already
    // set when start() returns and a test can connect straight away.
    port_ = server_->bind();
    thread_ = std::thread([this] { server_->run(); });
  }
  void stop() {
    if (server_) server_->stop();
    // The join must come before server_ is reset or thread_ is reassigned: run() uses the server
    // object, and assigning to or destroying a joinable std::thread ends the program.
    if (thread_.joinable()) thread_.join();
  }
  // The new server may get a different port, so clients made before this call do not reach it.
  // Lines from the earlier server stay in lines_ and still count in count_lines().
  void restart(const std::function<void(ServerConfig &)> &tweak) {
    stop();
    server_.reset();
    start(tweak);
  }

  // A bare TLS connection from `source`, handshake done.
  std::unique_ptr<TlsClient> raw(const std::string &source = "") {
    auto c = std::make_unique<TlsClient>(*trust_, port_, source);
    // A failed handshake marks the test as failed but does not end it, and the caller still
    // receives the client.
    EXPECT_TRUE(c->handshake());
    return c;
  }

  // Log lines holding `text`, once there are `expected` of them or a second has passed
  // (a connection line may follow the close the client saw).
  std::size_t count_lines(const std::string &text, std::size_t expected) {
    // At most 100 sleeps of 10 ms, which gives the one second. The count is taken afresh on return
    // and may be below or above `expected`, so callers still have to compare it.
    for (int i = 0; i < 100 && count_lines(text) < expected; ++i)
      std::this_thread::sleep_for(10ms);
    return count_lines(text);
  }
  // Log lines holding `text`.
  std::size_t count_lines(const std::string &text) {
    std::lock_guard lock(log_mutex_);
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](auto &l) { return l.find(text) != std::string::npos; }));
  }

  // A client that trusts the CA named by `which` ("ours" or "stranger").
  std::unique_ptr<httplib::SSLClient> client(const std::string &which = "ours") {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
    c->set_ca_cert_path((certs_->path() / which / "ca.pem").c_str());
    // With verification on, a server certificate that does not lead to the CA set above fails the
    // request on the client's side.
    c->enable_server_certificate_verification(true);
    c->set_connection_timeout(5);
    return c;
  }

  // Uses a new client, so the answer does not depend on a connection an earlier step may have
  // spoiled. The ASSERT leaves only this helper, not the test that called it.
  void expect_still_serving() {
    auto res = client()->Post(kPath, packet_of(call("get_eula")), "application/x-amf");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
  }

  std::vector<std::string> log_lines() {
    // Returns a copy made under the lock, so the caller can walk through it while the server goes
    // on logging.
    std::lock_guard lock(log_mutex_);
    return lines_;
  }

  static fixture::TempDir *certs_;
  static fixture::TlsTrust *trust_;
  fixture::TempDir data_;
  std::mutex log_mutex_;
  std::vector<std::string> lines_;
  // This callback uses log_mutex_ and lines_, which are declared above it so that they are built
  // before the log and destroyed after it.
  ServiceLog log_{[this](const std::string &line) {
    std::lock_guard lock(log_mutex_);
    lines_.push_back(line);
  }};
  // Members are destroyed in reverse order, so the server goes before the gateway it was given,
  // and the gateway before its storage. Keep this order when adding members.
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<Gateway> gateway_;
  std::unique_ptr<HttpsServer> server_;
  std::thread thread_;
  int port_ = 0;
};

fixture::TempDir *HttpsServerTest::certs_ = nullptr;
fixture::TlsTrust *HttpsServerTest::trust_ = nullptr;

// Compresses in a single call: the output is first sized for the worst case, then cut to what was
// written.
std::string gzip(const std::string &data) {
  z_stream z{};
  // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of its own zlib
  // wrapper.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound() must follow the initialisation, since its answer depends on the settings chosen
  // there. With that much room, one deflate() with Z_FINISH completes the stream.
  std::string out(deflateBound(&z, data.size()), '\0');
  // The const is cast away only to fit zlib's field type; deflate() does not write to its input.
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef *>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A POST to the gateway with `headers` (each ending in CRLF) and `body` as given.
std::string post(const std::string &headers, const std::string &body) {
  // The lone CRLF after `headers` is the empty line that ends the header block. No length is added
  // here, which lets a caller state a wrong one, two of them or none.
  return "POST " + kPath + " HTTP/1.1\r\nHost: localhost\r\n" + headers + "\r\n" + body;
}
// The length is that of `body` as passed, so for a gzip body it counts the compressed bytes.
// `more` holds further header lines, each ending in CRLF.
std::string with_length(const std::string &body, const std::string &more = "") {
  return post("Content-Type: application/x-amf\r\nContent-Length: " + std::to_string(body.size()) +
                  "\r\n" + more,
              body);
}
// Splits the body into chunks of at most 1000 bytes, each preceded by its size in hexadecimal. A
// body of 2500 bytes gives sizes 3e8, 3e8 and 1f4; an empty one gives only the closing chunk.
std::string chunked(const std::string &body) {
  std::string out;
  for (std::size_t at = 0; at < body.size(); at += 1000) {
    const std::size_t n = std::min<std::size_t>(1000, body.size() - at);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    out += size + body.substr(at, n) + "\r\n";
  }
  // A chunk of size zero and an empty line end the body, with no trailer fields.
  return out + "0\r\n\r\n";
}

TEST_F(HttpsServerTest, SignedCallOverTlsFromAClientTrustingTheCa) {
  auto c = client();
  for (int i = 0; i < 3; ++i) { // one kept-alive connection
    auto res = c->Post(kPath, packet_of(call("get_eula")), "application/x-amf");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/x-amf");
    amf::Packet reply = fixture::decode_reply(res->body);
    ASSERT_EQ(reply.messages.size(), 1u);
    EXPECT_EQ(reply.messages[0].target_uri, "/1/onResult");
    // Checked with ASSERT because the next line dereferences the pointer.
    ASSERT_NE(reply.messages[0].body.member("version"), nullptr);
    EXPECT_EQ(*reply.messages[0].body.member("version"), amf::integer(1));
  }
}

// The refusal comes from the client, which cannot verify the server's certificate. The second call
// shows that an abandoned handshake does not stop the server from answering others.
TEST_F(HttpsServerTest, ClientNotTrustingTheCaIsRefusedByTls) {
  auto res = client("stranger")->Post(kPath, packet_of(call("get_eula")), "application/x-amf");
  ASSERT_FALSE(res);
  EXPECT_EQ(res.error(), httplib::Error::SSLServerVerification);
  expect_still_serving();
}

TEST_F(HttpsServerTest, WhatIsNotAnAmfPostGetsAPlainClientError) {
  auto c = client();
  auto get = c->Get(kPath);
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 405);
  EXPECT_EQ(get->get_header_value("Allow"), "POST");

  struct Case {
    const char *name;
    std::string path, body, type;
    int status;
  };
  // Each row but the last uses the right path, and each row breaks one thing: the type, the body
  // or the path. The body in "wrong_type" is a valid call, so only its media type can cause the
  // 415.
  const Case cases[] = {
      {"wrong_type", kPath, packet_of(call("get_eula")), "application/json", 415},
      {"form_type", kPath, "a=b", "application/x-www-form-urlencoded", 415},
      {"empty_body", kPath, "", "application/x-amf", 400},
      {"other_path", "/amfphp/other.php", packet_of(call("get_eula")), "application/x-amf", 404},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    auto res = c->Post(k.path, k.body, k.type);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, k.status);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain");
  }
  // A parameter on the media type is not a different type.
  auto res = c->Post(kPath, packet_of(call("get_eula")), "Application/X-AMF; charset=binary");
  ASSERT_TRUE(res);
  // The type was also sent in mixed case, so this status shows that letter case does not matter
  // either.
  EXPECT_EQ(res->status, 200);
}

// A body that cannot be decoded is still answered with HTTP status 200; the error is found in the
// AMF message, as a fault code.
TEST_F(HttpsServerTest, FaultsTravelAsAmfReplies) {
  auto res = client()->Post(kPath, "not amf at all", "application/x-amf");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  amf::Packet reply = fixture::decode_reply(res->body);
  ASSERT_EQ(reply.messages.size(), 1u);
  EXPECT_EQ(fixture::fault_code(reply.messages[0]), "malformed_request");
}

TEST_F(HttpsServerTest, BodiesOverTheCapAreRefusedHoweverTheyArrive) {
  const std::string big(kCap + 1, 'x');
  {
    SCOPED_TRACE("declared length");
    auto res = client()->Post(kPath, big, "application/x-amf");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
  }
  {
    SCOPED_TRACE("chunked");
    auto res = client()->Post(
        kPath,
        [&](std::size_t, httplib::DataSink &sink) {
          // Sends 65,537 bytes as 16 writes of 4096 and one of a single byte. No total length is
          // announced, so the server can find the excess only by counting what arrives.
          for (std::size_t at = 0; at < big.size(); at += 4096)
            sink.write(big.data() + at, std::min<std::size_t>(4096, big.size() - at));
          sink.done();
          return true;
        },
        "application/x-amf");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 413);
  }
  {
    SCOPED_TRACE("compressed");
    auto c = client();
    c->set_compress(true); // a small gzip body that inflates past the cap
    // These 1 MiB of zeros shrink to roughly 1 KiB, far below the cap, so only the inflated size
    // can bring the 413.
    auto res = c->Post(kPath, std::string(16 * kCap, '\0'), "application/x-amf");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 413);
  }
  expect_still_serving();
}

TEST_F(HttpsServerTest, LogsOneLinePerRequestWithoutSecrets) {
  auto c = client();
  fixture::Call bad = call("get_eula");
  bad.hash = std::string(64, 'b');
  const std::string good_body = packet_of(call("get_eula"));
  // The query string carries a token; the expected line has " op=" right after the path, so the
  // query must be left out of the log altogether.
  ASSERT_TRUE(c->Post(kPath + "?session=s3cr3t-token", good_body, "application/x-amf"));
  ASSERT_TRUE(c->Post(kPath, packet_of(bad), "application/x-amf"));
  ASSERT_TRUE(c->Post(
      kPath,
      packet_of(call("login", {amf::Value("driver@example.com"), amf::Value("hunter2-password")})),
      "application/x-amf"));
  auto odd = raw(); // a target httplib would percent-encode
  // The target holds a backslash and two bytes above ASCII, sent raw. The log is expected to show
  // each of the three as \x and two hex digits.
  ASSERT_TRUE(odd->send("GET /no\\where\xc3\xa9 HTTP/1.1\r\nHost: x\r\n\r\n"));
  ASSERT_TRUE(odd->read_response());
  c.reset();
  server_->stop(); // lines are written after each reply is sent; stopping waits for them
  // Joined here so that the lines are complete before they are read; TearDown() then finds nothing
  // left to join.
  thread_.join();

  std::vector<std::string> lines = log_lines();
  // An ASSERT, because the checks below index the first four lines.
  ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("POST " + kPath + " op=get_eula status=200 result=ok dur_ms="),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("op=get_eula status=200 result=bad_signature"), std::string::npos);
  EXPECT_NE(lines[2].find("op=login status=200 result=ok"), std::string::npos);
  EXPECT_NE(lines[3].find("GET /no\\x5cwhere\\xc3\\xa9 op=- status=404"), std::string::npos)
      << lines[3];

  // Every line is searched for every entry. "session" is the name of the query parameter, so its
  // name may not appear any more than its value.
  const std::string secrets[] = {fixture::kTestConstant,
                                 fixture::kTestDevice,
                                 "s3cr3t",
                                 "session",
                                 "hunter2",
                                 "driver@example.com",
                                 *bad.hash};
  for (const std::string &line : lines)
    for (const std::string &secret : secrets)
      EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
}

// Each row: the bytes of one request, the status it gets and whether the server ends
// the connection after it. A connection left open must carry the next request.
TEST_F(HttpsServerTest, FramingAndLimits) {
  const std::string eula = packet_of(call("get_eula"));
  const std::string amf = "Content-Type: application/x-amf\r\n";
  struct Row {
    const char *name;
    std::string request;
    int status;
    bool closes;
  };
  // Whether the connection stays open depends on more than the status. Corrupt gzip gets a 400 but
  // arrives with a correct length, so the end of the body is known and the next request can
  // follow. With two lengths, or a length beside a transfer coding, that end is in doubt and the
  // connection closes. The two rows whose declared length is over the cap send little or no body,
  // so their 413 must come from the header alone.
  const Row rows[] = {
      {"plain call", with_length(eula), 200, false},
      {"chunked call", post(amf + "Transfer-Encoding: chunked\r\n", chunked(eula)), 200, false},
      {"gzip call", with_length(gzip(eula), "Content-Encoding: gzip\r\n"), 200, false},
      {"identity coding", with_length(eula, "Content-Encoding: identity\r\n"), 200, false},
      {"HTTP/1.0 without keep-alive",
       "POST " + kPath + " HTTP/1.0\r\n" + amf + "Content-Length: " + std::to_string(eula.size()) +
           "\r\n\r\n" + eula,
       200, true},
      {"1 GiB declared, 10 bytes sent", post(amf + "Content-Length: 1073741824\r\n", "0123456789"),
       413, true},
      {"declared one past the cap",
       post(amf + "Content-Length: " + std::to_string(kCap + 1) + "\r\n", ""), 413, true},
      {"chunked past the cap",
       post(amf + "Transfer-Encoding: chunked\r\n", chunked(std::string(kCap + 1, 'x'))), 413,
       true},
      {"gzip inflating past the cap",
       with_length(gzip(std::string(4 * kCap, '\0')), "Content-Encoding: gzip\r\n"), 413, true},
      {"two equal Content-Length",
       post(amf + "Content-Length: 5\r\nContent-Length: 5\r\n", "hello"), 400, true},
      {"two different Content-Length",
       post(amf + "Content-Length: 5\r\nContent-Length: 6\r\n", "hello!"), 400, true},
      {"Content-Length list", post(amf + "Content-Length: 5, 5\r\n", "hello"), 400, true},
      {"Content-Length and Transfer-Encoding",
       post(amf + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", chunked("hello")), 400,
       true},
      {"Transfer-Encoding gzip", post(amf + "Transfer-Encoding: gzip\r\n", "hello"), 400, true},
      {"Transfer-Encoding gzip, chunked",
       post(amf + "Transfer-Encoding: gzip, chunked\r\n", chunked("hello")), 400, true},
      {"Content-Encoding compress", with_length(eula, "Content-Encoding: compress\r\n"), 415, true},
      {"Content-Encoding deflate", with_length(eula, "Content-Encoding: deflate\r\n"), 415, true},
      {"corrupt gzip", with_length("not gzip", "Content-Encoding: gzip\r\n"), 400, false},
      {"header past the limit", post("X-Pad: " + std::string(32 * 1024, 'a') + "\r\n", ""), 431,
       true},
      {"endless chunk extension",
       post(amf + "Transfer-Encoding: chunked\r\n", "5;x=" + std::string(200 * 1024, 'a')), 400,
       true},
      {"not HTTP", "HELLO\r\n\r\n", 400, true},
      {"control byte in the target", "GET /a\x01z HTTP/1.1\r\nHost: x\r\n\r\n", 400, true},
      {"GET", "GET " + kPath + " HTTP/1.1\r\nHost: x\r\n\r\n", 405, false},
  };
  // Every row opens its own connection, so one that the server closes cannot affect the next row.
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    auto c = raw();
    const auto sent = Clock::now();
    ASSERT_TRUE(c->send(row.request));
    auto res = c->read_response(2s);
    ASSERT_TRUE(res);
    EXPECT_LT(Clock::now() - sent, 1s); // answered at once, not at a deadline
    EXPECT_EQ(res->status, row.status);
    EXPECT_EQ(res->closes(), row.closes);
    if (row.closes) {
      EXPECT_TRUE(c->closed_within(2s));
    } else {
      // A valid call on the same connection shows that the server consumed exactly the previous
      // request: leftover bytes would be read as the start of this one.
      ASSERT_TRUE(c->send(with_length(eula)));
      auto next = c->read_response();
      ASSERT_TRUE(next);
      EXPECT_EQ(next->status, 200);
    }
  }
  // Refusals of framing leave a trace naming the client and the reason only.
  EXPECT_EQ(count_lines("connection dropped client=127.0.0.1 reason=bad_framing"), 9u);
  EXPECT_EQ(count_lines("reason=body_too_large"), 3u);
  // One line each for the compress and deflate rows. The gzip and identity rows are accepted and
  // add none.
  EXPECT_EQ(count_lines("reason=unsupported_encoding"), 2u);
  EXPECT_EQ(count_lines("reason=header_too_large"), 1u);
  // The oversized header and the endless chunk extension are both made of this letter, so a match
  // would mean that client bytes had been copied into the log.
  EXPECT_EQ(count_lines("aaaa"), 0u);
}

TEST_F(HttpsServerTest, ExpectContinueGetsAnInterimReplyBeforeTheBody) {
  const std::string eula = packet_of(call("get_eula"));
  auto c = raw();
  // Only the header is sent, with the length of a body that is still held back. A server that
  // waited for the body before replying would leave both sides waiting.
  ASSERT_TRUE(c->send(post("Content-Type: application/x-amf\r\nExpect: 100-continue\r\n"
                           "Content-Length: " +
                               std::to_string(eula.size()) + "\r\n",
                           "")));
  auto interim = c->read_response();
  ASSERT_TRUE(interim);
  EXPECT_EQ(interim->status, 100);
  ASSERT_TRUE(c->send(eula));
  auto res = c->read_response();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST_F(HttpsServerTest, BusyWorkersAndScarceDecodingMemoryAnswer503) {
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  HandlerTable table;
  table.add("get_eula", [&](const Call &) -> HandlerResult {
    // A promise can be set only once, so this handler must run a single time; that is why the
    // later requests call another operation.
    entered.set_value();
    released.wait();
    return amf::Value("late");
  });
  // The running server was given the old gateway, so it must be stopped and destroyed before
  // gateway_ is replaced.
  stop();
  server_.reset();
  gateway_ = std::make_unique<Gateway>(*storage_, std::move(table),
                                       GatewayConfig{fixture::kTestConstant, kCap});
  start([](ServerConfig &c) {
    // With one worker and no queue, a second call has nowhere to wait while the first is held, so
    // it is refused at once.
    c.worker_threads = 1;
    c.worker_queue = 0;
  });
  auto held = raw();
  ASSERT_TRUE(held->send(with_length(packet_of(call("get_eula")))));
  entered.get_future().wait(); // the only worker is taken
  auto other = raw();
  ASSERT_TRUE(other->send(with_length(packet_of(call("get_security_questions")))));
  auto busy = other->read_response(1s);
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 503);
  EXPECT_FALSE(busy->closes());
  // The handler has to be released before the restart below, as stopping the server could
  // otherwise wait on a worker that never finishes.
  release.set_value();
  auto late = held->read_response();
  ASSERT_TRUE(late);
  EXPECT_EQ(late->status, 200);

  // A reservation larger than the whole: every call waits its moment, then 503.
  restart([](ServerConfig &c) {
    // A reservation of 2000 bytes can never fit into 1000, so the call is refused after the 50 ms
    // wait even though nothing else is running.
    c.decode_memory_bytes = 1000;
    c.decode_reserve_bytes = 2000;
    c.decode_wait = 50ms;
  });
  auto c = raw();
  ASSERT_TRUE(c->send(with_length(packet_of(call("get_security_questions")))));
  auto refused = c->read_response(1s);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
}

TEST_F(HttpsServerTest, RequestDeadlineCoversTheWholeRequest) {
  restart([](ServerConfig &c) {
    c.request_timeout = 1s;
    c.idle_timeout = 400ms;
  });
  const std::string request = with_length(packet_of(call("get_eula")));
  {
    SCOPED_TRACE("a byte every quarter second");
    auto c = raw();
    const auto start = Clock::now();
    bool dropped = false;
    for (std::size_t i = 0; i < request.size() && !dropped; ++i) {
      // Each byte is followed by a wait of up to 250 ms, which is shorter than the 400 ms idle
      // limit. About four bytes get through before the one-second deadline, so the drop shows that
      // sending a byte does not restart the clock.
      dropped = !c->send(request.substr(i, 1)) || c->closed_within(250ms);
    }
    EXPECT_TRUE(dropped);
    EXPECT_GT(Clock::now() - start, 900ms);
    EXPECT_LT(Clock::now() - start, 1800ms);
  }
  {
    SCOPED_TRACE("TCP only, no handshake");
    // A plain socket that never starts TLS shows that the deadline also runs while the server
    // waits for the handshake.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port_));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to), 0);
    const auto start = Clock::now();
    pollfd p{fd, POLLIN, 0};
    char byte;
    EXPECT_EQ(::poll(&p, 1, 3000), 1);
    // A closed connection makes the socket readable; read() then gives 0 for an orderly end or -1
    // for a reset, and both are accepted.
    EXPECT_LE(::read(fd, &byte, 1), 0); // closed without a byte from the server
    EXPECT_GT(Clock::now() - start, 900ms);
    ::close(fd);
  }
  {
    SCOPED_TRACE("kept alive, then idle");
    auto c = raw();
    ASSERT_TRUE(c->send(request));
    auto res = c->read_response();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const auto start = Clock::now();
    EXPECT_TRUE(c->closed_within(2s));
    EXPECT_GT(Clock::now() - start, 300ms);
    // The upper bound lies below the one-second request deadline, so it must be the 400 ms idle
    // limit that ended the connection.
    EXPECT_LT(Clock::now() - start, 900ms);
  }
  // The slow sender and the silent TCP client account for the two deadline lines; the connection
  // left idle after its reply accounts for the other.
  EXPECT_EQ(count_lines("connection dropped client=127.0.0.1 reason=request_deadline", 2), 2u);
  EXPECT_EQ(count_lines("connection dropped client=127.0.0.1 reason=idle_limit", 1), 1u);
}

TEST_F(HttpsServerTest, ConnectionCapsRefuseAtOnce) {
  restart([](ServerConfig &c) {
    c.max_connections = 3;
    c.max_connections_per_address = 2;
  });
  auto refused = [&](const std::string &source) {
    // The connection is made here and not through raw(), because raw() reports a failed handshake
    // as a test failure. The 500 ms bound below tells a refusal from a handshake that merely ran
    // out its two seconds.
    TlsClient c(*trust_, port_, source);
    const auto start = Clock::now();
    const bool failed = !c.handshake(2s);
    EXPECT_LT(Clock::now() - start, 500ms);
    return failed;
  };
  auto a = raw("127.0.0.2"), b = raw("127.0.0.2");
  EXPECT_TRUE(refused("127.0.0.2"));
  // This is the third connection, which fills the overall cap. The next address has none of its
  // own yet, so only the overall cap can refuse it.
  auto d = raw("127.0.0.3");
  EXPECT_TRUE(refused("127.0.0.4"));
  EXPECT_EQ(count_lines("connection dropped client=127.0.0.2 reason=address_cap", 1), 1u);
  EXPECT_EQ(count_lines("connection dropped client=127.0.0.4 reason=connection_cap", 1), 1u);

  // The ones held still work, and a place freed is given again.
  ASSERT_TRUE(a->send(with_length(packet_of(call("get_eula")))));
  auto res = a->read_response();
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // Closing this client frees a place for its address and one overall. The server may notice the
  // close a little later, hence the repeated attempts below.
  b.reset();
  bool accepted = false;
  for (int i = 0; i < 50 && !accepted; ++i) {
    TlsClient c(*trust_, port_, "127.0.0.2");
    // A finished handshake is not enough: the connection must also stay open for 50 ms to count as
    // accepted.
    accepted = c.handshake(1s) && !c.closed_within(50ms);
  }
  EXPECT_TRUE(accepted);
}

TEST_F(HttpsServerTest, StopClosesIdleAndSlowClientsAndWaitsBrieflyForBodies) {
  restart([](ServerConfig &c) { c.shutdown_grace = 500ms; });
  auto idle = raw();
  auto in_headers = raw();
  ASSERT_TRUE(in_headers->send("POST " + kPath + " HTTP/1.1\r\nHost: x\r\n"));
  auto in_body = raw();
  ASSERT_TRUE(
      in_body->send(post("Content-Type: application/x-amf\r\nContent-Length: 100\r\n", "ab")));
  // Gives the server time to read the partial requests, so that the stop meets one idle client,
  // one partway through its header and one that has sent 2 of 100 body bytes.
  std::this_thread::sleep_for(100ms);
  const auto start = Clock::now();
  stop();
  const auto took = Clock::now() - start;
  // The missing 98 bytes never arrive, so the stop should last about the full 500 ms grace; the
  // bounds leave room for timer and scheduling delays.
  EXPECT_GT(took, 400ms); // the body being sent had its grace
  EXPECT_LT(took, 1500ms);
  for (auto *c : {idle.get(), in_headers.get(), in_body.get()})
    EXPECT_TRUE(c->closed_within(1s));
}

// Does not use the fixture, because no server ever runs here: the constructor itself must throw
// when the files cannot be read, before bind() or run() is called.
TEST(HttpsServerSetup, MissingCertificateIsAnErrorNotACrash) {
  fixture::TempDir dir;
  auto storage = open_storage(dir.path());
  Gateway gateway(*storage, default_handlers(), GatewayConfig{});
  ServiceLog log([](const std::string &) {});
  ServerConfig config;
  config.cert_file = dir.path() / "none.pem";
  config.key_file = dir.path() / "none.key";
  EXPECT_THROW(HttpsServer(config, gateway, log), std::runtime_error);
}

} // namespace
} // namespace cvn::service
