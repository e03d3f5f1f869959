// The website's route table: exact paths to page handlers, and the rules every page shares
// (methods, the trailing slash, reading the query and the form, the security headers).
#pragma once

#include "service/website/client_throttle.h"
#include "service/website/web_message.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace cvn::service {

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; form-action 'self'; "
    "frame-ancestors 'none'; base-uri 'none'";

// A handler makes the page for one request. It may throw: the client then gets a plain
// 500, and nothing of the exception is shown or logged, as its text could hold form data.
using WebHandler = std::function<WebResponse(const WebRequest &)>;

// One page: what it answers to GET (and HEAD) and to a form POST; a missing handler
// answers 405.
struct WebRoute {
  WebHandler get;
  WebHandler post;
  // A page of an account: no response of it may be kept by a cache (Cache-Control: no-store).
  bool account_page = false;
  // Counts each POST of a client; past its limit the client gets 429. May be shared by
  // several pages.
  std::shared_ptr<ClientThrottle> post_throttle;
  // An endpoint for programs, not a form: its POST takes application/json (charset absent
  // or UTF-8), handed over unread as WebRequest::body.
  bool json_post = false;
  // An image endpoint: its POST takes image/png, handed over unread as WebRequest::body.
  bool png_post = false;
  // An endpoint for programs that reads its own query: WebRequest::raw_query holds it as
  // sent, and WebRequest::query stays empty.
  bool raw_query = false;
  // The largest body a request of this route may carry; 0: the server's limit for pages.
  std::size_t max_body_bytes = 0;
};

class WebRoutes {
public:
  // Adds the page at `path` (exact; "/privacy-policy/", "/"). Throws std::logic_error for a
  // path that does not start with "/", holds a query, or is added twice.
  void add(std::string path, WebRoute route);

  // True for the path of a page, or of a page whose path ends in "/" without that slash
  // (which redirects): what the server hands to the website.
  bool serves(std::string_view path) const;

  // The body limit of the route at `path` (exact), or 0 when it keeps the server's.
  std::size_t body_limit(std::string_view path) const;

  // The response to one request. Never throws for anything the client sent. Every
  // response carries the security headers (Content-Security-Policy, nosniff, no-referrer).
  //  - an unknown path: 404; a page's path without its final slash: 301 (308 for a
  //    method other than GET and HEAD, which must be sent again as it was) to the path
  //    with the slash, the query kept;
  //  - GET, HEAD and POST as the page has handlers; any other method, or one with no
  //    handler: 405 with Allow;
  //  - a POST past the page's throttle: 429 with Retry-After;
  //  - a POST whose content type is not application/x-www-form-urlencoded (application/json
  //    for a json_post route, image/png for a png_post one): 415;
  //  - a query or form that decode_form refuses: 400 (a raw_query route reads its own).
  WebResponse dispatch(const IncomingWebRequest &request) const;

private:
  WebResponse route(const IncomingWebRequest &request, std::string_view path,
                    std::string_view query, const WebRoute &page) const;

  std::map<std::string, WebRoute, std::less<>> routes_;
};

} // namespace cvn::service
