// The store's signed purchase, as the service's desktop store stand-in answers it and as
// the app's billing layer checks it.
//
// A purchase is answered as the JSON object
//
//   {"purchase":"<purchase text>","signature":"<Base64>"}
//
// where <purchase text> (a JSON string, escaped as JSON escapes it) is itself compact JSON,
// ASCII only, with these members in this order:
//
//   {"order_id":"CVN.<32 lower-case hex digits>","user_id":42,
//    "product_id":"sleepapnea2","purchased_at":1800000000,"state":"purchased"}
//
// (purchased_at in Unix seconds). The signature is RSASSA-PKCS1-v1_5 with SHA-256 over the
// purchase text's bytes exactly as received (not over a re-encoding of them), with the
// 2048-bit key whose public half, the DER SubjectPublicKeyInfo in Base64 (392 characters),
// is the app's store_public_key setting. Check the signature first, then read the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cvn::protocol {

// The length of a Base64 SubjectPublicKeyInfo of an RSA-2048 key with exponent 65537.
inline constexpr std::size_t kStorePublicKeyChars = 392;

// Whether `signature_base64` is the store's signature of `purchase_text` under the key
// `public_key_base64` (Base64 DER SubjectPublicKeyInfo, RSA of at least 2048 bits). False for
// anything malformed: a key or signature that is not Base64, another kind of key, a wrong
// signature.
bool verify_store_purchase(std::string_view purchase_text, std::string_view signature_base64,
                           std::string_view public_key_base64);

// Standard Base64 (RFC 4648, with padding, no line breaks), as the store's texts use it.
std::string base64_encode(std::string_view bytes);
// Nothing but well-formed Base64 decodes (white space included is refused); false otherwise.
bool base64_decode(std::string_view text, std::string &out);

} // namespace cvn::protocol
