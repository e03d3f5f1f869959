// The signed query of an image script: which fields it must carry, how each is read, and
// the request hash over the user's identity that proves the app made it.
#pragma once

#include "service/storage/images.h"

#include <string>
#include <string_view>
#include <variant>

namespace cvn::service {

// What one pair of scripts (store and fetch) expects.
struct ImageEndpoint {
  std::string_view app_type; // the client type the app sends and signs for these scripts
  bool paged;                // form pages: page_num 1 to 5; the signature has none
};
inline constexpr ImageEndpoint kSignatureImages{"cvn-android", false};
inline constexpr ImageEndpoint kFormPageImages{"cvn-iphone", true};
inline constexpr int kFormPages = 5;

// A query that passed every check here; the password is still to be checked.
struct ImageQuery {
  UserId user_id = 0;
  std::string username;
  std::string password;
  // The name the image is kept under, made here and never taken from the request:
  // "signature", or "page-1" to "page-5".
  std::string image_name;
};

// Why a request is refused, in words that quote nothing it sent.
struct ImageRefusal {
  int status; // 400 for a query that cannot be read, 403 for a hash that does not match
  std::string_view reason;
};

// Reads `raw_query` (decode_image_query) and checks it: format "png"; filename present (it is
// not used: the service names what it keeps); user_id a positive whole number in plain digits;
// username, password, device_id and hash present; app_type the endpoint's; page_num "1" to
// "5" for form pages (ignored for the signature); then the hash, compared in constant time,
// over "user_id:" id "username:" name "password:" password "device_id:" id "app_type:" type.
std::variant<ImageQuery, ImageRefusal> read_image_query(std::string_view raw_query,
                                                        const ImageEndpoint &endpoint,
                                                        std::string_view signing_constant);

// The text the image request hash signs, as the app builds it.
std::string image_hash_text(std::string_view user_id, std::string_view username,
                            std::string_view password, std::string_view device_id,
                            std::string_view app_type);

} // namespace cvn::service
