// SHA-256 in lower-case hex over pieces taken in order; internal to cvn_protocol.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace cvn::protocol::detail {

// Throws std::runtime_error if the digest is not available.
std::string sha256_hex_of(std::initializer_list<std::string_view> pieces);

} // namespace cvn::protocol::detail
