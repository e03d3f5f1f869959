/*
 * Finds the route for a request and turns the raw HTTP request into the form a page handler takes.
 * dispatch splits the target, looks up the path and either calls route, redirects to the path with
 * a slash, or answers 404; it then puts the common headers on whatever came back. route checks in
 * a fixed order: method, throttle, content type, body, query. The first check that fails decides
 * the answer, and the handler runs only when all have passed.
 */
#include "service/website/web_routes.h"

#include "service/header_text.h"
#include "service/website/form_encoding.h"
#include "service/website/html.h"

#include <cctype>
#include <stdexcept>

namespace cvn::service {
namespace {

// `type` (application/x-www-form-urlencoded, application/json), in any case, with no charset
// or UTF-8.
bool is_content_type(std::string_view value, std::string_view type) {
  const std::size_t semicolon = value.find(';');
  if (!iequals(trim_blanks(value.substr(0, semicolon)), type)) return false;
  // Parameters other than charset are ignored, and so is a missing charset: "application/json;
  // charset="UTF-8"" passes, while "charset=latin1" does not.
  std::string_view params = semicolon == std::string_view::npos ? "" : value.substr(semicolon + 1);
  while (!params.empty()) {
    const std::size_t next = params.find(';');
    const std::string_view param = trim_blanks(params.substr(0, next));
    params = next == std::string_view::npos ? "" : params.substr(next + 1);
    const std::size_t eq = param.find('=');
    if (eq == std::string_view::npos || !iequals(trim_blanks(param.substr(0, eq)), "charset"))
      continue;
    std::string_view charset = trim_blanks(param.substr(eq + 1));
    if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"')
      charset = charset.substr(1, charset.size() - 2);
    if (!iequals(charset, "utf-8")) return false;
  }
  return true;
}

WebResponse method_not_allowed(const WebRoute &page) {
  WebResponse r = message_page(405, "Not available", "This page cannot be used that way.");
  // Built from the handlers the route has. HEAD goes with GET because route sends both to the same
  // handler.
  r.set_header("Allow", !page.post ? "GET, HEAD" : !page.get ? "POST" : "GET, HEAD, POST");
  return r;
}

WebResponse unreadable_request() {
  return message_page(400, "Something went wrong",
                      "The page could not read what your browser sent. Go back and try again.");
}

} // namespace

void WebRoutes::add(std::string path, WebRoute route) {
  // dispatch looks up only what stands before the "?", so a path containing one could never match.
  if (!path.starts_with('/') || path.find_first_of("?#") != std::string::npos)
    throw std::logic_error("a website path starts with / and holds no query: " + path);
  // The path is copied into the table, not moved, because the message below still needs it.
  if (!routes_.emplace(path, std::move(route)).second)
    throw std::logic_error("website path added twice: " + path);
}

// The match is exact: a path that only lacks its final slash gives 0, as an unknown one does.
std::size_t WebRoutes::body_limit(std::string_view path) const {
  const auto it = routes_.find(path);
  return it == routes_.end() ? 0 : it->second.max_body_bytes;
}

// Follows the first two branches of dispatch, so it is also true for a path that only gets a
// redirect.
bool WebRoutes::serves(std::string_view path) const {
  if (routes_.find(path) != routes_.end()) return true;
  return routes_.find(std::string(path) + "/") != routes_.end();
}

WebResponse WebRoutes::dispatch(const IncomingWebRequest &request) const {
  const std::string_view target = request.target;
  const std::size_t question = target.find('?');
  const std::string_view path = target.substr(0, question);
  const std::string_view query =
      question == std::string_view::npos ? std::string_view{} : target.substr(question + 1);

  WebResponse response;
  // Kept outside the branches so that the no-store header below also reaches an account page's
  // error and redirect answers.
  bool account_page = false;
  if (auto it = routes_.find(path); it != routes_.end()) {
    account_page = it->second.account_page;
    try {
      response = route(request, path, query, it->second);
    } catch (...) { // nothing of it is shown: it may quote what the client sent
      response = message_page(500, "Something went wrong",
                              "The service could not answer just now. Please try again later.");
    }
  } else if (auto slashed = routes_.find(std::string(path) + "/"); slashed != routes_.end()) {
    account_page = slashed->second.account_page;
    const bool safe = request.method == "GET" || request.method == "HEAD";
    // Clients may turn a POST into a GET on 301, whereas 308 makes them repeat the same method and
    // body, so a form sent to the path without its slash is not lost.
    response = message_page(safe ? 301 : 308, "Moved", "This page is at " + slashed->first + ".");
    std::string location = slashed->first;
    // The query is carried over undecoded: "/a?b=1" goes to "/a/?b=1".
    if (question != std::string_view::npos) location += "?" + std::string(query);
    response.set_header("Location", std::move(location));
  } else {
    response = message_page(404, "Page not found", "There is no page at this address.");
  }
  // Set after the handler has run, and set_header replaces, so a page cannot keep a different
  // value of its own for these headers.
  response.set_header("Content-Security-Policy", std::string(kContentSecurityPolicy));
  response.set_header("X-Content-Type-Options", "nosniff");
  response.set_header("Referrer-Policy", "no-referrer");
  if (account_page) response.set_header("Cache-Control", "no-store");
  return response;
}

WebResponse WebRoutes::route(const IncomingWebRequest &request, std::string_view path,
                             std::string_view query, const WebRoute &page) const {
  WebRequest r;
  // Stays null for a method other than these three and for one the route has no handler for; both
  // end in the 405 below.
  const WebHandler *handler = nullptr;
  if (request.method == "GET" || request.method == "HEAD") {
    r.method = WebMethod::Get;
    handler = page.get ? &page.get : nullptr;
  } else if (request.method == "POST") {
    r.method = WebMethod::Post;
    handler = page.post ? &page.post : nullptr;
  }
  if (!handler) return method_not_allowed(page);

  if (r.method == WebMethod::Post) {
    // Asked before the content type and body are examined, so posts that would be refused as
    // unreadable pass through the throttle too.
    if (page.post_throttle && !page.post_throttle->admit(request.client_address)) {
      WebResponse busy = message_page(
          429, "Too many tries",
          "This page has been sent too often from your network. Wait a few minutes, then try "
          "again.");
      busy.set_header("Retry-After",
                      std::to_string(page.post_throttle->retry_after(request.client_address)));
      return busy;
    }
    // For JSON and PNG routes the body goes to the handler as sent and r.form stays empty;
    // checking its content is left to the handler.
    if (page.json_post) {
      if (!is_content_type(request.content_type, "application/json"))
        return message_page(415, "Something went wrong", "This address takes JSON only.");
      r.body = request.body;
    } else if (page.png_post) {
      if (!is_content_type(request.content_type, "image/png"))
        return message_page(415, "Something went wrong", "This address takes PNG images only.");
      r.body = request.body;
    } else {
      if (!is_content_type(request.content_type, "application/x-www-form-urlencoded"))
        return message_page(415, "Something went wrong",
                            "The page could not read what your browser sent: it was not a form.");
      auto form = decode_form(request.body);
      if (!form) return unreadable_request();
      r.form = std::move(*form);
    }
  }
  // Applies to POST as well: a malformed query refuses the request even when its body was fine.
  // With raw_query nothing is decoded and r.query stays empty.
  if (page.raw_query) {
    r.raw_query = std::string(query);
  } else {
    auto fields = decode_form(query);
    if (!fields) return unreadable_request();
    r.query = std::move(*fields);
  }
  r.path = std::string(path);
  r.client_address = request.client_address;
  r.cookies = request.cookies;
  // An exception from the handler is caught in dispatch and becomes the 500 page.
  return (*handler)(r);
}

} // namespace cvn::service
