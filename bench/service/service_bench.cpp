// Requests per second for get_security_questions: through the gateway alone, then over
// loopback HTTPS with kept-alive connections from one and from several client threads,
// each beside the figure the previous server gave.
#include "service/https_server.h"

#include "net/amf/amf_codec.h"
#include "net/protocol/signing.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace cvn::service;

// The loops look at the clock between requests, so a run ends slightly later than this; rates are
// therefore worked out from the time measured.
constexpr auto kRunTime = std::chrono::seconds(2);

// Builds one request that is sent again and again, so signing and encoding stay out of the
// figures. The constant must be the one the gateway is configured with.
std::string signed_request(const std::string &constant) {
  const auto *op = cvn::protocol::find_operation("get_security_questions");
  amf::Array args;
  // The operation has no arguments of its own, so the signed text is made from an empty list and
  // the device. The device here and the one in the signed text must be the same.
  args.dense = {amf::Value("bench-device"), amf::Value(std::string(op->client_type)),
                amf::Value(cvn::protocol::generate_hash(
                    constant, cvn::protocol::canonical_text_of(*op, std::vector<amf::Value>{},
                                                               "bench-device")))};
  amf::Message m{"corvane.get_security_questions", "/1", amf::BodyForm::ArgumentArray, args};
  amf::Packet p;
  p.messages.push_back(m);
  auto bytes = amf::encode_packet(p).value.value();
  // Built from iterators because the encoded packet can contain zero bytes, at which a C string
  // would end.
  return std::string(bytes.begin(), bytes.end());
}

struct TempDir {
  std::filesystem::path path;
  // mkdtemp overwrites the X's in place, so pattern holds the real directory name only after the
  // call.
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "cvn-service-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

// The same runs with the previous server (cpp-httplib, one connection per worker
// thread), measured on 2026-12-24 on the machine these figures were last taken on:
// medians of four runs.
struct PreviousFigure {
  // Must equal the label given to report character for character; a label with no match simply
  // prints no comparison line.
  const char *what;
  double requests_per_second;
};
constexpr PreviousFigure kPrevious[] = {
    {"gateway only, in process", 146300},
    {"HTTPS keep-alive, 1 client", 9800},
    {"HTTPS keep-alive, 4 clients", 36200},
    {"HTTPS keep-alive, 1 client, request log on", 10100},
};

// The mean is the wait one client sees, hence the factor clients: 72,400 requests in 2 s from 4
// clients is 36,200 req/s, but 1e6 * 2 * 4 / 72,400 = about 110 us each. There must be at least
// one request.
void report(const char *what, long requests, Clock::duration elapsed, int clients) {
  const double s = std::chrono::duration<double>(elapsed).count();
  const double rate = requests / s;
  std::printf("%-44s %9.0f req/s  (%ld requests, %.2f s, mean %.1f us per request per client)\n",
              what, rate, requests, s, 1e6 * s * clients / requests);
  for (const PreviousFigure &p : kPrevious)
    if (std::string_view(p.what) == what)
      std::printf("%-44s %9.0f req/s  previous server, 2026-12-24 (now x%.2f)\n", "",
                  p.requests_per_second, rate / p.requests_per_second);
}

void bench_gateway(const Gateway &gateway, const std::string &body) {
  long n = 0;
  const auto start = Clock::now();
  while (Clock::now() - start < kRunTime) {
    // A hundred calls per look at the clock keep the clock's own cost out of the figure. Outcomes
    // are checked so that quick refusals can't pass for throughput.
    for (int i = 0; i < 100; ++i)
      if (gateway.handle(body).calls.at(0).outcome != "ok") throw std::runtime_error("fault");
    n += 100;
  }
  report("gateway only, in process", n, Clock::now() - start, 1);
}

void bench_https(int port, const std::filesystem::path &ca, const std::string &body, int clients,
                 const char *label) {
  std::atomic<long> total{0};
  std::atomic<bool> failed{false};
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < clients; ++t)
    threads.emplace_back([&] {
      // Each thread has its own client and so its own kept-alive connection. It is made after
      // start, so the TLS handshake is part of the measured time.
      httplib::SSLClient client("127.0.0.1", port);
      client.set_ca_cert_path(ca.c_str());
      client.enable_server_certificate_verification(true);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true); // as the app's HTTP stack does
      long n = 0;
      while (Clock::now() - start < kRunTime) {
        auto res = client.Post(std::string(kGatewayPath), body, std::string(kAmfContentType));
        if (!res || res->status != 200) {
          // A flag and not an exception, because one that escapes a std::thread ends the process.
          // The other threads finish their time first.
          failed = true;
          return;
        }
        ++n;
      }
      // Added once at the end, so the threads don't contend for the shared counter during the run.
      total += n;
    });
  for (auto &t : threads)
    t.join();
  // Checked after the joins: throwing while a thread is still joinable would terminate the
  // program.
  if (failed) throw std::runtime_error("an HTTPS request failed");
  report(label, total, Clock::now() - start, clients);
}

} // namespace

int main() {
  try {
    // Declared first and so destroyed last, after the gateway and the storage that keeps its files
    // in it.
    TempDir dir;
    const std::string command =
        std::string("'") + CVN_CERT_SCRIPT + "' '" + (dir.path / "tls").string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot make certificates");

    auto storage = open_storage(dir.path / "data");
    GatewayConfig config;
    Gateway gateway(*storage, default_handlers(), config);
    const std::string body = signed_request(config.signing_constant);

    bench_gateway(gateway, body);

    // Logging is part of the server's configuration, so each setting gets a new server; gateway
    // and storage are shared.
    for (bool logging : {false, true}) {
      ServiceLog log([](const std::string &) {}); // lines formatted, then dropped
      ServerConfig server_config;
      // Port 0 lets the system pick a free one; bind returns the port chosen, which the clients
      // need.
      server_config.port = 0;
      server_config.cert_file = dir.path / "tls" / "server.pem";
      server_config.key_file = dir.path / "tls" / "server.key";
      server_config.log_requests = logging;
      HttpsServer server(server_config, gateway, log);
      const int port = server.bind();
      std::thread runner([&] { server.run(); });
      const auto ca = dir.path / "tls" / "ca.pem";
      if (logging) {
        bench_https(port, ca, body, 1, "HTTPS keep-alive, 1 client, request log on");
      } else {
        bench_https(port, ca, body, 1, "HTTPS keep-alive, 1 client");
        bench_https(port, ca, body, 4, "HTTPS keep-alive, 4 clients");
      }
      // The thread uses server by reference, so it has to be stopped and joined before the server
      // is destroyed at the end of this pass.
      server.stop();
      runner.join();
    }
    std::printf("reply size %zu bytes, request size %zu bytes\n", gateway.handle(body).bytes.size(),
                body.size());
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "cvn_bench_service: %s\n", e.what());
    return 1;
  }
}
