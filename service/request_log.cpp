/*
 * Builds log lines and writes them one at a time. request() and connection() format their values
 * first, passing client text such as the path through escape_for_log(), while info() takes its
 * text as given. All three end in write(), which adds the UTC time and holds the mutex shared by
 * the worker threads while the line goes out.
 */
#include "service/request_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace cvn::service {
namespace {

std::string utc_timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  // gmtime_r fills the local tm, so threads stamping lines at once share no buffer.
  gmtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

} // namespace

std::string escape_for_log(std::string_view text, std::size_t max) {
  std::string out;
  for (unsigned char c : text) {
    // The limit is tested before each byte, so a four-character escape is not split: at max 16, 15
    // letters and a space become 19 characters, and "..." follows if more text remains.
    if (out.size() >= max) {
      out += "...";
      break;
    }
    if (c > 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out.empty() ? "-" : out;
}

std::string format_request_line(const RequestEntry &e) {
  std::string ops, results, notes;
  for (const CallRecord &c : e.calls) {
    // Both lists gain their comma together, so the second result belongs to the second operation.
    if (!ops.empty()) ops += ',', results += ',';
    ops += c.operation;
    results += c.outcome;
    if (!c.note.empty()) notes += " error=\"" + escape_for_log(c.note) + "\"";
  }
  std::string line = escape_for_log(e.method, 16) + " " + escape_for_log(e.path);
  line += " op=" + (ops.empty() ? std::string("-") : ops);
  line += " status=" + std::to_string(e.status);
  line += " result=" + (results.empty() ? std::string("-") : results);
  if (e.duration_ms >= 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, " dur_ms=%.2f", e.duration_ms);
    line += buf;
  } else {
    line += " dur_ms=-";
  }
  return line + notes;
}

std::string format_connection_line(std::string_view client_address, std::string_view reason) {
  return "connection dropped client=" + escape_for_log(client_address, 64) +
         " reason=" + escape_for_log(reason, 64);
}

ServiceLog::ServiceLog(LogSink sink) : sink_(std::move(sink)) {}

void ServiceLog::request(const RequestEntry &entry) {
  write(format_request_line(entry));
}

void ServiceLog::connection(std::string_view client_address, std::string_view reason) {
  write(format_connection_line(client_address, reason));
}

void ServiceLog::info(std::string_view text) {
  write(std::string(text));
}

void ServiceLog::write(const std::string &line) {
  std::string stamped = utc_timestamp() + " " + line;
  std::lock_guard lock(mutex_);
  // The sink runs with the mutex held, so it must not log through this same object, which would
  // lock it twice.
  if (sink_) {
    sink_(stamped);
  } else {
    stamped += '\n';
    std::fwrite(stamped.data(), 1, stamped.size(), stderr);
    std::fflush(stderr);
  }
}

} // namespace cvn::service
