/*
 * Holds the table of state names and codes as constant data and answers code lookups by scanning
 * that same table, so a row changed here changes both the lists and the check.
 */
#include "net/protocol/us_states.h"

#include <algorithm>

namespace cvn::protocol {

// Rows run by name, not by code (AK, AZ, AR), so a binary search on the code would fail. The size
// is fixed at 51: an extra row does not compile, but a missing one leaves an empty row at the end,
// whose code would match empty input.
const std::array<UsStateRow, 51> kUsStates = {{
    {"Alabama", "AL"},        {"Alaska", "AK"},         {"Arizona", "AZ"},
    {"Arkansas", "AR"},       {"California", "CA"},     {"Colorado", "CO"},
    {"Connecticut", "CT"},    {"Delaware", "DE"},       {"District of Columbia", "DC"},
    {"Florida", "FL"},        {"Georgia", "GA"},        {"Hawaii", "HI"},
    {"Idaho", "ID"},          {"Illinois", "IL"},       {"Indiana", "IN"},
    {"Iowa", "IA"},           {"Kansas", "KS"},         {"Kentucky", "KY"},
    {"Louisiana", "LA"},      {"Maine", "ME"},          {"Maryland", "MD"},
    {"Massachusetts", "MA"},  {"Michigan", "MI"},       {"Minnesota", "MN"},
    {"Mississippi", "MS"},    {"Missouri", "MO"},       {"Montana", "MT"},
    {"Nebraska", "NE"},       {"Nevada", "NV"},         {"New Hampshire", "NH"},
    {"New Jersey", "NJ"},     {"New Mexico", "NM"},     {"New York", "NY"},
    {"North Carolina", "NC"}, {"North Dakota", "ND"},   {"Ohio", "OH"},
    {"Oklahoma", "OK"},       {"Oregon", "OR"},         {"Pennsylvania", "PA"},
    {"Rhode Island", "RI"},   {"South Carolina", "SC"}, {"South Dakota", "SD"},
    {"Tennessee", "TN"},      {"Texas", "TX"},          {"Utah", "UT"},
    {"Vermont", "VT"},        {"Virginia", "VA"},       {"Washington", "WA"},
    {"West Virginia", "WV"},  {"Wisconsin", "WI"},      {"Wyoming", "WY"},
}};

bool is_us_state_code(std::string_view code) {
  // Compares the whole text exactly, with no trimming or case folding: "CA" matches, while "ca",
  // "CA " and "" do not.
  return std::any_of(kUsStates.begin(), kUsStates.end(),
                     [&](const UsStateRow &row) { return row.code == code; });
}

} // namespace cvn::protocol
