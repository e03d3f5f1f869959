/*
 * Answers the store's two requests in JSON: the list of letters on sale, and a purchase for a
 * signed-in device. A purchase passes the input checks, then one transaction that tests the
 * session, then the product, and records the order. The answer is signed after that, outside the
 * transaction.
 */
#include "service/store/store_pages.h"

#include "service/json_reader.h"

#include "net/protocol/signing.h"

#include <openssl/rand.h>

#include <cmath>
#include <stdexcept>

namespace cvn::service {
namespace {

WebResponse json_response(int status, std::string body) {
  WebResponse r;
  r.status = status;
  r.content_type = "application/json";
  r.body = std::move(body);
  return r;
}

WebResponse error(int status, std::string_view code) {
  return json_response(status, "{\"error\":" + protocol::json_string(code) + "}");
}

// "CVN." and 128 bits from OpenSSL's CSPRNG in hex: an order id no one can guess or repeat.
std::string new_order_id() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id = "CVN.";
  for (const unsigned char b : bytes) {
    // High four bits first: the byte 0x3f becomes "3f". The whole id has 4 + 32 = 36 characters.
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id;
}

// A positive whole JSON number that a double holds exactly.
std::optional<UserId> whole_number(const json::Value *v) {
  const double *d = v ? v->get<double>() : nullptr;
  // 9.0e15 lies just under 2^53 (9007199254740992), up to which a double holds each whole number.
  // 42 passes; 0, 42.5 and 9.1e15 do not.
  if (!d || *d < 1 || *d > 9.0e15 || std::trunc(*d) != *d) return std::nullopt;
  return static_cast<UserId>(*d);
}

// The result points into the parsed value, which must outlive it. The limit counts bytes, not
// characters, and a string of exactly `max_bytes` passes.
const std::string *text(const json::Value *v, std::size_t max_bytes) {
  const std::string *s = v ? v->get<std::string>() : nullptr;
  return s && !s->empty() && s->size() <= max_bytes ? s : nullptr;
}

} // namespace

std::string purchase_text(const Purchase &p) {
  return "{\"order_id\":" + protocol::json_string(p.order_id) +
         ",\"user_id\":" + std::to_string(p.user_id) +
         ",\"product_id\":" + protocol::json_string(p.product_id) +
         ",\"purchased_at\":" + std::to_string(p.purchased_at) + ",\"state\":\"purchased\"}";
}

StorePages::StorePages(Storage &storage, std::shared_ptr<const StoreKey> key,
                       const HandlerSettings &settings)
    : storage_(storage),
      key_(std::move(key)), sessions_{settings.clock, settings.session_idle_seconds} {}

WebResponse StorePages::products(const WebRequest &) const {
  const auto letters = storage_.read([](UnitOfWork &uow) { return uow.letters().sold_in_store(); });
  std::string body = "{\"products\":[";
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (i) body += ',';
    body += "{\"product_id\":" + protocol::json_string(letters[i].store_product_id) +
            ",\"title\":" + protocol::json_string(letters[i].title) + "}";
  }
  body += "]}";
  return json_response(200, std::move(body));
}

WebResponse StorePages::purchase(const WebRequest &request) const {
  const auto parsed = json::parse(request.body, 2);
  if (!parsed || !parsed->get<json::Members>()) return error(400, "bad_request");
  const auto user = whole_number(parsed->member("user_id"));
  const std::string *device = text(parsed->member("device_id"), 200);
  const std::string *product = text(parsed->member("product_id"), 100);
  if (!user || !device || !product) return error(400, "bad_request");

  const UnixSeconds now = sessions_.now();
  const std::string order = new_order_id();
  enum class Outcome { Bought, NotSignedIn, UnknownProduct };
  std::optional<Purchase> bought;
  const Outcome outcome = storage_.transaction([&](UnitOfWork &uow) {
    // The session is tested before the product, so a caller who is not signed in does not learn
    // whether a product exists.
    if (!holds_live_session(uow, sessions_, *user, *device, now)) return Outcome::NotSignedIn;
    if (!uow.letters().by_store_product(*product)) return Outcome::UnknownProduct;
    Purchase p{*user, *product, order, now};
    // False means the order id was already stored and this purchase was not. Throwing keeps the
    // app from getting a signed receipt for an order that was never recorded.
    if (!uow.purchases().record(p)) throw std::runtime_error("an order id came twice");
    bought = p;
    return Outcome::Bought;
  });
  if (outcome == Outcome::NotSignedIn) return error(401, "not_signed_in");
  if (outcome == Outcome::UnknownProduct) return error(404, "unknown_product");
  // The signature covers exactly these bytes. They travel as a JSON string inside the answer, so
  // the app can check them once unescaped, without building the text again.
  const std::string signed_text = purchase_text(*bought);
  return json_response(
      200, "{\"purchase\":" + protocol::json_string(signed_text) +
               ",\"signature\":" + protocol::json_string(key_->sign_base64(signed_text)) + "}");
}

} // namespace cvn::service
