// The service under attack: while 500 idle TLS connections and 50 clients sending one
// byte a second are held open from other loopback addresses, a normal client's calls
// are still answered quickly, and SIGTERM ends the service promptly with them attached.
#include "service_process.h"
#include "service_test_support.h"
#include "tls_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace cvn::service {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using fixture::TlsClient;

constexpr int kIdle = 500;
constexpr int kSlow = 50;
constexpr int kPerAddress = 40; // under the service's default cap of 64 per address

std::string read_file(const std::filesystem::path &p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Connections opened by `threads` threads, `per_address` from each of 127.0.0.<first>, ...
std::vector<std::unique_ptr<TlsClient>> open_from(const fixture::TlsTrust &trust, int port,
                                                  int count, int first_address) {
  std::vector<std::unique_ptr<TlsClient>> all;
  std::mutex mutex;
  std::vector<std::thread> threads;
  const int addresses = (count + kPerAddress - 1) / kPerAddress;
  for (int a = 0; a < addresses; ++a)
    threads.emplace_back([&, a] {
      const std::string source = "127.0.0." + std::to_string(first_address + a);
      for (int i = 0; i < kPerAddress && a * kPerAddress + i < count; ++i) {
        auto c = std::make_unique<TlsClient>(trust, port, source);
        if (!c->handshake(3s)) continue;
        std::lock_guard lock(mutex);
        all.push_back(std::move(c));
      }
    });
  for (auto &t : threads)
    t.join();
  return all;
}

TEST(ServiceUnderLoad, NormalClientIsServedWhileIdleAndSlowClientsHoldConnections) {
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  files.rlim_cur = files.rlim_max; // the service inherits it too
  setrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < 2 * (kIdle + kSlow) + 100) GTEST_SKIP() << "open-file limit too low";

  fixture::TempDir dir;
  ASSERT_TRUE(fixture::make_certificates(dir.path() / "tls"));
  const auto log_file = dir.path() / "stderr.txt";
  fixture::ServiceProcess service(
      {"serve", "--port", "0", "--data-dir", (dir.path() / "data").string(), "--cert",
       (dir.path() / "tls" / "server.pem").string(), "--key",
       (dir.path() / "tls" / "server.key").string()},
      log_file, {std::string(kSigningConstantEnv) + "=" + fixture::kTestConstant});
  const std::string line = service.read_line();
  const std::string prefix = "listening on https://127.0.0.1:";
  ASSERT_TRUE(line.starts_with(prefix)) << line << read_file(log_file);
  const int port = std::stoi(line.substr(prefix.size()));
  fixture::TlsTrust trust(dir.path() / "tls" / "ca.pem");

  auto idle = open_from(trust, port, kIdle, 2);
  auto slow = open_from(trust, port, kSlow, 2 + (kIdle + kPerAddress - 1) / kPerAddress);
  EXPECT_GE(idle.size(), kIdle * 9 / 10);
  EXPECT_GE(slow.size(), kSlow * 9 / 10);

  // Half of the slow clients trickle their headers; the other half have sent headers
  // and trickle a body, so SIGTERM finds requests in flight as well.
  const std::string head = "POST /amfphp/Amfphp/index.php HTTP/1.1\r\nHost: localhost\r\n";
  for (std::size_t i = 1; i < slow.size(); i += 2)
    slow[i]->send(head + "Content-Type: application/x-amf\r\nContent-Length: 1000\r\n\r\n");
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    for (std::size_t i = 0; !done; ++i) {
      for (std::size_t k = 0; k < slow.size(); ++k)
        slow[k]->send(k % 2 ? std::string("x") : head.substr(i % head.size(), 1), 100ms);
      for (int t = 0; t < 20 && !done; ++t)
        std::this_thread::sleep_for(50ms);
    }
  });

  httplib::SSLClient client("127.0.0.1", port);
  client.set_ca_cert_path((dir.path() / "tls" / "ca.pem").c_str());
  client.enable_server_certificate_verification(true);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  const std::string body = fixture::packet_of(fixture::call("get_security_questions"));
  std::vector<double> latencies_ms;
  int failures = 0;
  const auto until = Clock::now() + 2s;
  while (Clock::now() < until) {
    const auto start = Clock::now();
    auto res = client.Post(std::string(kGatewayPath), body, "application/x-amf");
    latencies_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (!res || res->status != 200) ++failures;
  }
  EXPECT_EQ(failures, 0);
  ASSERT_GE(latencies_ms.size(), 100u);
  std::sort(latencies_ms.begin(), latencies_ms.end());
  const double p99 = latencies_ms[latencies_ms.size() * 99 / 100];
  std::printf("requests %zu, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", latencies_ms.size(),
              latencies_ms[latencies_ms.size() / 2], p99, latencies_ms.back());
  EXPECT_LT(p99, 20.0);
  client.stop();

  const auto stop_start = Clock::now();
  EXPECT_EQ(service.stop(SIGTERM, 8s), 0);
  const double stop_s = std::chrono::duration<double>(Clock::now() - stop_start).count();
  std::printf("held %zu idle and %zu slow connections; SIGTERM to exit %.2f s\n", idle.size(),
              slow.size(), stop_s);
  EXPECT_LT(stop_s, 5.0);
  done = true;
  trickle.join();
  const std::string log = read_file(log_file);
  EXPECT_NE(log.find("stopping on SIGTERM"), std::string::npos);
}

} // namespace
} // namespace cvn::service
