// The fixture of the account operations' tests: a gateway with every handler on a fresh
// database of each engine, a clock the test moves, and the Maildir the codes go to.
#pragma once

#include "service/gateway.h"
#include "service/mail_drop.h"

#include "service_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>

namespace cvn::service::account_tests {

namespace fs = std::filesystem;
using fixture::call;
using fixture::fault_code;
using fixture::packet_of;
using fixture::text_member;

inline constexpr const char *kPassword = "Haul-road7!x";
inline constexpr const char *kOtherDevice = "device-other-0001";
inline constexpr UnixSeconds kIdle = 30 * 60;
inline constexpr int kMaxFailedLogins = 3;
inline constexpr int kMaxPasswordAgeDays = 90;
inline constexpr UnixSeconds kDay = 86400;

class ManualTime final : public TimeSource {
public:
  UnixSeconds now() const override { return now_; }
  void advance(UnixSeconds s) { now_ += s; }

private:
  std::atomic<UnixSeconds> now_{1'800'000'000};
};

class AccountsTest : public fixture::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (!db_) return;
    HandlerSettings &s = settings_;
    s.clock = time_;
    s.session_idle_seconds = kIdle;
    s.password_cost = PasswordCost::weak_for_tests();
    s.max_failed_logins = kMaxFailedLogins;
    s.max_password_age_days = kMaxPasswordAgeDays;
    s.mail_dir = mail_dir();
    s.log = [this](const std::string &line) {
      std::lock_guard lock(log_mutex_);
      log_.push_back(line);
    };
    gateway_.emplace(storage(), default_handlers(s), GatewayConfig{fixture::kTestConstant});
  }

  fs::path mail_dir() const { return dir_.path() / "mail"; }

  amf::Message send(const std::string &op, std::vector<amf::Value> args,
                    const std::string &device = fixture::kTestDevice) {
    fixture::Call c = call(op, std::move(args));
    c.device_id = device;
    amf::Packet reply = fixture::decode_reply(gateway_->handle(packet_of(c)).bytes);
    EXPECT_EQ(reply.messages.size(), 1u);
    return reply.messages.empty() ? amf::Message{} : reply.messages[0];
  }
  // The result body of a call that must not fault.
  amf::Value result(const std::string &op, std::vector<amf::Value> args,
                    const std::string &device = fixture::kTestDevice) {
    amf::Message m = send(op, std::move(args), device);
    EXPECT_EQ(m.target_uri, "/1/onResult") << op << ": " << fault_code(m);
    return m.body;
  }

  // Registers and returns the new user_id as the reply carries it.
  amf::Value register_user(const std::string &email,
                           const std::string &device = fixture::kTestDevice) {
    amf::Value reply = result(
        "register",
        {amf::Value("Dana Driver"), amf::Value(email), amf::Value(std::string(kPassword))}, device);
    EXPECT_EQ(reply.member("error"), nullptr) << text_member(reply, "error");
    const amf::Value *id = reply.member("user_id");
    return id ? *id : amf::Value();
  }

  // Message files in new/, by file name.
  std::vector<std::string> mail_files() const {
    std::vector<std::string> out;
    if (!fs::exists(mail_dir() / "new")) return out;
    for (const auto &e : fs::directory_iterator(mail_dir() / "new")) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      out.push_back(text.str());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  // The code in the newest message to `email` (the highest outbox id), or "".
  std::string last_code_to(const std::string &email) const {
    std::string code;
    long newest = -1;
    for (const auto &e : fs::directory_iterator(mail_dir() / "new")) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      const std::string name = e.path().filename().string();
      const long id = std::stol(name.substr(name.find(".outbox") + 7));
      std::smatch m;
      if (s.find("\r\nTo: " + email + "\r\n") != std::string::npos && id > newest &&
          std::regex_search(s, m, std::regex("code is ([0-9]{6})"))) {
        code = m[1];
        newest = id;
      }
    }
    return code;
  }
  std::vector<std::string> log_lines() {
    std::lock_guard lock(log_mutex_);
    return log_;
  }

  fixture::TempDir dir_;
  std::shared_ptr<ManualTime> time_ = std::make_shared<ManualTime>();
  HandlerSettings settings_;
  std::mutex log_mutex_;
  std::vector<std::string> log_;
  std::optional<Gateway> gateway_;
};

// An account registered, and so signed in on the fixture's device, before each test.
class RegisteredUserTest : public AccountsTest {
protected:
  explicit RegisteredUserTest(std::string email) : email_(std::move(email)) {}
  void SetUp() override {
    AccountsTest::SetUp();
    if (!db_) return;
    id_ = register_user(email_);
  }
  UserId user() const { return *id_.get<std::int32_t>(); }

  std::string email_;
  amf::Value id_; // as the registration's reply carried it
};
} // namespace cvn::service::account_tests
