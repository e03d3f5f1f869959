// Data the first migration puts in a new database.
#pragma once

#include <array>
#include <string_view>

namespace cvn::service {

// Version 1 of the licence agreement.
extern const std::string_view kFirstAgreementText;

// The security questions, given ids 1, 2, 3... in this order.
extern const std::array<std::string_view, 12> kSecurityQuestionTexts;

} // namespace cvn::service
