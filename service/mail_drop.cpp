/*
 * Delivers queued emails by writing each as a file into a Maildir. deliver_pending() reads the
 * outbox, write_file() has format_message() build the text, stores it under tmp and renames it
 * into new, and only then is the row marked sent. A failure between those steps leaves the row
 * queued, so a message may be written twice but is not marked sent without having been written.
 * File name and Message-ID both come from the row, so a repeat carries the same ones.
 */
#include "service/mail_drop.h"

#include <map>
#include <memory>

#include "service/request_log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace cvn::service {
namespace {

namespace fs = std::filesystem;

// Uses its own name tables because strftime would follow the process locale, while mail headers
// need the English names. Always UTC: 0 gives "Thu, 01 Jan 1970 00:00:00 +0000".
std::string rfc5322_date(UnixSeconds at) {
  const std::time_t t = static_cast<std::time_t>(at);
  std::tm tm{};
  gmtime_r(&t, &tm);
  static constexpr const char *kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char *kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char out[64];
  std::snprintf(out, sizeof out, "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[tm.tm_wday],
                tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                tm.tm_sec);
  return out;
}

// The domain of the sender's address, for Message-ID.
std::string domain_of(const std::string &from) {
  const auto at = from.rfind('@');
  if (at == std::string::npos) return "localhost";
  std::string d = from.substr(at + 1);
  if (auto end = d.find('>'); end != std::string::npos) d.resize(end);
  return d.empty() ? "localhost" : d;
}

// Header values are the service's own or checked addresses; CR and LF are dropped all
// the same so no value can start a header of its own.
std::string header_value(const std::string &v) {
  std::string out;
  for (char ch : v)
    if (ch != '\r' && ch != '\n') out += ch;
  return out;
}

// Drops each CR and puts one before every LF, so LF and CRLF input come out alike and no line gets
// two. The result always ends in CRLF, even for an empty text; a multipart boundary needs that to
// start on its own line.
std::string crlf_lines(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n') out += '\r';
    out += text[i];
  }
  if (!out.ends_with("\r\n")) out += "\r\n";
  return out;
}

void make_dir(const fs::path &dir) {
  // An existing directory is the normal case after the first delivery, so EEXIST is not an error.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot make " + dir.string() + ": " + std::strerror(errno));
}

// write() may take only part of the bytes or be interrupted by a signal, so the loop resumes from
// what was done.
void write_all(int fd, const std::string &bytes, const fs::path &file) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot write " + file.string());
    done += static_cast<std::size_t>(n);
  }
}

// Base64 in lines of 76 characters (RFC 2045), each ended by CRLF.
std::string base64_lines(const Bytes &bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // 57 bytes make 76 characters plus CRLF, 78 in all; the extra 80 leaves room for a last, shorter
  // line.
  out.reserve(bytes.size() / 57 * 78 + 80);
  std::size_t line = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    // Missing bytes count as zero bits, and '=' stands in for the digits they would fill: the
    // single byte 0x4D gives "TQ==".
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) |
                            (n > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                            (n > 2 ? std::uint32_t{bytes[i + 2]} : 0);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += n > 1 ? kDigits[(v >> 6) & 63] : '=';
    out += n > 2 ? kDigits[v & 63] : '=';
    // Groups add four and 76 is a multiple of four, so the count hits it exactly.
    if ((line += 4) == 76) {
      out += "\r\n";
      line = 0;
    }
  }
  // Skipped when the last line was full and already ended, which avoids a blank line.
  if (line > 0) out += "\r\n";
  return out;
}

// A file name as a header parameter may carry it: the service's names are plain already;
// anything else becomes '_'.
std::string safe_filename(const std::string &name) {
  std::string out;
  for (char ch : name)
    out += std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '_'
               ? ch
               : '_';
  return out.empty() ? std::string("attachment") : out;
}

} // namespace

std::string format_message(const QueuedEmail &e, const std::string &from) {
  std::string m;
  m += "Date: " + rfc5322_date(e.email.queued_at) + "\r\n";
  m += "From: " + header_value(from) + "\r\n";
  m += "To: " + header_value(e.email.to) + "\r\n";
  m += "Subject: " + header_value(e.email.subject) + "\r\n";
  // Built from the row's id and queue time, not from the clock or a random number, so a message
  // written again keeps its identity.
  m += "Message-ID: <outbox." + std::to_string(e.id) + "." + std::to_string(e.email.queued_at) +
       "@" + header_value(domain_of(from)) + ">\r\n";
  m += "MIME-Version: 1.0\r\n";
  if (!e.email.attachment) {
    m += "Content-Type: text/plain; charset=utf-8\r\n";
    m += "Content-Transfer-Encoding: 8bit\r\n";
    m += "\r\n";
    m += crlf_lines(e.email.body);
    return m;
  }
  // The boundary cannot occur in the parts: "=_" is in no base64 line, and the text part is
  // the service's own.
  const EmailAttachment &a = *e.email.attachment;
  const std::string boundary = "=_corvane_outbox_" + std::to_string(e.id);
  m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
  m += "\r\n";
  m += "--" + boundary + "\r\n";
  m += "Content-Type: text/plain; charset=utf-8\r\n";
  m += "Content-Transfer-Encoding: 8bit\r\n";
  m += "\r\n";
  m += crlf_lines(e.email.body);
  const std::string name = safe_filename(a.filename);
  m += "--" + boundary + "\r\n";
  m += "Content-Type: " + header_value(a.content_type) + "; name=\"" + name + "\"\r\n";
  m += "Content-Transfer-Encoding: base64\r\n";
  m += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
  m += "\r\n";
  m += base64_lines(a.bytes);
  // The trailing "--" marks the end of the last part.
  m += "--" + boundary + "--\r\n";
  return m;
}

// The same row always gets the same name: id 5 queued at 1700000000 gives
// 1700000000.outbox5.corvane. A retry thus replaces its earlier file in tmp or new instead of
// adding one.
std::string maildir_name(const QueuedEmail &e) {
  return std::to_string(e.email.queued_at) + ".outbox" + std::to_string(e.id) + ".corvane";
}

namespace {

// The lock of a Maildir, by its path as given; kept for the life of the process.
std::mutex &delivery_lock(const fs::path &dir) {
  static std::mutex registry_mutex;
  static std::map<fs::path, std::unique_ptr<std::mutex>> locks;
  std::lock_guard guard(registry_mutex);
  auto &lock = locks[fs::absolute(dir).lexically_normal()];
  if (!lock) lock = std::make_unique<std::mutex>();
  return *lock;
}

} // namespace

// The lock is looked up by dir_, as the parameter has been moved from by then. Members are
// initialised in declaration order, so dir_ must stay declared before mutex_.
MailDrop::MailDrop(fs::path dir, std::string from, Log log)
    : dir_(std::move(dir)), from_(std::move(from)), log_(std::move(log)),
      mutex_(delivery_lock(dir_)) {
  if (!log_) log_ = [](const std::string &line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

void MailDrop::write_file(const QueuedEmail &e) {
  std::error_code ec;
  // The error is not looked at here: if the directory could not be made, make_dir() fails on the
  // first subdirectory and throws.
  fs::create_directories(dir_, ec);
  for (const char *sub : {"tmp", "new", "cur"})
    make_dir(dir_ / sub);
  const std::string name = maildir_name(e);
  const fs::path tmp = dir_ / "tmp" / name;
  // O_TRUNC clears what an interrupted earlier attempt may have left under this name.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot open " + tmp.string());
  try {
    write_all(fd, format_message(e, from_), tmp);
    // The contents must reach the disk before the rename, or a crash could leave an empty or
    // partial message in new.
    if (::fsync(fd) != 0) throw std::runtime_error("cannot flush " + tmp.string());
  } catch (...) {
    ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
  ::close(fd);
  // A rename within one file system is atomic, so a mail reader watching new sees the whole
  // message or none.
  if (std::rename(tmp.c_str(), (dir_ / "new" / name).c_str()) != 0) {
    ::unlink(tmp.c_str());
    throw std::runtime_error("cannot move " + name + " into new");
  }
}

// The lock covers reading the queue as well as writing, so a second caller in this process sees
// the first one's marks and does not deliver the same rows again. Returns how many messages were
// written and marked.
int MailDrop::deliver_pending(Storage &storage, UnixSeconds now) {
  std::lock_guard lock(mutex_);
  const auto pending = storage.read([](UnitOfWork &uow) { return uow.outbox().pending(); });
  int written = 0;
  for (const QueuedEmail &e : pending) {
    try {
      write_file(e);
    } catch (const std::exception &error) {
      // One message that cannot be written does not hold up the rest; it is tried again on the
      // next call. Errors from the storage are not caught here and end the pass.
      log_("mail: message " + std::to_string(e.id) + " stays queued: " + error.what());
      continue;
    }
    // Another process on the same database may have written it first; either way it is
    // in a Maildir now.
    storage.transaction([&](UnitOfWork &uow) { uow.outbox().mark_sent(e.id, now); });
    log_("mail: message " + std::to_string(e.id) + " to " + escape_for_log(e.email.to) +
         " written to the Maildir");
    ++written;
  }
  return written;
}

} // namespace cvn::service
