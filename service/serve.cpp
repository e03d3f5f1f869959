// The `serve` command: opens the data, starts the HTTPS server and stops it on a signal.
#include "service/cli.h"
#include "service/website/website.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace cvn::service {
namespace {

bool is_loopback(const std::string &address) {
  return address == "127.0.0.1" || address == "::1" || address == "localhost" ||
         address.starts_with("127.");
}

std::string url_host(const std::string &address) {
  return address.find(':') == std::string::npos ? address : "[" + address + "]";
}

} // namespace

int run_serve(const ServeCommand &cmd) {
  ServiceLog log;
  // Block the stop signals before any thread exists, so every thread inherits the mask
  // and only the waiter below receives them (it may then call into the server).
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN); // a client that hangs up mid-reply must not kill us
  // Each connection is a descriptor: allow as many as the system lets this process have.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  try {
    std::string constant_source;
    GatewayConfig gateway_config;
    gateway_config.signing_constant = resolve_signing_constant(
        cmd.signing_constant_file, std::getenv(kSigningConstantEnv), constant_source);
    gateway_config.max_body_bytes = cmd.server.max_body_bytes;

    const StorageConfig storage_config =
        resolve_storage(cmd.data_dir, cmd.database_url, std::getenv(kDatabaseUrlEnv));
    log.info("data: " + describe_storage(storage_config));
    auto storage = open_storage(storage_config);
    log.info("schema version " + std::to_string(storage->schema_version()));
    log.info("signing constant from the " + constant_source);
    const ServerConfig &limits = cmd.server;
    log.info("limits: request " + std::to_string(limits.request_timeout.count()) + " ms, idle " +
             std::to_string(limits.idle_timeout.count()) + " ms, " +
             std::to_string(limits.max_connections) + " connections (" +
             std::to_string(limits.max_connections_per_address) + " per address), " +
             std::to_string(limits.worker_threads) + " workers, body " +
             std::to_string(limits.max_body_bytes) + " bytes");

    struct stat key_stat {};
    if (::stat(cmd.server.key_file.c_str(), &key_stat) == 0 && (key_stat.st_mode & 077))
      log.info("warning: " + cmd.server.key_file.string() + " is readable by other users");
    if (!is_loopback(cmd.server.bind_address))
      log.info("warning: listening on " + cmd.server.bind_address + ", not loopback");

    HandlerSettings handler_settings;
    handler_settings.mail_dir = cmd.data_dir / "mail";
    handler_settings.max_failed_logins = cmd.max_failed_logins;
    handler_settings.max_password_age_days = cmd.max_password_age_days;
    handler_settings.session_idle_seconds = UnixSeconds{cmd.session_idle_minutes} * 60;
    handler_settings.log = [&log](const std::string &line) { log.info(line); };
    Gateway gateway(*storage, default_handlers(handler_settings), gateway_config);
    const Website website(*storage, WebsiteSettings{handler_settings, {}});
    HttpsServer server(cmd.server, gateway, website, log);
    const int port = server.bind();
    std::printf("listening on https://%s:%d\n", url_host(cmd.server.bind_address).c_str(), port);
    std::fflush(stdout);

    std::atomic<bool> finished{false};
    std::thread waiter([&] {
      const timespec tick{0, 200'000'000};
      while (!finished) {
        const int sig = sigtimedwait(&stop_signals, nullptr, &tick);
        if (sig > 0) {
          log.info(std::string("stopping on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
          server.stop();
          return;
        }
      }
    });
    server.run();
    finished = true;
    waiter.join();
    log.info("stopped");
    return 0;
  } catch (const std::exception &e) {
    log.info(std::string("cannot serve: ") + e.what());
    return 1;
  }
}

} // namespace cvn::service
