/*
 * Turns an SMTP URL into an SmtpServer, and an SmtpServer back into text for libcurl or for a log
 * line. parse_smtp_url cuts the URL down in a fixed order: scheme, query, one trailing slash, user
 * part, then host and port, each step working on what the earlier ones left. A failed check ends
 * the parse with a fixed error text, so no piece of the URL is ever copied into it.
 */
#include "service/smtp_url.h"

#include <charconv>

namespace cvn::service {
namespace {

// Gives -1 for anything but a hex digit; percent_decode refuses the escape on it, and valid_host
// uses it to check bracketed hosts.
int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Percent-decoding of the user part; false for a broken escape or a control byte, which
// no SMTP login holds and which would end a command line.
bool percent_decode(std::string_view in, std::string &out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    char ch = in[i];
    if (ch == '%') {
      if (i + 2 >= in.size()) return false;
      const int hi = hex_digit(in[i + 1]), lo = hex_digit(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      // For %41 this is 4 * 16 + 1 = 65, an 'A'; the loop's own increment then steps past the last
      // digit.
      ch = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // Tested after decoding, so %0D is refused just like a raw carriage return. Without the cast,
    // bytes from 0x80 up would be negative where char is signed and count as control bytes.
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
    out += ch;
  }
  return true;
}

bool host_char(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
         ch == '.' || ch == '-' || ch == '_';
}

bool valid_host(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // Needs at least one character between the brackets. Only the characters are checked, not
    // whether they form an address.
    if (host.size() < 3 || host.back() != ']') return false;
    for (char ch : host.substr(1, host.size() - 2))
      if (hex_digit(ch) < 0 && ch != ':' && ch != '.') return false;
    return true;
  }
  for (char ch : host)
    if (!host_char(ch)) return false;
  return true;
}

} // namespace

std::string SmtpServer::transfer_url() const {
  return std::string(implicit_tls ? "smtps://" : "smtp://") + host + ":" + std::to_string(port);
}

std::string SmtpServer::describe() const {
  std::string out = implicit_tls ? "smtps://" : "smtp://";
  if (!user.empty()) out += user + (password.empty() ? "" : ":***") + "@";
  out += host + ":" + std::to_string(port);
  if (require_starttls) out += "?starttls=required";
  return out;
}

std::optional<SmtpServer> parse_smtp_url(std::string_view url, std::string &error) {
  SmtpServer s;
  std::string_view rest;
  if (url.starts_with("smtp://")) {
    rest = url.substr(7);
  } else if (url.starts_with("smtps://")) {
    s.implicit_tls = true;
    s.port = 465;
    rest = url.substr(8);
  } else {
    error = "an SMTP URL starts with smtp:// or smtps://";
    return std::nullopt;
  }

  std::string_view query;
  // The first '?' ends the address before the user part is looked for, so a password must write
  // its own as %3F.
  if (const auto q = rest.find('?'); q != std::string_view::npos) {
    query = rest.substr(q + 1);
    rest = rest.substr(0, q);
  }
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.find_first_of("/#") != std::string_view::npos) {
    error = "an SMTP URL has no path";
    return std::nullopt;
  }

  // The user part ends at the last '@', so a password may hold one unencoded.
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
    const std::string_view userinfo = rest.substr(0, at);
    rest = rest.substr(at + 1);
    // The first colon splits, before any decoding: ann:a:b gives the password a:b, and a user name
    // can hold a colon as %3A.
    const auto colon = userinfo.find(':');
    if (!percent_decode(userinfo.substr(0, colon), s.user) || s.user.empty() ||
        (colon != std::string_view::npos &&
         !percent_decode(userinfo.substr(colon + 1), s.password))) {
      error = "the SMTP URL's user part is malformed";
      return std::nullopt;
    }
  }

  std::string_view host = rest, port;
  const auto close = rest.rfind(']');
  const auto colon = rest.rfind(':');
  // A colon inside the brackets belongs to the address: in [::1]:2525 the last colon is at 5, past
  // the bracket at 4, so the host is [::1].
  if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
  }
  if (!valid_host(host)) {
    error = "the SMTP URL needs a host name or address";
    return std::nullopt;
  }
  s.host = std::string(host);
  if (!port.empty() || colon != std::string_view::npos) {
    int n = 0;
    // from_chars stops at the first character that is no digit, so 25x is caught by comparing the
    // end pointer.
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
    if (ec != std::errc() || end != port.data() + port.size() || n < 1 || n > 65535) {
      error = "the SMTP URL's port must be 1 to 65535";
      return std::nullopt;
    }
    s.port = n;
  }

  if (!query.empty()) {
    if (query != "starttls=required" || s.implicit_tls) {
      error = "the only SMTP URL option is ?starttls=required, on smtp://";
      return std::nullopt;
    }
    s.require_starttls = true;
  }
  return s;
}

std::optional<std::string> resolve_smtp_url(const std::optional<std::string> &flag,
                                            const char *env_value) {
  // A flag given as an empty string still wins over the environment.
  if (flag) return flag;
  if (env_value && *env_value) return std::string(env_value);
  return std::nullopt;
}

} // namespace cvn::service
