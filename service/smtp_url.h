// Where the SMTP relay sends mail: a parsed smtp:// or smtps:// URL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cvn::service {

inline constexpr const char *kSmtpUrlEnv = "CORVANE_SMTP_URL";

// smtp://[user[:password]@]host[:port][?starttls=required]   (port 25 by default)
// smtps://[user[:password]@]host[:port]                       (implicit TLS, port 465)
// The user and password may be percent-encoded; host may be an [IPv6] literal.
struct SmtpServer {
  bool implicit_tls = false;     // smtps: TLS from the first byte
  bool require_starttls = false; // smtp with ?starttls=required: refuse to send in the clear
  std::string host;              // as written, brackets included for IPv6
  int port = 25;
  std::string user; // empty: no authentication
  std::string password;

  // The URL for libcurl: scheme, host and port, without the credentials.
  std::string transfer_url() const;
  // The URL for a log line: the credentials' password as "***".
  std::string describe() const;
};

// The server a URL names, or nothing with `error` set to why not (the error never
// holds the password).
std::optional<SmtpServer> parse_smtp_url(std::string_view url, std::string &error);

// The relay's URL: the --smtp flag when given, else the environment variable when set
// and not empty, else none (mail then only goes to the Maildir).
std::optional<std::string> resolve_smtp_url(const std::optional<std::string> &flag,
                                            const char *env_value);

} // namespace cvn::service
