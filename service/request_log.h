// The service log: one line per request, written to stderr unless a sink is given.
#pragma once

#include "service/gateway.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cvn::service {

using LogSink = std::function<void(const std::string &line)>;

// What one request line says. Only the path is client text, and it is escaped.
struct RequestEntry {
  std::string method;
  std::string path; // without the query string
  int status = 0;
  double duration_ms = -1; // negative when unknown
  std::vector<CallRecord> calls;
};

// Serialises lines from the server's worker threads into one sink.
class ServiceLog {
public:
  explicit ServiceLog(LogSink sink = {});

  void request(const RequestEntry &entry);
  // A connection closed by the server for a deadline, a cap or bad framing.
  void connection(std::string_view client_address, std::string_view reason);
  void info(std::string_view text);

private:
  void write(const std::string &line);

  LogSink sink_;
  std::mutex mutex_;
};

// "POST /amfphp/Amfphp/index.php op=get_eula status=200 result=ok dur_ms=0.42"
std::string format_request_line(const RequestEntry &entry);

// "connection dropped client=127.0.0.2 reason=request_deadline". The reason is the
// server's own word; nothing the client sent goes in the line.
std::string format_connection_line(std::string_view client_address, std::string_view reason);

// Printable ASCII kept, everything else (and spaces) as \xNN, cut at `max` bytes, so
// a client cannot forge log lines or fields.
std::string escape_for_log(std::string_view text, std::size_t max = 200);

} // namespace cvn::service
