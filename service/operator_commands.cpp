/*
 * Carries out one operator command from start to finish: the storage settings are resolved, the
 * database is opened, and the action picks one function, whose exit status is passed back. Each of
 * those functions does its storage work in a single read or transaction and prints only after that
 * has returned. Text columns go through one escaping function before they reach the terminal, so
 * the tabs between columns are the only ones in a line. An exception derived from std::exception,
 * from the settings onward, becomes a message on stderr and status 1.
 */
#include "service/operator_commands.h"

#include "service/cli.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace cvn::service {
namespace {

// Stored text as it may be shown: tabs, line ends, escape sequences and the C1 controls
// (UTF-8 C2 80 to C2 9F) escaped, so a name cannot break a column or drive the terminal.
std::string shown(const std::string &text) {
  std::string out;
  char hex[8];
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass the test for values
    // below 0x20; the cast keeps UTF-8 letters intact.
    const auto ch = static_cast<unsigned char>(text[i]);
    const bool c1 = ch == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    // The backslash is escaped too, so a stored literal \x1B prints as \x5Cx1B and cannot be
    // mistaken for a real escape byte.
    if (ch < 0x20 || ch == 0x7F || ch == '\\' || c1) {
      std::snprintf(hex, sizeof hex, "\\x%02X", ch);
      out += hex;
      if (c1) {
        // Advancing i here consumes the second byte, so C2 9B gives \xC2\x9B once and the loop
        // does not meet 9B again.
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[++i]));
        out += hex;
      }
      continue;
    }
    out += static_cast<char>(ch);
  }
  return out;
}

std::string count_of(int n, const char *one, const char *many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The order of the tests decides: a relayed time wins over a failed one, and a failed one over a
// pending retry. With neither time set, 2 attempts read "retry from ... after 2 tries", and 0
// attempts "not relayed".
std::string relay_state(const RelayStatus &r) {
  const std::string tries = count_of(r.attempts, "try", "tries");
  if (r.relayed_at) return "relayed " + iso8601_utc(*r.relayed_at);
  if (r.failed_at)
    return "failed " + iso8601_utc(*r.failed_at) + " after " + tries + ": " + shown(r.last_error);
  if (r.attempts > 0)
    return "retry from " + iso8601_utc(r.next_at) + " after " + tries + ": " + shown(r.last_error);
  return "not relayed";
}

int list_users(Storage &storage) {
  const auto accounts = storage.read([](UnitOfWork &uow) { return uow.accounts().list(); });
  std::printf("%s\n", account_header().c_str());
  for (const Account &a : accounts)
    std::printf("%s\n", account_line(a).c_str());
  return 0;
}

int unlock_user(Storage &storage, const std::string &email) {
  // The account is looked up before the counter is cleared and handed out of the transaction, so
  // the message can give the old count. An unknown address changes nothing and comes back empty.
  const auto before = storage.transaction([&](UnitOfWork &uow) {
    auto account = uow.accounts().find_by_email(email);
    if (account) uow.accounts().clear_failed_logins(account->id);
    return account;
  });
  if (!before) {
    std::fprintf(stderr, "corvane-service: no account has the address %s\n", shown(email).c_str());
    return 1;
  }
  std::printf("user %lld %s: failed logins cleared (were %d)\n", static_cast<long long>(before->id),
              shown(before->email).c_str(), before->failed_logins);
  return 0;
}

int set_member(Storage &storage, const std::string &email, bool member) {
  // The flag is written even when it already has the wanted value; the output then reads "a member
  // (was a member)".
  const auto account = storage.transaction([&](UnitOfWork &uow) {
    auto found = uow.accounts().find_by_email(email);
    if (found) uow.accounts().set_plus_member(found->id, member);
    return found;
  });
  if (!account) {
    std::fprintf(stderr, "corvane-service: no account has the address %s\n", shown(email).c_str());
    return 1;
  }
  std::printf("user %lld %s: %s (was %s)\n", static_cast<long long>(account->id),
              shown(account->email).c_str(), member ? "a member" : "not a member",
              account->plus_member ? "a member" : "not a member");
  return 0;
}

int list_outbox(Storage &storage, int limit) {
  const auto entries = storage.read([&](UnitOfWork &uow) { return uow.outbox().list(limit); });
  std::printf("%s\n", outbox_header().c_str());
  for (const OutboxEntry &e : entries)
    std::printf("%s\n", outbox_line(e).c_str());
  return 0;
}

} // namespace

std::string iso8601_utc(UnixSeconds at) {
  const std::time_t t = static_cast<std::time_t>(at);
  std::tm tm{};
  // The conversion fails when the year does not fit the int in tm; the raw seconds are shown
  // instead.
  if (!gmtime_r(&t, &tm)) return std::to_string(at);
  // A four-digit year needs 20 characters and the terminator; even the longest int year, 11
  // characters with its sign, needs only 28 bytes.
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return out;
}

std::string account_header() {
  return "id\temail\tname\tverified\tfailed logins\tcreated";
}

std::string account_line(const Account &a) {
  // The six columns must stay in the order of account_header().
  return std::to_string(a.id) + "\t" + shown(a.email) + "\t" + shown(a.name) + "\t" +
         (a.email_verified ? "verified" : "not verified") + "\t" +
         (a.failed_logins == 0 ? std::string("no failed logins")
                               : count_of(a.failed_logins, "failed login", "failed logins")) +
         "\t" + iso8601_utc(a.created_at);
}

std::string outbox_header() {
  return "id\trecipient\tqueued\tmaildir\trelay\tsubject";
}

std::string outbox_line(const OutboxEntry &e) {
  return std::to_string(e.id) + "\t" + shown(e.to) + "\t" + iso8601_utc(e.queued_at) + "\t" +
         (e.written_at ? "written " + iso8601_utc(*e.written_at) : std::string("not written")) +
         "\t" + relay_state(e.relay) + "\t" + shown(e.subject);
}

int run_operator_command(const OperatorCommand &cmd) {
  try {
    const StorageConfig config =
        resolve_storage(cmd.data_dir, cmd.database_url, std::getenv(kDatabaseUrlEnv));
    // Looking at a directory that holds no data is a mistake to report, not a reason to
    // make an empty database there.
    if (config.database_url.empty() && !std::filesystem::exists(database_path(config.data_dir))) {
      std::fprintf(stderr, "corvane-service: no database in %s\n", config.data_dir.c_str());
      return 1;
    }
    auto storage = open_storage(config);
    switch (cmd.action) {
    case OperatorCommand::Action::ListUsers:
      return list_users(*storage);
    case OperatorCommand::Action::UnlockUser:
      return unlock_user(*storage, cmd.email);
    case OperatorCommand::Action::ListOutbox:
      return list_outbox(*storage, cmd.limit);
    case OperatorCommand::Action::SetMember:
      return set_member(*storage, cmd.email, cmd.member);
    }
    // Reached only when action holds a value outside the enumeration, since each case above
    // returns.
    return 1;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "corvane-service: %s\n", e.what());
    return 1;
  }
}

} // namespace cvn::service
