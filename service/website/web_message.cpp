/*
 * Lookups and edits on the name/value lists of requests and responses. Names match exactly,
 * including case, so "Allow" and "allow" are different headers here. The views returned point into
 * the object searched and must not outlive it or a change to it.
 */
#include "service/website/web_message.h"

namespace cvn::service {

std::optional<std::string_view> FormFields::find(std::string_view name) const {
  for (const auto &[n, v] : fields_)
    if (n == name) return std::string_view(v);
  return std::nullopt;
}

std::optional<std::string_view> WebRequest::cookie(std::string_view name) const {
  std::optional<std::string_view> found;
  std::string_view rest = cookies;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    std::string_view pair = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    while (!pair.empty() && (pair.front() == ' ' || pair.front() == '\t'))
      pair.remove_prefix(1);
    while (!pair.empty() && (pair.back() == ' ' || pair.back() == '\t'))
      pair.remove_suffix(1);
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos || pair.substr(0, eq) != name) continue;
    // A second match discards the first instead of choosing between them.
    if (found) return std::nullopt;
    std::string_view value = pair.substr(eq + 1);
    // The length test keeps a value of one lone quote from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    found = value;
  }
  return found;
}

std::optional<std::string_view> WebResponse::header(std::string_view name) const {
  for (const auto &[n, v] : headers)
    if (n == name) return std::string_view(v);
  return std::nullopt;
}

// Overwrites the first field of this name in place, keeping its position; add_header appends
// without looking.
void WebResponse::set_header(std::string name, std::string value) {
  for (auto &[n, v] : headers)
    if (n == name) {
      v = std::move(value);
      return;
    }
  headers.emplace_back(std::move(name), std::move(value));
}

void WebResponse::add_header(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
}

} // namespace cvn::service
