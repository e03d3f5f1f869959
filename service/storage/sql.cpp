#include "service/storage/sql.h"

#include <charconv>

namespace cvn::service::sql {

const std::string &Row::text(std::size_t column) const {
  const auto &cell = cells_.at(column);
  if (!cell) throw StorageError("column " + std::to_string(column) + " is NULL");
  return *cell;
}

std::int64_t Row::integer(std::size_t column) const {
  const std::string &t = text(column);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size())
    throw StorageError("column " + std::to_string(column) + " is not an integer");
  return v;
}

double Row::real(std::size_t column) const {
  const std::string &t = text(column);
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size())
    throw StorageError("column " + std::to_string(column) + " is not a number");
  return v;
}

Bytes Row::bytes(std::size_t column) const {
  const std::string &t = text(column);
  return Bytes(t.begin(), t.end());
}

std::string statement_head(std::string_view statement) {
  const std::size_t start = statement.find_first_not_of(" \n\t");
  statement.remove_prefix(start == std::string_view::npos ? statement.size() : start);
  return std::string(statement.substr(0, 60));
}

std::string spell_tokens(std::string_view statements, std::span<const Spelling> spellings) {
  std::string out(statements);
  for (const auto &[token, spelling] : spellings)
    for (std::size_t at = out.find(token); at != std::string::npos;
         at = out.find(token, at + spelling.size()))
      out.replace(at, token.size(), spelling);
  return out;
}

} // namespace cvn::service::sql
