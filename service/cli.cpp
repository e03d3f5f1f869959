/*
 * Turns the command line into one command value and runs it. Parsing has no side effects: it fills
 * a command struct or returns a help or usage answer, and the run functions alone open keys and
 * storage. The parsers share one option reader and one strict number reader, so options are
 * written the same way for each command. The resolve and open functions settle where a secret,
 * database or key comes from, with an explicit option ahead of the environment or a default. Exit
 * codes are 2 for a usage error and 1 for a publish or store key command that fails.
 */
#include "service/cli.h"

#include "service/agreements.h"
#include "service/smtp_url.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>

namespace cvn::service {

// Implemented in serve.cpp.
int run_serve(const ServeCommand &cmd);

namespace {

// Takes the text only if all of it is a number within min and max: "80x", " 80" and "+80" are
// refused, as is a number too large for Int. On failure out keeps its value, so a default survives
// a bad option. The bounds must have exactly the type of out for the template to deduce Int, which
// is why callers write std::size_t{1}.
template <class Int> bool parse_int(const std::string &text, Int &out, Int min, Int max) {
  Int v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max) return false;
  out = v;
  return true;
}

// Walks "--name value" and "--name=value" options.
class OptionReader {
public:
  // The reader keeps a reference to args, so the vector must outlive it. first skips the command
  // words that are not options.
  OptionReader(const std::vector<std::string> &args, std::size_t first) : args_(args), i_(first) {}

  // Call next() for a name, then value() at most once for what belongs to it. A stray word is
  // returned as a name as well, and the parsers then refuse it as an unknown option.
  bool next(std::string &name) {
    if (i_ >= args_.size()) return false;
    name = args_[i_++];
    inline_value_.reset();
    if (auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      inline_value_ = name.substr(eq + 1);
      name.resize(eq);
    }
    return true;
  }
  bool value(std::string &out) {
    // An inline value wins even when it is empty: "--bind=" gives an empty value and does not take
    // the next argument. Without one, the next argument is taken as it is, even if it starts with
    // "--".
    if (inline_value_) {
      out = *inline_value_;
      return true;
    }
    if (i_ >= args_.size()) return false;
    out = args_[i_++];
    return true;
  }

private:
  const std::vector<std::string> &args_;
  std::size_t i_;
  // Unset means that the value is the next argument, which differs from an inline value that is
  // empty.
  std::optional<std::string> inline_value_;
};

// A numeric server limit set by one option.
struct LimitOption {
  const char *name;
  // Parses the text and stores the number; false means that the value was bad and nothing was
  // stored.
  std::function<bool(const std::string &)> set;
};

// The function returned holds a reference to out and writes there later, so out must still be
// alive and in the same place when it is called.
template <class Int> std::function<bool(const std::string &)> int_in(Int &out, Int min, Int max) {
  return [&out, min, max](const std::string &v) { return parse_int(v, out, min, max); };
}

std::function<bool(const std::string &)> millis_in(std::chrono::milliseconds &out,
                                                   std::int64_t min) {
  return [&out, min](const std::string &v) {
    std::int64_t ms = 0;
    // The upper bound is 24 hours, 86400000 ms. The minimum differs by option: 0 is allowed where
    // not waiting at all makes sense, and 1 where a timeout has to exist.
    if (!parse_int(v, ms, min, std::int64_t{24} * 3600 * 1000)) return false;
    out = std::chrono::milliseconds(ms);
    return true;
  };
}

// The pointer leads into the vector given, so it is good for as long as that vector is unchanged.
// Null means that the name is not a limit.
const LimitOption *find_limit(const std::vector<LimitOption> &limits, const std::string &name) {
  for (const LimitOption &l : limits)
    if (name == l.name) return &l;
  return nullptr;
}

// --data-dir and --database, which every command that opens the data takes.
bool is_data_option(const std::string &name) {
  return name == "--data-dir" || name == "--database";
}

// Takes the value of one of them; the usage error of a bad one.
std::optional<UsageError> take_data_option(const std::string &name, const std::string &v,
                                           std::filesystem::path &data_dir,
                                           std::optional<std::string> &database_url) {
  if (name == "--data-dir") {
    data_dir = v;
    return std::nullopt;
  }
  // The message does not repeat the URL, because one can carry a password.
  if (!is_postgresql_url(v)) return UsageError{"--database needs a postgresql:// URL"};
  database_url = v;
  return std::nullopt;
}

// Options may come in any order, and a repeated one overwrites the earlier value. The files named
// are only noted here; they are opened when the command runs.
Command parse_serve(const std::vector<std::string> &args, std::size_t first) {
  ServeCommand cmd;
  ServerConfig &c = cmd.server;
  // Half the range of size_t leaves room for sums of two such sizes without overflow.
  constexpr std::size_t kBig = std::numeric_limits<std::size_t>::max() / 2;
  // The setters write straight into cmd through references, so cmd has to stay where it is until
  // the loop has ended. A new numeric option needs a row here and a line in usage_text().
  const std::vector<LimitOption> limits = {
      {"--request-timeout-ms", millis_in(c.request_timeout, 1)},
      {"--idle-timeout-ms", millis_in(c.idle_timeout, 1)},
      {"--shutdown-grace-ms", millis_in(c.shutdown_grace, 0)},
      {"--max-connections", int_in(c.max_connections, std::size_t{1}, std::size_t{1} << 20)},
      {"--max-connections-per-address",
       int_in(c.max_connections_per_address, std::size_t{1}, std::size_t{1} << 20)},
      {"--io-threads", int_in(c.io_threads, 1, 256)},
      {"--worker-threads", int_in(c.worker_threads, 1, 1024)},
      {"--worker-queue", int_in(c.worker_queue, std::size_t{0}, std::size_t{1} << 20)},
      {"--decode-memory-bytes", int_in(c.decode_memory_bytes, std::size_t{1}, kBig)},
      {"--decode-reserve-bytes", int_in(c.decode_reserve_bytes, std::size_t{1}, kBig)},
      {"--decode-wait-ms", millis_in(c.decode_wait, 0)},
      {"--max-failed-logins", int_in(cmd.max_failed_logins, 1, 100)},
      {"--max-password-age-days", int_in(cmd.max_password_age_days, 0, 36500)},
      {"--session-idle-minutes", int_in(cmd.session_idle_minutes, 1, 24 * 60)},
  };
  cmd.server.cert_file = "var/tls/server.pem";
  cmd.server.key_file = "var/tls/server.key";
  OptionReader r(args, first);
  std::string name, v;
  while (r.next(name)) {
    // Help takes no value, so it is tested before one is asked for. It also wins over the options
    // already read, whatever they were.
    if (name == "--help" || name == "-h") return HelpCommand{};
    if (!r.value(v)) return UsageError{name + " needs a value"};
    if (name == "--port") {
      if (!parse_int(v, cmd.server.port, 0, 65535)) return UsageError{"bad --port " + v};
    } else if (name == "--bind") {
      cmd.server.bind_address = v;
    } else if (is_data_option(name)) {
      if (auto bad = take_data_option(name, v, cmd.data_dir, cmd.database_url)) return *bad;
    } else if (name == "--cert") {
      cmd.server.cert_file = v;
    } else if (name == "--key") {
      cmd.server.key_file = v;
    } else if (name == "--signing-constant-file") {
      cmd.signing_constant_file = v;
    } else if (name == "--store-key") {
      cmd.store_key_file = v;
    } else if (name == "--share-key") {
      cmd.share_key_file = v;
    } else if (name == "--smtp") {
      std::string error;
      // The URL is parsed here just to refuse a bad one at once; the command keeps the text. The
      // message gives the parser's reason and not the URL, which can hold a password.
      if (!parse_smtp_url(v, error)) return UsageError{"bad --smtp: " + error};
      cmd.smtp_url = v;
    } else if (name == "--max-body-bytes") {
      if (!parse_int(v, cmd.server.max_body_bytes, std::size_t{1},
                     std::numeric_limits<std::size_t>::max() / 2))
        return UsageError{"bad --max-body-bytes " + v};
    } else if (auto *limit = find_limit(limits, name)) {
      if (!limit->set(v)) return UsageError{"bad " + name + " " + v};
    } else {
      return UsageError{"unknown option " + name};
    }
  }
  return cmd;
}

Command parse_publish(const std::vector<std::string> &args, std::size_t first) {
  PublishCommand cmd;
  OptionReader r(args, first);
  std::string name, v;
  while (r.next(name)) {
    if (name == "--help" || name == "-h") return HelpCommand{};
    if (!r.value(v)) return UsageError{name + " needs a value"};
    if (is_data_option(name)) {
      if (auto bad = take_data_option(name, v, cmd.data_dir, cmd.database_url)) return *bad;
    } else if (name == "--file") {
      cmd.file = v;
    } else if (name == "--version") {
      int n = 0;
      // The lower bound matches publish_agreement_text, which refuses versions of 0 and below.
      // Without the option the version stays unset and the storage is left to choose.
      if (!parse_int(v, n, 1, std::numeric_limits<int>::max()))
        return UsageError{"bad --version " + v};
      cmd.version = n;
    } else {
      return UsageError{"unknown option " + name};
    }
  }
  // Checked after the loop because --file may stand anywhere among the options. "--file=" with
  // nothing after it is caught here too.
  if (cmd.file.empty()) return UsageError{"publish-eula needs --file"};
  return cmd;
}

// `user list`, `user unlock EMAIL`, `outbox list`: the words, then the options.
Command parse_operator(const std::vector<std::string> &args) {
  using Action = OperatorCommand::Action;
  OperatorCommand cmd;
  // A missing second word becomes an empty verb, which matches no branch and ends in the usage
  // error. args[0] has to exist; parse_command_line calls this only for "user" and "outbox".
  const std::string verb = args.size() > 1 ? args[1] : "";
  std::size_t first = 2;
  if (args[0] == "user" && verb == "list") {
    cmd.action = Action::ListUsers;
  } else if (args[0] == "user" && verb == "unlock") {
    // A word starting with "-" is taken as an option and not as the address, so "user unlock
    // --data-dir x" reports the missing EMAIL.
    if (args.size() < 3 || args[2].starts_with("-")) return UsageError{"user unlock needs EMAIL"};
    cmd.action = Action::UnlockUser;
    cmd.email = args[2];
    // The address takes up one more word, so the options start at index 3; "user member" has two
    // more words and starts at 4.
    first = 3;
  } else if (args[0] == "outbox" && verb == "list") {
    cmd.action = Action::ListOutbox;
  } else if (args[0] == "user" && verb == "member") {
    if (args.size() < 4 || args[2].starts_with("-") || (args[3] != "on" && args[3] != "off"))
      return UsageError{"user member needs EMAIL and on or off"};
    cmd.action = Action::SetMember;
    cmd.email = args[2];
    cmd.member = args[3] == "on";
    first = 4;
  } else {
    return UsageError{args[0] == "user" ? "user takes list, unlock EMAIL or member EMAIL on|off"
                                        : "outbox takes list"};
  }
  OptionReader r(args, first);
  std::string name, v;
  while (r.next(name)) {
    if (name == "--help" || name == "-h") return HelpCommand{};
    if (!r.value(v)) return UsageError{name + " needs a value"};
    if (is_data_option(name)) {
      // --limit belongs to the outbox listing alone. After another action it falls through to the
      // unknown option error.
      if (auto bad = take_data_option(name, v, cmd.data_dir, cmd.database_url)) return *bad;
    } else if (name == "--limit" && cmd.action == Action::ListOutbox) {
      if (!parse_int(v, cmd.limit, 1, 1'000'000)) return UsageError{"bad --limit " + v};
    } else {
      return UsageError{"unknown option " + name};
    }
  }
  return cmd;
}

Command parse_store_public_key(const std::vector<std::string> &args) {
  StorePublicKeyCommand cmd;
  // The command is a single word, so its options start at index 1.
  OptionReader r(args, 1);
  std::string name, v;
  while (r.next(name)) {
    if (name == "--help" || name == "-h") return HelpCommand{};
    if (!r.value(v)) return UsageError{name + " needs a value"};
    if (name == "--data-dir")
      cmd.data_dir = v;
    else if (name == "--store-key")
      cmd.store_key_file = v;
    else
      return UsageError{"unknown option " + name};
  }
  return cmd;
}

int run_store_public_key(const StorePublicKeyCommand &cmd) {
  try {
    bool made = false;
    const StoreKey key = open_store_key(cmd.data_dir, cmd.store_key_file, made);
    // The notice goes to stderr, which leaves the key as the only output on stdout, ready to be
    // piped or captured.
    if (made)
      std::fprintf(stderr, "corvane-service: made a new store key in %s\n",
                   (cmd.data_dir / kStoreKeyFileName).c_str());
    std::printf("%s\n", key.public_key_base64().c_str());
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "corvane-service: %s\n", e.what());
    return 1;
  }
}

int run_publish(const PublishCommand &cmd) {
  try {
    // Storage errors and refused texts both arrive as exceptions, so one handler turns them into a
    // message and exit code 1.
    auto storage =
        open_storage(resolve_storage(cmd.data_dir, cmd.database_url, std::getenv(kDatabaseUrlEnv)));
    const int version = publish_agreement_file(*storage, cmd.file, cmd.version);
    std::printf("published agreement version %d\n", version);
    return 0;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "corvane-service: %s\n", e.what());
    return 1;
  }
}

} // namespace

Command parse_command_line(const std::vector<std::string> &args) {
  // Serving is the default: no arguments, or a first one that is an option, as in "--port 9000",
  // goes to parse_serve from index 0. With the word "serve" the options start at 1. A leading
  // --help or -h takes this way too and is answered there.
  if (args.empty() || args[0].starts_with("-")) return parse_serve(args, 0);
  if (args[0] == "serve") return parse_serve(args, 1);
  if (args[0] == "publish-eula") return parse_publish(args, 1);
  if (args[0] == "user" || args[0] == "outbox") return parse_operator(args);
  if (args[0] == "help") return HelpCommand{};
  if (args[0] == "store-public-key") return parse_store_public_key(args);
  return UsageError{"unknown command " + args[0]};
}

// The order is file, environment, compiled-in default. source receives a description of where the
// constant came from and not the constant itself, so it can be shown.
std::string resolve_signing_constant(const std::optional<std::filesystem::path> &file,
                                     const char *env_value, std::string &source) {
  // A file that was named must work: if it is unreadable or empty this throws, and does not fall
  // back to the environment or the default.
  if (file) {
    std::ifstream in(*file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line))
      throw std::runtime_error("cannot read the signing constant file " + file->string());
    // The file is read as binary and getline removes just the "\n", so a line ending in "\r\n"
    // would leave a "\r" in the constant. Lines after the first are ignored.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) throw std::runtime_error("the signing constant file is empty");
    source = "file " + file->string();
    return line;
  }
  // A variable that is set but empty counts as not set.
  if (env_value && *env_value) {
    source = std::string("environment variable ") + kSigningConstantEnv;
    return env_value;
  }
  source = "compiled-in default";
  return std::string(kDefaultSigningConstant);
}

// The flag wins over the environment. If neither gives a URL, database_url stays empty, and
// describe_storage reads that as SQLite in data_dir.
StorageConfig resolve_storage(const std::filesystem::path &data_dir,
                              const std::optional<std::string> &database_flag,
                              const char *env_value) {
  StorageConfig config;
  config.data_dir = data_dir;
  if (database_flag)
    config.database_url = *database_flag;
  else if (env_value && *env_value)
    config.database_url = env_value;
  return config;
}

StoreKey open_store_key(const std::filesystem::path &data_dir,
                        const std::optional<std::filesystem::path> &store_key_file, bool &made) {
  made = false;
  // A key file named by the user is loaded and not created, so a mistyped path does not lead to a
  // new key. Only the default path in the data directory may make one, and made then tells the
  // caller.
  if (store_key_file) return StoreKey::load(*store_key_file);
  std::error_code ec;
  // create_directories returns true only if it made a directory, so the owner-only permissions go
  // on a new one and an existing directory keeps its own. An error from either call ends up in ec
  // and is checked below.
  if (std::filesystem::create_directories(data_dir, ec))
    std::filesystem::permissions(data_dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
  if (ec) throw std::runtime_error("cannot create " + data_dir.string() + ": " + ec.message());
  return StoreKey::load_or_create(data_dir / kStoreKeyFileName, made);
}

std::string describe_storage(const StorageConfig &config) {
  if (config.database_url.empty()) return "SQLite in " + config.data_dir.string();
  // The URL is masked because this text is meant for people to read, and the URL can hold a
  // password.
  return "PostgreSQL at " + mask_database_url(config.database_url);
}

// The defaults and ranges are typed out here and not taken from the config structs or parsers, so
// a change there has to be repeated in this text.
const char *usage_text() {
  return R"(usage:
  corvane-service [serve] [options]
      --port N                   port to listen on (default 8443; 0 picks a free one)
      --bind ADDRESS             address to listen on (default 127.0.0.1)
      --data-dir DIR             where the SQLite database lives (default var/service)
      --database URL             use the PostgreSQL database at URL (postgresql://...)
                                 instead; otherwise $CORVANE_DATABASE_URL when set
      --cert FILE                TLS certificate chain (default var/tls/server.pem)
      --key FILE                 TLS private key (default var/tls/server.key)
      --signing-constant-file F  read the request signing constant from F
                                 (otherwise $CORVANE_SIGNING_CONSTANT, otherwise the
                                 app's built-in default)
      --store-key FILE           the PEM RSA key store purchases are signed with
                                 (default DATA-DIR/store-key.pem, made when missing)
      --share-key FILE           the 32-byte key of the hashes kept of SSN digits and
                                 access codes (default DATA-DIR/share-key.bin, made
                                 when missing)
      --max-body-bytes N         largest request body accepted (default 4194304)
      --request-timeout-ms N     deadline for a whole request: TLS handshake,
                                 headers and body (default 10000)
      --idle-timeout-ms N        how long a kept-alive connection may wait for its
                                 next request (default 5000)
      --shutdown-grace-ms N      on SIGTERM/SIGINT, time left to requests already
                                 read before every connection closes (default 3000)
      --max-connections N        open connections in all (default 1024)
      --max-connections-per-address N
                                 open connections from one client address (default 64)
      --io-threads N             network threads (default 2)
      --worker-threads N         threads running calls (default 8)
      --worker-queue N           calls that may wait for a thread; past it, 503
                                 (default 256)
      --decode-memory-bytes N    memory for the requests being decoded at once
                                 (default 268435456)
      --decode-reserve-bytes N   reserved per request being decoded (default 67108864)
      --decode-wait-ms N         how long a request waits for a reservation before
                                 503 (default 1000)
      --max-failed-logins N      wrong passwords in a row that lock an account,
                                 1 to 100 (default 10)
      --max-password-age-days N  a password this old must be changed at the next
                                 login; 0 never (default 365)
      --session-idle-minutes N   a signed-in device with no call for this long is
                                 signed out (default 30)
      --smtp URL                 also relay every queued e-mail to this SMTP server:
                                 smtp://[user:password@]host[:port][?starttls=required]
                                 or smtps://... (implicit TLS); otherwise
                                 $CORVANE_SMTP_URL when set
  corvane-service publish-eula --file FILE [--version N] [--data-dir DIR]
                               [--database URL]
      stores FILE as a new licence agreement (version: one above the newest, or N)
  corvane-service user list [--data-dir DIR] [--database URL]
      one line per account: id, e-mail, name, verified, failed logins, created
  corvane-service user unlock EMAIL [--data-dir DIR] [--database URL]
      clears the account's failed logins, and so its lock
  corvane-service user member EMAIL on|off [--data-dir DIR] [--database URL]
      makes the account a member (every clearance letter by e-mail) or not
  corvane-service outbox list [--limit N] [--data-dir DIR] [--database URL]
      the newest N e-mails (default 100), newest first: id, recipient, queued,
      Maildir and relay state, subject (never the body)
  corvane-service store-public-key [--data-dir DIR] [--store-key FILE]
      prints the store key's public half (Base64 DER), the app's store_public_key
  corvane-service --help
)";
}

int run_command_line(int argc, char **argv) {
  // argv[0] is the program's own name, so args[0] is the first word the user typed.
  std::vector<std::string> args(argv + 1, argv + argc);
  Command cmd = parse_command_line(args);
  if (auto *e = std::get_if<UsageError>(&cmd)) {
    // After an error the usage goes to stderr with exit code 2. When help was asked for, the same
    // text goes to stdout with exit code 0.
    std::fprintf(stderr, "corvane-service: %s\n%s", e->message.c_str(), usage_text());
    return 2;
  }
  if (std::holds_alternative<HelpCommand>(cmd)) {
    std::fputs(usage_text(), stdout);
    return 0;
  }
  if (auto *p = std::get_if<PublishCommand>(&cmd)) return run_publish(*p);
  if (auto *o = std::get_if<OperatorCommand>(&cmd)) return run_operator_command(*o);
  if (auto *k = std::get_if<StorePublicKeyCommand>(&cmd)) return run_store_public_key(*k);
  // By now ServeCommand is the one kind left. std::get throws for a different kind, so a new
  // command needs its own branch above this line.
  return run_serve(std::get<ServeCommand>(cmd));
}

} // namespace cvn::service
