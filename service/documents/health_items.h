// The health history items of the federal medical examination report form, in the form's
// order, in the service's own short words: what the form's PDF prints beside each answer.
#pragma once

#include <array>
#include <string_view>

namespace cvn::service {

inline constexpr std::size_t kHealthItemCount = 32;
// The item that carries the insulin sub-question (diabetes), numbered from 1.
inline constexpr std::size_t kInsulinItem = 13;

extern const std::array<std::string_view, kHealthItemCount> kHealthItems;

} // namespace cvn::service
