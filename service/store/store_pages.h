// The store stand-in for the desktop build's billing layer: the products it sells (the
// letters of the catalogue that have a store product id) and a purchase endpoint that
// records a purchase for a signed-in device and answers it signed (net/protocol/
// store_receipt.h has the format and the check).
#pragma once

#include "service/handlers.h"
#include "service/store/store_key.h"
#include "service/website/web_message.h"

#include <memory>
#include <string>
#include <string_view>

namespace cvn::service {

inline constexpr std::string_view kStoreProductsPath = "/store/products/";
inline constexpr std::string_view kStorePurchasePath = "/store/purchase/";

// The purchase text the store signs: compact JSON, ASCII only (store_receipt.h).
std::string purchase_text(const Purchase &purchase);

// Thread-safe.
class StorePages {
public:
  // Uses the clock and session idle time of `settings`, as the gateway's calls do.
  StorePages(Storage &storage, std::shared_ptr<const StoreKey> key,
             const HandlerSettings &settings);

  // GET: {"products":[{"product_id":"letterangina3","title":"Angina"},...]}, by website id.
  WebResponse products(const WebRequest &request) const;

  // POST {"user_id":42,"device_id":"...","product_id":"sleepapnea2"}: the device must hold a
  // live session of the user (the session rule of every user_id call, which this renews).
  // 200 with {"purchase":...,"signature":...}; else {"error":...} with 400 bad_request (not
  // such an object), 401 not_signed_in (the same for every user, device and session that
  // does not match) or 404 unknown_product.
  WebResponse purchase(const WebRequest &request) const;

private:
  Storage &storage_;
  std::shared_ptr<const StoreKey> key_;
  SessionPolicy sessions_;
};

} // namespace cvn::service
