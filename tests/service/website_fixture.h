// The fixture of the website's HTTPS tests: the real server on a loopback port with the
// gateway and the website on a fresh database of each engine, a clock the test moves, the
// Maildir, the server's log, and helpers that build the requests a browser sends.
#pragma once

#include "service/gateway.h"
#include "service/https_server.h"
#include "service/website/website.h"

#include "service_test_support.h"
#include "tls_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

namespace cvn::service::website_tests {

namespace fs = std::filesystem;
using fixture::call;
using fixture::packet_of;
using fixture::TlsClient;
using namespace std::chrono_literals;

inline constexpr const char *kResetPath = "/my-account/reset-password/";
inline constexpr const char *kOldPassword = "Haul-road7!x";
inline constexpr const char *kNewPassword = "Night-run8#q";
inline constexpr const char *kDevice = "device-7f3a9c";
inline constexpr int kMaxFailedLogins = 3;

class ManualTime final : public TimeSource {
public:
  UnixSeconds now() const override { return now_; }
  void advance(UnixSeconds s) { now_ += s; }

private:
  std::atomic<UnixSeconds> now_{1'800'000'000};
};

using Fields = std::vector<std::pair<std::string, std::string>>;

// A form body as a browser encodes it: every byte but letters, digits and -._* as %XX,
// spaces as "+".
inline std::string form_body(const Fields &fields) {
  std::string out;
  for (const auto &[name, value] : fields) {
    if (!out.empty()) out += '&';
    for (const std::string *part : {&name, &value}) {
      for (unsigned char c : *part) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '*') {
          out += static_cast<char>(c);
        } else if (c == ' ') {
          out += '+';
        } else {
          char hex[4];
          std::snprintf(hex, sizeof hex, "%%%02X", c);
          out += hex;
        }
      }
      if (part == &name) out += '=';
    }
  }
  return out;
}

// One request's bytes; a POST or a body gets a Content-Length unless it is chunked.
inline std::string request(const std::string &method, const std::string &target,
                           const std::string &more_headers = "", const std::string &body = "") {
  const bool length = (method == "POST" || !body.empty()) &&
                      more_headers.find("Transfer-Encoding") == std::string::npos;
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + more_headers +
         (length ? "Content-Length: " + std::to_string(body.size()) + "\r\n" : "") + "\r\n" + body;
}
inline std::string form_post(const std::string &body, const std::string &path = kResetPath) {
  return request("POST", path, "Content-Type: application/x-www-form-urlencoded\r\n", body);
}

// `text` with every `from` replaced by `to`.
inline std::string replaced(std::string text, const std::string &from, const std::string &to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to), at += to.size();
  return text;
}

// The cookies one browser holds, from the Set-Cookie fields it was sent.
class Browser {
public:
  void take(const fixture::RawResponse &res) {
    for (const std::string &field : res.set_cookies) {
      const std::size_t eq = field.find('='), end = field.find(';');
      const std::string name = field.substr(0, eq), value = field.substr(eq + 1, end - eq - 1);
      if (field.find("Max-Age=0") != std::string::npos)
        jar_.erase(name);
      else
        jar_[name] = value;
    }
  }
  std::string cookie(const std::string &name) const {
    const auto it = jar_.find(name);
    return it == jar_.end() ? "" : it->second;
  }
  void set(const std::string &name, const std::string &value) { jar_[name] = value; }
  void forget(const std::string &name) { jar_.erase(name); }
  // The Cookie field a browser would send, or "" with no cookies.
  std::string header() const {
    std::string out;
    for (const auto &[name, value] : jar_)
      out += (out.empty() ? "" : "; ") + name + "=" + value;
    return out.empty() ? "" : "Cookie: " + out + "\r\n";
  }

private:
  std::map<std::string, std::string> jar_;
};

// The value of a hidden field `name` in a page, or "".
inline std::string hidden_field(const std::string &page, const std::string &name) {
  std::smatch m;
  const std::regex field("name=\"" + name + "\" value=\"([^\"]*)\"");
  return std::regex_search(page, m, field) ? std::string(m[1]) : "";
}

class WebsiteOverHttps : public fixture::EngineTest {
protected:
  static void SetUpTestSuite() {
    certs_ = new fixture::TempDir;
    ASSERT_TRUE(fixture::make_certificates(certs_->path()));
    trust_ = new fixture::TlsTrust(certs_->path() / "ca.pem");
  }
  static void TearDownTestSuite() {
    delete trust_;
    delete certs_;
  }

  void SetUp() override {
    EngineTest::SetUp();
    if (!db_) return;
    HandlerSettings &s = settings_;
    s.clock = time_;
    s.password_cost = PasswordCost::weak_for_tests();
    s.max_failed_logins = kMaxFailedLogins;
    s.mail_dir = mail_dir();
    s.log = [this](const std::string &line) { remember(mail_log_, line); };
    gateway_.emplace(storage(), default_handlers(s), GatewayConfig{fixture::kTestConstant});
    WebsiteSettings web{s, {}};
    web.signing_constant = fixture::kTestConstant;
    website_.emplace(storage(), web);
    ServerConfig config;
    config.port = 0;
    config.cert_file = certs_->path() / "server.pem";
    config.key_file = certs_->path() / "server.key";
    config.max_body_bytes = 256 * 1024;
    server_.emplace(config, *gateway_, *website_, log_);
    port_ = server_->bind();
    thread_ = std::thread([this] { server_->run(); });
  }

  void TearDown() override { stop(); }
  void stop() {
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
  }

  // One request on a connection of its own from `source`; fails the test without a reply.
  fixture::RawResponse exchange(const std::string &bytes, const std::string &source = "") {
    TlsClient c(*trust_, port_, source);
    EXPECT_TRUE(c.handshake());
    EXPECT_TRUE(c.send(bytes));
    auto res = c.read_response();
    EXPECT_TRUE(res) << "no reply to " << bytes.substr(0, bytes.find('\r'));
    return res.value_or(fixture::RawResponse{});
  }
  fixture::RawResponse post(const Fields &fields, const std::string &source = "") {
    return exchange(form_post(form_body(fields)), source);
  }

  std::unique_ptr<httplib::SSLClient> client() {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
    c->set_ca_cert_path((certs_->path() / "ca.pem").c_str());
    c->enable_server_certificate_verification(true);
    return c;
  }

  UserId make_account(const std::string &email) {
    const PasswordHasher hasher(PasswordCost::weak_for_tests());
    return storage().transaction([&](UnitOfWork &uow) {
      return *uow.accounts().create(
          {"Dana Driver", email, hasher.hash(kOldPassword), time_->now()});
    });
  }
  Account account(UserId id) {
    return *storage().read([&](UnitOfWork &uow) { return uow.accounts().find(id); });
  }

  fs::path mail_dir() const { return dir_.path() / "mail"; }
  // The messages in the Maildir's new/ addressed to `email`, oldest first.
  std::vector<std::string> messages_to(const std::string &email) const {
    std::vector<std::pair<std::string, std::string>> found; // by file name
    if (fs::exists(mail_dir() / "new"))
      for (const auto &e : fs::directory_iterator(mail_dir() / "new")) {
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (text.str().find("\r\nTo: " + email + "\r\n") != std::string::npos)
          found.emplace_back(e.path().filename().string(), text.str());
      }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto &[_, text] : found)
      out.push_back(std::move(text));
    return out;
  }
  std::string last_code_to(const std::string &email) const {
    const auto messages = messages_to(email);
    std::smatch m;
    if (messages.empty() ||
        !std::regex_search(messages.back(), m, std::regex("code is ([0-9]{6})")))
      return "";
    return m[1];
  }

  // A login through the gateway: the reply's error, or "" for a good login.
  std::string login_error(const std::string &email, const std::string &password) {
    auto res = client()->Post(std::string(kGatewayPath),
                              packet_of(call("login", {amf::Value(email), amf::Value(password)})),
                              "application/x-amf");
    if (!res) return "no reply";
    amf::Packet reply = fixture::decode_reply(res->body);
    return reply.messages.empty() ? "no message"
                                  : fixture::text_member(reply.messages[0].body, "error");
  }

  static void remember(std::pair<std::mutex, std::vector<std::string>> &log,
                       const std::string &line) {
    std::lock_guard lock(log.first);
    log.second.push_back(line);
  }
  static std::vector<std::string> lines(std::pair<std::mutex, std::vector<std::string>> &log) {
    std::lock_guard lock(log.first);
    return log.second;
  }

  inline static fixture::TempDir *certs_ = nullptr;
  inline static fixture::TlsTrust *trust_ = nullptr;
  fixture::TempDir dir_;
  std::shared_ptr<ManualTime> time_ = std::make_shared<ManualTime>();
  HandlerSettings settings_;
  std::pair<std::mutex, std::vector<std::string>> server_log_, mail_log_;
  ServiceLog log_{[this](const std::string &line) { remember(server_log_, line); }};
  std::optional<Gateway> gateway_;
  std::optional<Website> website_;
  std::optional<HttpsServer> server_;
  std::thread thread_;
  int port_ = 0;
};

} // namespace cvn::service::website_tests
