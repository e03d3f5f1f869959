// Logins per second on one core, through the gateway with the account handlers at the
// service's real Argon2id cost and SQLite in a temporary directory: good logins, wrong
// passwords and unknown addresses, each beside the Argon2id time they spend.
#include "service/gateway.h"
#include "service/passwords.h"

#include "net/amf/amf_codec.h"
#include "net/protocol/signing.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace cvn::service;

constexpr auto kRunTime = std::chrono::seconds(2);
constexpr const char *kConstant = "bench-constnt"; // 13 characters, as the app's
constexpr const char *kDevice = "bench-device-0000000000000001";

std::vector<std::uint8_t> signed_call(const std::string &operation, std::vector<amf::Value> args) {
  const auto *op = cvn::protocol::find_operation(operation);
  if (!op) throw std::logic_error("no operation " + operation);
  const std::string hash = cvn::protocol::request_hash(kConstant, *op, args, kDevice);
  amf::Array all;
  all.dense = std::move(args);
  all.dense.push_back(amf::Value(std::string(kDevice)));
  all.dense.push_back(amf::Value(std::string(op->client_type)));
  all.dense.push_back(amf::Value(hash));
  amf::Packet p;
  p.messages.push_back({"corvane." + operation, "/1", amf::BodyForm::ArgumentArray, all});
  return amf::encode_packet(p).value.value();
}

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "cvn-login-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

double ms_per_verify() {
  const PasswordHasher hasher;
  const std::string hash = hasher.hash("Bench-password1!");
  const auto start = Clock::now();
  constexpr int kRounds = 20;
  for (int i = 0; i < kRounds; ++i)
    hasher.verify(hash, "Bench-password1!");
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRounds;
}

void run(const char *what, const Gateway &gateway, const std::vector<std::uint8_t> &body,
         int verifies_per_login, double verify_ms) {
  long n = 0;
  const auto start = Clock::now();
  while (Clock::now() - start < kRunTime) {
    gateway.handle(body.data(), body.size());
    ++n;
  }
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  const double per_login_ms = 1000 * s / n;
  const double hashing_ms = verifies_per_login * verify_ms;
  std::printf("%-26s %7.1f logins/s  %6.1f ms each, of which Argon2id %d x %.1f ms = %.1f ms "
              "(%.0f%%)\n",
              what, n / s, per_login_ms, verifies_per_login, verify_ms, hashing_ms,
              100 * hashing_ms / per_login_ms);
}

} // namespace

int main() {
  TempDir dir;
  auto storage = open_storage(dir.path / "data");
  HandlerSettings settings; // the real cost: at least t=2, 19 MiB, p=1
  settings.max_failed_logins = 100;
  settings.log = [](const std::string &) {};
  Gateway gateway(*storage, default_handlers(settings), GatewayConfig{kConstant});
  const auto registration =
      signed_call("register", {amf::Value("Bench Driver"), amf::Value("bench@example.com"),
                               amf::Value("Bench-password1!")});
  gateway.handle(registration.data(), registration.size());
  const double verify_ms = ms_per_verify();
  std::printf("one core, SQLite, Argon2id t=%llu m=%zu KiB p=1: verify %.1f ms\n",
              PasswordCost{}.ops, PasswordCost{}.memory_bytes / 1024, verify_ms);
  run("good password", gateway,
      signed_call("login", {amf::Value("bench@example.com"), amf::Value("Bench-password1!")}), 1,
      verify_ms);
  // A wrong password costs two checks, whatever the account, so its time tells nothing.
  // The lock limit is set high so that the run measures refusals, not a locked account.
  run("wrong password", gateway,
      signed_call("login", {amf::Value("bench@example.com"), amf::Value("Wrong-password1!")}), 2,
      verify_ms);
  run("unknown address", gateway,
      signed_call("login", {amf::Value("nobody@example.com"), amf::Value("Wrong-password1!")}), 2,
      verify_ms);
  return 0;
}
