/*
 * Answers the store and fetch requests for images and registers their routes. Both handlers take
 * the same path: read the signed query, check the password before the transaction, then settle the
 * sign-in inside it and compare the account with the user_id. Only after that is the image put or
 * got, in the same transaction. Storing adds a full PNG check between the password check and the
 * transaction.
 */
#include "service/images/image_scripts.h"

#include "service/sign_in.h"

#include <optional>
#include <utility>

namespace cvn::service {
namespace {

WebResponse text_reply(int status, std::string_view text) {
  WebResponse r;
  r.status = status;
  r.content_type = "text/plain; charset=utf-8";
  r.body = std::string(text) + "\n";
  return r;
}

// The refusal of a sign-in the shared rules did not accept, or of a user_id that is not the
// signed-in account's; nothing when the request may go on.
std::optional<WebResponse> credentials_refusal(const SignIn &outcome, UserId user_id) {
  // The account is looked at only after Accepted; the other verdicts return before outcome.account
  // is dereferenced.
  switch (outcome.verdict) {
  case SignInVerdict::Refused:
    return text_reply(403, "refused: the user name or password is not accepted");
  case SignInVerdict::Locked:
    return text_reply(403, "refused: the account is locked");
  case SignInVerdict::Expired:
    return text_reply(403, "refused: the password has expired");
  case SignInVerdict::Accepted:
    break;
  }
  if (outcome.account->id != user_id)
    return text_reply(403, "refused: user_id is not this account's");
  return std::nullopt;
}

// A view into the string, not a copy: the body must stay alive and unchanged while the span is in
// use.
std::span<const std::uint8_t> bytes_of(const std::string &body) {
  return {reinterpret_cast<const std::uint8_t *>(body.data()), body.size()};
}

} // namespace

// Storage is kept by reference, so it must outlive this object.
ImageScripts::ImageScripts(Storage &storage, const HandlerSettings &accounts,
                           std::string signing_constant, ImageScriptSettings settings)
    : storage_(storage), accounts_(accounts), signing_constant_(std::move(signing_constant)),
      settings_(settings) {}

WebResponse ImageScripts::store(const WebRequest &request, const ImageEndpoint &endpoint) const {
  auto read = read_image_query(request.raw_query, endpoint, signing_constant_);
  if (const auto *refused = std::get_if<ImageRefusal>(&read))
    return text_reply(refused->status, refused->reason);
  // Refers into `read`, which has to stay in place until the handler returns.
  const ImageQuery &query = std::get<ImageQuery>(read);
  // The server stops reading at the route's limit; this holds for a body handed in directly.
  if (request.body.size() > settings_.max_body_bytes)
    return text_reply(413, "request body too large");

  // One reading of the clock serves the password check, the sign-in and the stored image, so all
  // three agree on the time.
  const UnixSeconds now = accounts_.clock->now();
  const PasswordCheck check =
      check_password(accounts_, storage_, query.username, query.password, now);
  // The decoding work is spent only on a request that knows the account's password.
  std::optional<PngCheck> png;
  if (check.right) png = check_png(bytes_of(request.body), settings_.png);
  return storage_.transaction([&](UnitOfWork &uow) {
    // Settled before any refusal is returned, so that a wrong password reaches the account's count
    // too.
    const SignIn outcome = settle_sign_in(accounts_, uow, check, now);
    if (auto refusal = credentials_refusal(outcome, query.user_id)) return std::move(*refusal);
    // An empty `png` means the password was not right. The fallback turns that into a refusal to
    // store instead of a read of an empty optional.
    const PngFault fault = png ? png->fault : PngFault::NotPng; // png is checked when accepted
    if (fault != PngFault::None)
      return text_reply(422, "not stored: " + std::string(describe(fault)));
    // By now user_id is known to be the signed-in account's, so an image can only be put under the
    // caller's own id.
    uow.images().put(query.user_id, query.image_name,
                     Bytes(request.body.begin(), request.body.end()), now);
    return text_reply(200, "stored");
  });
}

WebResponse ImageScripts::fetch(const WebRequest &request, const ImageEndpoint &endpoint) const {
  auto read = read_image_query(request.raw_query, endpoint, signing_constant_);
  if (const auto *refused = std::get_if<ImageRefusal>(&read))
    return text_reply(refused->status, refused->reason);
  const ImageQuery &query = std::get<ImageQuery>(read);

  const UnixSeconds now = accounts_.clock->now();
  const PasswordCheck check =
      check_password(accounts_, storage_, query.username, query.password, now);
  return storage_.transaction([&](UnitOfWork &uow) {
    const SignIn outcome = settle_sign_in(accounts_, uow, check, now);
    if (auto refusal = credentials_refusal(outcome, query.user_id)) return std::move(*refusal);
    // Looked up under the same id and image name that store() writes with, so the two scripts of a
    // pair meet on one entry.
    const auto bytes = uow.images().get(query.user_id, query.image_name);
    if (!bytes) return text_reply(404, "no image stored");
    WebResponse r;
    r.content_type = "image/png";
    r.body.assign(bytes->begin(), bytes->end());
    return r;
  });
}

void add_image_routes(WebRoutes &routes, std::shared_ptr<const ImageScripts> scripts,
                      const ImageScriptSettings &settings) {
  // Paths and endpoints are matched by index: entry 0 is the signature pair, entry 1 the form
  // pages. Keep both arrays in the same order.
  const std::pair<std::string_view, std::string_view> paths[] = {
      {kStoreSignaturePath, kGetSignaturePath}, {kStoreFormPath, kGetFormPath}};
  const ImageEndpoint *endpoints[] = {&kSignatureImages, &kFormPageImages};
  for (int i = 0; i < 2; ++i) {
    // The handlers capture this by reference beyond the loop, which works because it names a
    // namespace-scope constant. The scripts object is kept alive by the shared_ptr copied into
    // each handler.
    const ImageEndpoint &endpoint = *endpoints[i];
    WebRoute store;
    store.post = [scripts, &endpoint](const WebRequest &r) { return scripts->store(r, endpoint); };
    store.png_post = true;
    // Pass the same settings here as to ImageScripts, or the route's limit and the one store()
    // applies will differ.
    store.max_body_bytes = settings.max_body_bytes;
    WebRoute fetch;
    fetch.get = [scripts, &endpoint](const WebRequest &r) { return scripts->fetch(r, endpoint); };
    // Both flags must be set before the routes are moved into the table below. The raw query is
    // needed because read_image_query does its own decoding.
    for (WebRoute *route : {&store, &fetch}) {
      route->account_page = true; // a user's own image: Cache-Control: no-store
      route->raw_query = true;
    }
    routes.add(std::string(paths[i].first), std::move(store));
    routes.add(std::string(paths[i].second), std::move(fetch));
  }
}

} // namespace cvn::service
