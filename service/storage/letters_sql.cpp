// The clearance letter catalogue.
#include "service/storage/sql_stores.h"

namespace cvn::service::sql {
namespace {

// letter_of reads these by index. A letter that is not sold has NULL as its store id, which
// coalesce turns into the empty string that ClearanceLetter uses for it.
constexpr const char *kLetterColumns =
    "SELECT l.product_id, l.title, l.model_number, coalesce(l.store_product_id, ''), l.requests "
    "FROM clearance_letter l ";

ClearanceLetter letter_of(const Row &row) {
  ClearanceLetter letter{
      static_cast<int>(row.integer(0)), row.text(1), row.text(2), row.text(3), {}};
  const std::string &requests = row.text(4);
  // Splits on newlines and drops empty lines. For "a\n\nb", `start` goes 0, 2, 3, 5: "a" is taken,
  // the empty line at 2 is skipped, and "b" ends at the text's size because no newline follows.
  for (std::size_t start = 0; start < requests.size();) {
    std::size_t end = requests.find('\n', start);
    if (end == std::string::npos) end = requests.size();
    if (end > start) letter.requests.push_back(requests.substr(start, end - start));
    start = end + 1;
  }
  return letter;
}

std::vector<ClearanceLetter> letters_of(const Rows &rows) {
  std::vector<ClearanceLetter> out;
  for (const Row &row : rows)
    out.push_back(letter_of(row));
  return out;
}

} // namespace

std::vector<ClearanceLetter> SqlClearanceLetters::in_category(int category_id) {
  // The product id settles the order of letters sharing a position, so the list comes out the same
  // each time.
  return letters_of(c_.query(std::string(kLetterColumns) +
                                 "JOIN clearance_letter_category c ON c.product_id = l.product_id "
                                 "WHERE c.category_id = $1 ORDER BY c.position, l.product_id",
                             category_id));
}

std::optional<ClearanceLetter>
SqlClearanceLetters::by_store_product(const std::string &store_product_id) {
  auto row =
      c_.query_one(std::string(kLetterColumns) + "WHERE l.store_product_id = $1", store_product_id);
  if (!row) return std::nullopt;
  return letter_of(*row);
}

std::vector<ClearanceLetter> SqlClearanceLetters::sold_in_store() {
  // The filter tests the column itself, where an unsold letter is NULL, not the coalesced value in
  // the SELECT list.
  return letters_of(c_.query(std::string(kLetterColumns) +
                             "WHERE l.store_product_id IS NOT NULL ORDER BY l.product_id"));
}

} // namespace cvn::service::sql
