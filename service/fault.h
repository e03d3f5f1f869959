// Faults the gateway answers instead of a result, and their wire codes.
#pragma once

#include "net/amf/amf_value.h"

#include <string>
#include <string_view>

namespace cvn::service {

// The faultCode values a client can receive.
namespace fault_code {
inline constexpr std::string_view kMalformedRequest = "malformed_request";
inline constexpr std::string_view kRequestTooLarge = "request_too_large";
inline constexpr std::string_view kUnknownOperation = "unknown_operation";
inline constexpr std::string_view kBadArguments = "bad_arguments";
inline constexpr std::string_view kBadSignature = "bad_signature";
inline constexpr std::string_view kNotImplemented = "not_implemented";
inline constexpr std::string_view kServerError = "server_error";
// An operation for an account from a device that holds no live session of it.
inline constexpr std::string_view kNotSignedIn = "not_signed_in";
// More verification codes asked for an address than it may get in an hour.
inline constexpr std::string_view kTooManyCodes = "too_many_codes";
// A saved form's field the service refuses; faultDetail names the field, faultString
// says why, for people.
inline constexpr std::string_view kInvalidField = "invalid_field";
// A signed-in caller asking for what its account may not have (a letter it neither bought
// nor has as a member).
inline constexpr std::string_view kNotAllowed = "not_allowed";
// More clearance letters mailed to an address than it may get in an hour.
inline constexpr std::string_view kTooManyLetters = "too_many_letters";
// More links to the completed form mailed to an address than it may get in an hour.
inline constexpr std::string_view kTooManyFormLinks = "too_many_form_links";
} // namespace fault_code

// A fault: `code` for programs, `text` for people, `detail` optional extra context.
struct Fault {
  std::string code;
  std::string text;
  std::string detail;
};

// The anonymous object {faultCode, faultString, faultDetail} sent in an onStatus reply.
amf::Value fault_value(const Fault &f);

} // namespace cvn::service
