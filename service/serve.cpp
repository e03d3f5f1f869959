// The `serve` command: opens the data, starts the HTTPS server and stops it on a signal.
#include "service/cli.h"
#include "service/mail_relay.h"
#include "service/smtp_url.h"
#include "service/website/website.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <pthread.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace cvn::service {
namespace {

// The app's setting of the same name: where it opens the website.
constexpr const char *kWebsiteHostEnv = "CORVANE_WEBSITE_HOST";

bool is_loopback(const std::string &address) {
  return address == "127.0.0.1" || address == "::1" || address == "localhost" ||
         address.starts_with("127.");
}

std::string url_host(const std::string &address) {
  return address.find(':') == std::string::npos ? address : "[" + address + "]";
}

// The relay to the SMTP server the flag or the environment names, started; or none.
std::unique_ptr<MailRelay> start_relay(const ServeCommand &cmd, Storage &storage,
                                       const HandlerSettings &handlers, ServiceLog &log) {
  const auto url = resolve_smtp_url(cmd.smtp_url, std::getenv(kSmtpUrlEnv));
  if (!url) {
    log.info("mail relay: none (mail goes to the Maildir only)");
    return nullptr;
  }
  // Filled by the parser when the URL is malformed. The throw below reaches run_serve's catch, so
  // a bad URL stops the start instead of leaving mail silently unsent.
  std::string error;
  const auto server = parse_smtp_url(*url, error);
  if (!server) throw std::runtime_error(std::string(kSmtpUrlEnv) + ": " + error);
  log.info("mail relay: " + server->describe());
  // All four conditions must hold: there is a password, TLS is neither there from the start nor
  // demanded, and the server is on another machine. The service only warns and still starts the
  // relay.
  if (!server->password.empty() && !server->implicit_tls && !server->require_starttls &&
      !is_loopback(server->host))
    log.info("warning: the SMTP password goes in the clear; use smtps:// or ?starttls=required");
  RelaySettings settings;
  settings.from = handlers.mail_from;
  // The callback keeps a reference to the log, so the log must outlive the relay; run_serve
  // declares it outside its try block.
  auto relay = std::make_unique<MailRelay>(storage, *server, settings, handlers.clock,
                                           [&log](const std::string &line) { log.info(line); });
  relay->start();
  return relay;
}

// Points the storage's mail listener at the relay for as long as both live.
class RelayWakeup {
public:
  // Without a relay no listener is set. The listener holds a plain pointer, so this object must be
  // gone before the relay is.
  RelayWakeup(Storage &storage, MailRelay *relay) : storage_(storage) {
    if (relay) storage_.on_mail_queued([relay] { relay->wake(); });
  }
  ~RelayWakeup() { storage_.on_mail_queued({}); }
  // A copy's destructor would clear the listener while the first object still counts on it.
  RelayWakeup(const RelayWakeup &) = delete;
  RelayWakeup &operator=(const RelayWakeup &) = delete;

private:
  Storage &storage_;
};

} // namespace

// Returns 0 after an orderly stop and 1 when a std::exception ends the start or the run. The
// locals below are destroyed in reverse, so each is declared after what it refers to: storage,
// then gateway and website, then server, relay and wakeup.
int run_serve(const ServeCommand &cmd) {
  ServiceLog log;
  // Block the stop signals before any thread exists, so every thread inherits the mask
  // and only the waiter below receives them (it may then call into the server).
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  // The waiter's sigtimedwait also needs them blocked: unblocked, their default action would end
  // the process without the shutdown steps below.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN); // a client that hangs up mid-reply must not kill us
  // Each connection is a descriptor: allow as many as the system lets this process have.
  rlimit files{};
  // A process may raise its soft limit up to the hard one without privileges: with 1024 soft and
  // 4096 hard it gets 4096. If either call fails, the service goes on with the limit it had.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  try {
    std::string constant_source;
    GatewayConfig gateway_config;
    // constant_source receives where the constant came from; only that is logged, never the
    // constant.
    gateway_config.signing_constant = resolve_signing_constant(
        cmd.signing_constant_file, std::getenv(kSigningConstantEnv), constant_source);
    // The gateway gets the same body limit as the server, so the two cannot disagree.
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
    // 077 picks the group and other permission bits: 0640 leaves 040 and warns, 0600 leaves
    // nothing. A file that cannot be examined gets no warning here.
    if (::stat(cmd.server.key_file.c_str(), &key_stat) == 0 && (key_stat.st_mode & 077))
      log.info("warning: " + cmd.server.key_file.string() + " is readable by other users");
    if (!is_loopback(cmd.server.bind_address))
      log.info("warning: listening on " + cmd.server.bind_address + ", not loopback");

    HandlerSettings handler_settings;
    handler_settings.mail_dir = cmd.data_dir / "mail";
    handler_settings.max_failed_logins = cmd.max_failed_logins;
    handler_settings.max_password_age_days = cmd.max_password_age_days;
    // Converted before multiplying, so the product is computed as UnixSeconds: 30 minutes give
    // 1800.
    handler_settings.session_idle_seconds = UnixSeconds{cmd.session_idle_minutes} * 60;
    handler_settings.log = [&log](const std::string &line) { log.info(line); };
    // The links mail carries go where the app opens the website.
    if (const char *host = std::getenv(kWebsiteHostEnv); host && *host)
      handler_settings.website_url = host;
    else
      handler_settings.website_url =
          "https://" + url_host(cmd.server.bind_address) + ":" + std::to_string(cmd.server.port);
    {
      std::error_code ec;
      // True only when a directory was made, so just a new one is narrowed to 0700; an existing
      // one keeps the permissions it has.
      if (std::filesystem::create_directories(cmd.data_dir, ec))
        std::filesystem::permissions(cmd.data_dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
      const std::filesystem::path share_key_file =
          cmd.share_key_file.value_or(cmd.data_dir / kShareKeyFileName);
      bool made = false;
      // A key file the operator names must already exist. Making a key at a mistyped path would
      // start the service with one that matches none of the stored hashes; only the default path
      // may be filled on first use.
      handler_settings.share_key = cmd.share_key_file
                                       ? ShareKey::load(share_key_file)
                                       : ShareKey::load_or_create(share_key_file, made);
      log.info(std::string("share key: ") + (made ? "made a new one in " : "") +
               share_key_file.string());
      struct stat share_key_stat {};
      if (::stat(share_key_file.c_str(), &share_key_stat) == 0 && (share_key_stat.st_mode & 077))
        log.info("warning: " + share_key_file.string() + " is readable by other users");
    }
    // Handler settings must be complete by this line, share key and website address included,
    // since the handlers and the website are both built from them.
    Gateway gateway(*storage, default_handlers(handler_settings), gateway_config);
    WebsiteSettings website_settings{handler_settings, {}};
    website_settings.signing_constant = gateway_config.signing_constant;
    bool key_made = false;
    website_settings.store_key = std::make_shared<const StoreKey>(
        open_store_key(cmd.data_dir, cmd.store_key_file, key_made));
    // This path serves only the log line and the permission check; it has to follow the same
    // default as open_store_key, which opened the key.
    const std::filesystem::path key_file =
        cmd.store_key_file.value_or(cmd.data_dir / kStoreKeyFileName);
    log.info(std::string("store key: ") + (key_made ? "made a new one in " : "") +
             key_file.string());
    struct stat store_key_stat {};
    if (::stat(key_file.c_str(), &store_key_stat) == 0 && (store_key_stat.st_mode & 077))
      log.info("warning: " + key_file.string() + " is readable by other users");
    const Website website(*storage, website_settings);
    HttpsServer server(cmd.server, gateway, website, log);
    // Bound before the relay starts, so if this throws no mail has begun to go out. The port
    // announced below is the one returned here.
    const int port = server.bind();
    const std::unique_ptr<MailRelay> relay = start_relay(cmd, *storage, handler_settings, log);
    // Declared after the relay and so destroyed before it: the storage drops its pointer while the
    // relay still exists.
    const RelayWakeup relay_wakeup(*storage, relay.get());
    std::printf("listening on https://%s:%d\n", url_host(cmd.server.bind_address).c_str(), port);
    // Output to a pipe or file is buffered in blocks, so without the flush a program waiting for
    // this line might not see it until the service ends.
    std::fflush(stdout);

    std::atomic<bool> finished{false};
    std::thread waiter([&] {
      // Waits 200 ms at a time, so when run() returns without a signal the waiter notices
      // `finished` and the join takes about that long at most.
      const timespec tick{0, 200'000'000};
      while (!finished) {
        const int sig = sigtimedwait(&stop_signals, nullptr, &tick);
        // A timeout or an interruption gives -1, and the loop looks at `finished` again.
        if (sig > 0) {
          log.info(std::string("stopping on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
          server.stop();
          return;
        }
      }
    });
    server.run();
    // Set before the join, or a waiter that got no signal would loop for good.
    finished = true;
    waiter.join();
    if (relay) relay->stop(); // a send in progress ends now; its message stays queued
    log.info("stopped");
    return 0;
  } catch (const std::exception &e) {
    // Everything made inside the try block is already destroyed here; the log is not, as it was
    // declared before it.
    log.info(std::string("cannot serve: ") + e.what());
    return 1;
  }
}

} // namespace cvn::service
