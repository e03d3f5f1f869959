// The website the app opens in the system browser, on the service's own HTTPS host: the
// terms, the privacy policy, the account page, the reset-password page, the access page for
// examiners and motor carriers and the dashboard's banner, each on its route; the app's
// four image scripts; and the store stand-in's two endpoints for the desktop build's
// billing layer.
#pragma once

#include "service/gateway.h"
#include "service/handlers.h"
#include "service/images/image_scripts.h"
#include "service/storage.h"
#include "service/store/store_key.h"
#include "service/website/client_throttle.h"
#include "service/website/web_routes.h"

#include <string_view>

namespace cvn::service {

struct WebsiteSettings {
  // The clock, password cost, Maildir, sender and mail log: the same ones the account
  // handlers get, so an account behaves the same from the app and from its pages.
  HandlerSettings accounts;
  // Form posts per client address, over every page that takes them but the access page.
  ThrottleLimits form_posts;
  // Wrong access codes per client address on the access page.
  ThrottleLimits access_codes{10, 15 * 60};
  // The store stand-in's signing key; without one there is no /store/ (store_pages.h).
  std::shared_ptr<const StoreKey> store_key{};
  // The image scripts' request hashes use the gateway's signing constant.
  std::string signing_constant{kDefaultSigningConstant};
  ImageScriptSettings images{};
};

// Thread-safe: the server calls handle() from many workers at once.
class Website {
public:
  // Throws std::invalid_argument for a password cost below the minimum.
  Website(Storage &storage, const WebsiteSettings &settings);

  // Whether a request for `path` (no query) is the website's to answer.
  bool serves(std::string_view path) const { return routes_.serves(path); }
  // The body limit of the page at `path`: its own, or `fallback`.
  std::size_t body_limit(std::string_view path, std::size_t fallback) const {
    const std::size_t own = routes_.body_limit(path);
    return own ? own : fallback;
  }
  WebResponse handle(const IncomingWebRequest &request) const { return routes_.dispatch(request); }

private:
  WebRoutes routes_;
};

} // namespace cvn::service
