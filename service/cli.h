// The corvane-service command line: option parsing and the serve and publish-eula commands.
#pragma once

#include "service/https_server.h"
#include "service/operator_commands.h"
#include "service/storage.h"
#include "service/store/store_key.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace cvn::service {

inline constexpr const char *kSigningConstantEnv = "CORVANE_SIGNING_CONSTANT";

// Settings of `serve`.
struct ServeCommand {
  ServerConfig server;
  std::filesystem::path data_dir = "var/service";
  std::optional<std::string> database_url; // --database
  std::optional<std::filesystem::path> signing_constant_file;
  // The account rules (see HandlerSettings).
  int max_failed_logins = 10;
  int max_password_age_days = 365;
  int session_idle_minutes = 30;
  std::optional<std::string> smtp_url; // --smtp, checked by parse_smtp_url
  // --store-key: the store stand-in's RSA key; else <data-dir>/store-key.pem, made when missing.
  std::optional<std::filesystem::path> store_key_file;
  // --share-key: the key of the hashes of SSN digits and access codes (share_key.h); else
  // <data-dir>/share-key.bin, made when missing.
  std::optional<std::filesystem::path> share_key_file;
};

// Settings of `publish-eula`.
struct PublishCommand {
  std::filesystem::path data_dir = "var/service";
  std::optional<std::string> database_url; // --database
  std::filesystem::path file;
  std::optional<int> version;
};

struct HelpCommand {};

// `store-public-key`: prints the public half of the key `serve` signs store purchases with
// (made as serve would make it, when missing), for the app's store_public_key setting.
struct StorePublicKeyCommand {
  std::filesystem::path data_dir = "var/service";
  std::optional<std::filesystem::path> store_key_file;
};

// A command line that cannot be run, with the reason.
struct UsageError {
  std::string message;
};

using Command = std::variant<ServeCommand, PublishCommand, OperatorCommand, HelpCommand, UsageError,
                             StorePublicKeyCommand>;

// `args` excludes the program name.
Command parse_command_line(const std::vector<std::string> &args);

// The signing constant: the file's first line when a file is given, else the
// environment variable when set and not empty, else the compiled-in default.
// `source` tells where it came from, for the log (the value itself never is logged).
std::string resolve_signing_constant(const std::optional<std::filesystem::path> &file,
                                     const char *env_value, std::string &source);

// Where the data lives: the --database URL when given, else the environment variable
// when set and not empty, else SQLite in the data directory.
StorageConfig resolve_storage(const std::filesystem::path &data_dir,
                              const std::optional<std::string> &database_flag,
                              const char *env_value);

// How the log names the data's place (a database URL with its password masked).
std::string describe_storage(const StorageConfig &config);

const char *usage_text();

// The store key `serve` uses: the --store-key file, else the data directory's own (made, with
// the directory, when missing; `made` says so).
StoreKey open_store_key(const std::filesystem::path &data_dir,
                        const std::optional<std::filesystem::path> &store_key_file, bool &made);

// Runs the whole program; returns the exit status (0 ok, 1 failure, 2 bad usage).
int run_command_line(int argc, char **argv);

} // namespace cvn::service
