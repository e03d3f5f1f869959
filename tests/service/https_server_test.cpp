// The real HTTPS server on a free loopback port: TLS trust, routing, body limits, logs.
#include "service/https_server.h"

#include "service_test_support.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <mutex>
#include <thread>

namespace cvn::service {
namespace {

using fixture::call;
using fixture::packet_of;

constexpr std::size_t kCap = 64 * 1024;
const std::string kPath(kGatewayPath);

class HttpsServerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    certs_ = new fixture::TempDir;
    ASSERT_TRUE(fixture::make_certificates(certs_->path() / "ours"));
    ASSERT_TRUE(fixture::make_certificates(certs_->path() / "stranger"));
  }
  static void TearDownTestSuite() {
    delete certs_;
    certs_ = nullptr;
  }

  void SetUp() override {
    storage_ = open_storage(data_.path());
    gateway_ = std::make_unique<Gateway>(*storage_, default_handlers(),
                                         GatewayConfig{fixture::kTestConstant, kCap});
    ServerConfig config;
    config.port = 0;
    config.cert_file = certs_->path() / "ours" / "server.pem";
    config.key_file = certs_->path() / "ours" / "server.key";
    config.max_body_bytes = kCap;
    server_ = std::make_unique<HttpsServer>(config, *gateway_, log_);
    port_ = server_->bind();
    thread_ = std::thread([this] { server_->run(); });
  }

  void TearDown() override {
    server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  // A client that trusts the CA named by `which` ("ours" or "stranger").
  std::unique_ptr<httplib::SSLClient> client(const std::string &which = "ours") {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
    c->set_ca_cert_path((certs_->path() / which / "ca.pem").c_str());
    c->enable_server_certificate_verification(true);
    c->set_connection_timeout(5);
    return c;
  }

  void expect_still_serving() {
    auto res = client()->Post(kPath, packet_of(call("get_eula")), "application/x-amf");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
  }

  std::vector<std::string> log_lines() {
    std::lock_guard lock(log_mutex_);
    return lines_;
  }

  static fixture::TempDir *certs_;
  fixture::TempDir data_;
  std::mutex log_mutex_;
  std::vector<std::string> lines_;
  ServiceLog log_{[this](const std::string &line) {
    std::lock_guard lock(log_mutex_);
    lines_.push_back(line);
  }};
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<Gateway> gateway_;
  std::unique_ptr<HttpsServer> server_;
  std::thread thread_;
  int port_ = 0;
};

fixture::TempDir *HttpsServerTest::certs_ = nullptr;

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
    ASSERT_NE(reply.messages[0].body.member("version"), nullptr);
    EXPECT_EQ(*reply.messages[0].body.member("version"), amf::integer(1));
  }
}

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
  EXPECT_EQ(res->status, 200);
}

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
  ASSERT_TRUE(c->Post(kPath + "?session=s3cr3t-token", good_body, "application/x-amf"));
  ASSERT_TRUE(c->Post(kPath, packet_of(bad), "application/x-amf"));
  ASSERT_TRUE(c->Post(
      kPath,
      packet_of(call("login", {amf::Value("driver@example.com"), amf::Value("hunter2-password")})),
      "application/x-amf"));
  ASSERT_TRUE(c->Get("/no\x01where"));
  c.reset();
  server_->stop(); // lines are written after each reply is sent; stopping waits for them
  thread_.join();

  std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("POST " + kPath + " op=get_eula status=200 result=ok dur_ms="),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("op=get_eula status=200 result=bad_signature"), std::string::npos);
  EXPECT_NE(lines[2].find("op=login status=200 result=ok"), std::string::npos);
  EXPECT_NE(lines[3].find("GET /no\\x01where op=- status=404"), std::string::npos) << lines[3];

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
