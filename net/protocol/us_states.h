// The 50 US states and the District of Columbia, in the order the state lists show them:
// the one table the app's lists and the service's checks share.
#pragma once

#include <array>
#include <string_view>

namespace cvn::protocol {

struct UsStateRow {
  std::string_view name;
  std::string_view code; // two capital letters
};

extern const std::array<UsStateRow, 51> kUsStates;

// Whether `code` is a two-letter code of the table (capitals, as the table has them).
bool is_us_state_code(std::string_view code);

} // namespace cvn::protocol
