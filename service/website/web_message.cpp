#include "service/website/web_message.h"

namespace cvn::service {

std::optional<std::string_view> FormFields::find(std::string_view name) const {
  for (const auto &[n, v] : fields_)
    if (n == name) return std::string_view(v);
  return std::nullopt;
}

std::optional<std::string_view> WebResponse::header(std::string_view name) const {
  for (const auto &[n, v] : headers)
    if (n == name) return std::string_view(v);
  return std::nullopt;
}

void WebResponse::set_header(std::string name, std::string value) {
  for (auto &[n, v] : headers)
    if (n == name) {
      v = std::move(value);
      return;
    }
  headers.emplace_back(std::move(name), std::move(value));
}

} // namespace cvn::service
