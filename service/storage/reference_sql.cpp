/*
 * Serves the licence agreement and the security questions, and publishes new agreements. The
 * current agreement is the one with the highest version, so publishing adds a row above it and
 * leaves earlier texts in place.
 */
#include "service/storage/sql_stores.h"

namespace cvn::service::sql {

std::optional<Agreement> SqlReference::latest_agreement() {
  auto row = c_.query_one("SELECT version, body FROM agreement ORDER BY version DESC LIMIT 1");
  if (!row) return std::nullopt;
  return Agreement{static_cast<int>(row->integer(0)), row->text(1)};
}

int SqlReference::publish_agreement(const std::string &text, std::optional<int> version) {
  // An empty table counts as version 0, so the first agreement defaults to 1. With 3 as the
  // highest, no version gives 4, 7 is accepted and leaves a gap, and 3 throws before anything is
  // written.
  const int highest =
      static_cast<int>(c_.query_one("SELECT coalesce(max(version), 0) FROM agreement")->integer(0));
  const int chosen = version.value_or(highest + 1);
  if (chosen <= highest)
    throw StorageError("agreement version " + std::to_string(chosen) +
                       " is not above the published version " + std::to_string(highest));
  c_.query("INSERT INTO agreement (version, body) VALUES ($1, $2)", chosen, text);
  return chosen;
}

std::vector<SecurityQuestion> SqlReference::security_questions() {
  std::vector<SecurityQuestion> out;
  // Retired questions keep their rows but are not offered.
  for (const Row &row : c_.query("SELECT question_id, question FROM security_question "
                                 "WHERE retired = 0 ORDER BY question_id"))
    out.push_back({static_cast<int>(row.integer(0)), row.text(1)});
  return out;
}

} // namespace cvn::service::sql
