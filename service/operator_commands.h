// The operator's commands: `user list`, `user unlock EMAIL`, `user member EMAIL on|off` and
// `outbox list`, which read and change the data directly, beside or without a running
// service.
#pragma once

#include "service/storage.h"

#include <filesystem>
#include <optional>
#include <string>

namespace cvn::service {

struct OperatorCommand {
  enum class Action { ListUsers, UnlockUser, ListOutbox, SetMember };
  Action action = Action::ListUsers;
  std::filesystem::path data_dir = "var/service";
  std::optional<std::string> database_url; // --database
  std::string email;                       // user unlock, user member
  bool member = false;                     // user member: on or off
  int limit = 100;                         // outbox list: the newest so many
};

// "2026-12-24T04:31:11Z"
std::string iso8601_utc(UnixSeconds at);

// One tab-separated line each (no newline), fit for a terminal: control characters in
// stored text come out as \xNN. Never a password or answer hash, never a body.
std::string account_header();
std::string account_line(const Account &account);
std::string outbox_header();
std::string outbox_line(const OutboxEntry &entry);

// Runs the command on the data it names; prints to stdout, errors to stderr; returns the
// exit status (1 for an unknown address or unreachable data).
int run_operator_command(const OperatorCommand &cmd);

} // namespace cvn::service
