/*
 * Turns the raw query of an image script into an ImageQuery or an ImageRefusal. read_image_query
 * decodes the fields, checks that each is there and well formed, then rebuilds the signed text
 * with image_hash_text and compares hashes last. Malformed queries therefore end in 400 before any
 * hash is computed, and only a mismatch gives 403. The password is carried through unchecked for
 * the caller.
 */
#include "service/images/image_request.h"

#include "service/images/image_query.h"

#include "net/protocol/signing.h"

#include <optional>

namespace cvn::service {
namespace {

// A positive id in plain digits, as the app writes a number: no sign, no leading zero.
std::optional<UserId> read_user_id(std::string_view text) {
  // At most 18 digits keeps the value under 10^18, which a signed 64-bit integer holds, so the
  // loop has no overflow check. Refusing a leading zero also refuses "0" itself.
  if (text.empty() || text.size() > 18 || text[0] == '0') return std::nullopt;
  UserId id = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + (c - '0');
  }
  return id;
}

} // namespace

std::string image_hash_text(std::string_view user_id, std::string_view username,
                            std::string_view password, std::string_view device_id,
                            std::string_view app_type) {
  std::string text;
  // The five labels take 45 characters and "cvn-android" 11, so 64 covers everything but the four
  // values counted here.
  text.reserve(64 + user_id.size() + username.size() + password.size() + device_id.size());
  // Order and spelling are part of the signature, and nothing separates a value from the next
  // label: id 7 and name ann begin "user_id:7username:ann".
  for (const auto &[key, value] : {std::pair{"user_id:", user_id},
                                   {"username:", username},
                                   {"password:", password},
                                   {"device_id:", device_id},
                                   {"app_type:", app_type}}) {
    text += key;
    text += value;
  }
  return text;
}

std::variant<ImageQuery, ImageRefusal> read_image_query(std::string_view raw_query,
                                                        const ImageEndpoint &endpoint,
                                                        std::string_view signing_constant) {
  const auto fields = decode_image_query(raw_query);
  if (!fields) return ImageRefusal{400, "the query cannot be read"};
  // An absent field and an empty one are refused alike. The dereferences of find() further down
  // rely on this loop having passed.
  for (const std::string_view name :
       {"format", "filename", "user_id", "username", "password", "device_id", "app_type", "hash"})
    if (fields->find(name).value_or("").empty()) return ImageRefusal{400, "a parameter is missing"};
  // Only presence is checked here; an empty page_num is refused by the length test below.
  if (endpoint.paged && !fields->find("page_num"))
    return ImageRefusal{400, "a parameter is missing"};
  if (*fields->find("format") != "png") return ImageRefusal{400, "format must be png"};
  if (*fields->find("app_type") != endpoint.app_type)
    return ImageRefusal{400, "app_type is not this script's"};

  ImageQuery query;
  const std::string_view user_id = *fields->find("user_id");
  const auto id = read_user_id(user_id);
  if (!id) return ImageRefusal{400, "user_id is not a user id"};
  query.user_id = *id;
  query.image_name = kSignatureImageName;
  if (endpoint.paged) {
    const std::string_view page = *fields->find("page_num");
    // One character from '1' to '5': "0", "6", "03" and an empty value all fail.
    if (page.size() != 1 || page[0] < '1' || page[0] > '0' + kFormPages)
      return ImageRefusal{400, "page_num must be 1 to 5"};
    query.image_name = kFormPageImagePrefix + std::string(page);
  }

  query.username = std::string(*fields->find("username"));
  query.password = std::string(*fields->find("password"));
  // The id is hashed as the text received, which read_user_id has limited to the one plain
  // spelling of its number.
  const std::string expected = protocol::generate_hash(
      signing_constant, image_hash_text(user_id, query.username, query.password,
                                        *fields->find("device_id"), endpoint.app_type));
  if (!protocol::hashes_equal(expected, *fields->find("hash")))
    return ImageRefusal{403, "the request hash does not match"};
  return query;
}

} // namespace cvn::service
