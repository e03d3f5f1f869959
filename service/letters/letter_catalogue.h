// The clearance letters the service starts with, and the condition categories the
// questionnaire opens them by.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cvn::service {

// One letter as migration 9 puts it in the catalogue. A later change to the catalogue
// is a new migration, not an edit here.
struct LetterSeed {
  int product_id;                         // the website's id
  std::string_view title;                 // names the condition group
  std::string_view store_id;              // "" when the app does not sell it
  std::vector<int> categories;            // the categories that list it
  std::vector<std::string_view> requests; // what it asks the doctor for, beyond the common asks
};

std::span<const LetterSeed> letter_seeds();

// What a letter that asks for an A1C also asks when the driver's questionnaire says insulin
// is used.
inline constexpr std::string_view kA1cRequest = "A recent hemoglobin A1C result, with its date.";
inline constexpr std::string_view kInsulinFormRequest =
    "Because insulin is used: the treating clinician's assessment form for insulin-treated "
    "diabetes, completed within 45 days before the examination.";

// The model number a seeded letter carries: "CVN-CL-025".
std::string letter_model_number(int product_id);

} // namespace cvn::service
