// The table of operation handlers the gateway dispatches verified calls to.
#pragma once

#include "service/fault.h"
#include "service/passwords.h"
#include "service/sessions.h"
#include "service/share_key.h"
#include "service/storage.h"
#include "service/time_source.h"

#include "net/amf/amf_value.h"
#include "net/protocol/catalogue.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cvn::service {

class Gazetteer;

// One call whose arguments and signature the gateway has already checked.
struct Call {
  const protocol::Operation &op;
  std::span<const amf::Value> args; // the operation's own arguments, in key order
  std::string_view device_id;
  // The data: a handler opens one unit of work (storage.transaction or storage.read)
  // for what must change together, so a throw leaves nothing half-written.
  Storage &storage;
  // The account the handler table admitted the call for, when it admitted it by the
  // account's e-mail (Admission::SessionOfEmail); the handler has no user_id to read.
  std::optional<UserId> admitted_user = std::nullopt;

  // The argument with this catalogue key; throws std::out_of_range for a key the
  // operation does not have (a handler bug, answered as server_error).
  const amf::Value &arg(std::string_view key) const;
};

// A handler answers a result or a Fault. It may throw: the client then gets a plain
// server_error and the exception's text goes to the request log, so that text must
// never carry an argument value, password or device id.
using HandlerResult = std::variant<amf::Value, Fault>;
using Handler = std::function<HandlerResult(const Call &)>;

// Who may make a call that names a user_id: a device holding a live session of that user,
// or also the device that a locked login of that user refused, while its road back is
// open (the steps of that road only). SessionOfEmail is for an operation that names its
// account by a `user_email` argument instead: the device must hold a live session of the
// account that has that address (matched as at login). SessionWithOwnEmail is for one
// that names both: the session rule of the user_id, and the user_email must be that
// account's own address (matched the same way).
enum class Admission { Session, SessionOrReactivation, SessionOfEmail, SessionWithOwnEmail };

// Handlers by operation name. Operations with no handler answer not_implemented.
class HandlerTable {
public:
  explicit HandlerTable(SessionPolicy sessions = {}) : sessions_(std::move(sessions)) {}

  // Registers the handler of a catalogue operation; throws std::logic_error for a
  // name outside the catalogue or one registered twice. The handler of an operation
  // whose catalogue keys hold user_id runs only after admit() (sessions.h) lets the
  // call through (as `admission` says); otherwise the call gets the not_signed_in fault.
  // SessionOfEmail is taken only for an operation with a user_email key and no user_id,
  // SessionWithOwnEmail only for one with both.
  void add(std::string_view operation, Handler handler, Admission admission = Admission::Session);
  const Handler *find(std::string_view operation) const;

  const SessionPolicy &sessions() const { return sessions_; }

private:
  SessionPolicy sessions_;
  std::map<std::string, Handler, std::less<>> handlers_;
};

// What the handlers need beyond the call.
struct HandlerSettings {
  std::shared_ptr<const TimeSource> clock; // the system time when null
  UnixSeconds session_idle_seconds = kDefaultSessionIdleSeconds;
  PasswordCost password_cost;
  // Consecutive wrong passwords that lock an account (1 to 100).
  int max_failed_logins = 10;
  // A password this many days old must be changed at the next login; 0: never.
  int max_password_age_days = 365;
  // The Maildir (with tmp, new and cur) that queued e-mails are written to; when
  // empty they stay queued rows.
  std::filesystem::path mail_dir;
  std::string mail_from = "Corvane <no-reply@corvane.invalid>";
  // The website's address as the app opens it (https://host[:port], no path): the links
  // that mail carries point there.
  std::string website_url = "https://127.0.0.1:8443";
  // The key of the hashes kept of SSN digits and access codes. Every copy of these settings
  // shares one; serve uses the data directory's (share_key.h).
  std::shared_ptr<const ShareKey> share_key = ShareKey::random();
  // Where the mail lines go (one per message written: its id and recipient); stderr
  // when empty.
  std::function<void(const std::string &line)> log;
  // The places get_lat_long knows; the compiled-in US gazetteer when null.
  std::shared_ptr<const Gazetteer> places;
};

// Each operation group registers its handlers in its own file.
void register_reference_handlers(HandlerTable &table);
void register_account_handlers(HandlerTable &table, const HandlerSettings &settings);
// get_lat_long from `places` (the compiled-in US gazetteer when null) and get_cme_list.
void register_finder_handlers(HandlerTable &table, std::shared_ptr<const Gazetteer> places);

// The table with every group's handlers.
HandlerTable default_handlers(const HandlerSettings &settings = {});

} // namespace cvn::service
