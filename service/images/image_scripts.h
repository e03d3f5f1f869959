// The website's four image scripts, through which the app stores and fetches the driver's
// signature and the photos of the five form pages:
//   POST /scripts/store-signature.php   GET /scripts/get-signature.php   ("cvn-android")
//   POST /scripts/store-form.php        GET /scripts/get-form.php        ("cvn-iphone")
// Each request is signed (image_request.h) and carries the user name and password typed at
// login, checked as a login checks them: wrong passwords count towards the account's lock.
#pragma once

#include "service/account_context.h"
#include "service/images/image_request.h"
#include "service/images/png_check.h"
#include "service/storage.h"
#include "service/website/web_routes.h"

#include <memory>
#include <string>
#include <string_view>

namespace cvn::service {

inline constexpr std::string_view kStoreSignaturePath = "/scripts/store-signature.php";
inline constexpr std::string_view kGetSignaturePath = "/scripts/get-signature.php";
inline constexpr std::string_view kStoreFormPath = "/scripts/store-form.php";
inline constexpr std::string_view kGetFormPath = "/scripts/get-form.php";

struct ImageScriptSettings {
  // The largest PNG a store request may carry: a 1150-pixel-wide photo of a page fits with
  // room to spare. The server stops reading a body as soon as it passes this (413).
  std::size_t max_body_bytes = 10u << 20;
  PngLimits png;
};

// Replies, all text/plain but a fetched image:
//   200 stored, or the image (image/png);  400 a query that cannot be read, a missing
//   parameter, a wrong app_type or page_num;  403 a hash that does not match, a user name
//   and password that are refused (also a locked account or an expired password), or a
//   user_id that is not that account's;  404 no such image stored;  413 a body past the
//   limit;  415 a store whose content type is not image/png;  422 a body that is not a
//   valid PNG within PngLimits.
// Every reply carries Cache-Control: no-store. Thread-safe.
class ImageScripts {
public:
  // Throws std::invalid_argument for settings out of range, as the account handlers do.
  ImageScripts(Storage &storage, const HandlerSettings &accounts, std::string signing_constant,
               ImageScriptSettings settings);

  // Checks the PNG (decoded once, whole) only for a request with the account's password, and
  // keeps it in the same unit of work that records the sign-in: either both or neither.
  WebResponse store(const WebRequest &request, const ImageEndpoint &endpoint) const;
  WebResponse fetch(const WebRequest &request, const ImageEndpoint &endpoint) const;

private:
  Storage &storage_;
  AccountContext accounts_;
  std::string signing_constant_;
  ImageScriptSettings settings_;
};

// The four routes, on `routes`.
void add_image_routes(WebRoutes &routes, std::shared_ptr<const ImageScripts> scripts,
                      const ImageScriptSettings &settings);

} // namespace cvn::service
