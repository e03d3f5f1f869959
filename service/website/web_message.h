// The website's side of HTTP: a request as the server hands it over, the same request
// once its query and form are read, and the response a page makes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cvn::service {

// Decoded name/value pairs of a query string or a form body, in the order sent; names
// are unique.
class FormFields {
public:
  FormFields() = default;
  explicit FormFields(std::vector<std::pair<std::string, std::string>> fields)
      : fields_(std::move(fields)) {}

  // The value of `name`, or nothing when the field was not sent.
  std::optional<std::string_view> find(std::string_view name) const;
  // The value of `name`, empty when the field was not sent.
  std::string value(std::string_view name) const { return std::string(find(name).value_or("")); }
  std::size_t size() const { return fields_.size(); }

private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

// What the HTTPS server hands over: the request as it came, its body whole.
struct IncomingWebRequest {
  std::string method; // "GET", "HEAD", "POST", or whatever the client sent
  std::string target; // path and query, as sent
  std::string content_type;
  std::string body;
  std::string client_address;
  // The Cookie header as sent (several fields joined with "; "); empty without one.
  std::string cookies;
};

enum class WebMethod { Get, Post }; // HEAD is answered as GET, without the body

// A request a page handler gets: routed, its query and form read.
struct WebRequest {
  WebMethod method = WebMethod::Get;
  std::string path;      // the page's own path
  FormFields query;      // from the query string
  FormFields form;       // from an application/x-www-form-urlencoded body (POST only)
  std::string body;      // a json_post or png_post route's POST body, as sent
  std::string raw_query; // a raw_query route's query string, as sent
  std::string client_address;
  std::string cookies; // the Cookie header, as sent

  // The value of the cookie `name`, without quotes around it. Nothing when the browser sent
  // no such cookie, or sent it more than once (a cookie of another path, or one planted by a
  // neighbouring host, would make it ambiguous).
  std::optional<std::string_view> cookie(std::string_view name) const;
};

struct WebResponse {
  int status = 200;
  std::string content_type = "text/html; charset=utf-8";
  std::string body;
  // Fields beyond Content-Type and Content-Length, in order. Values are the service's
  // own words; the server drops any that hold a line break.
  std::vector<std::pair<std::string, std::string>> headers;

  // The value of a field set here, or nothing.
  std::optional<std::string_view> header(std::string_view name) const;
  void set_header(std::string name, std::string value);
  // Another field of this name, after any already set (Set-Cookie may come more than once).
  void add_header(std::string name, std::string value);
};

} // namespace cvn::service
