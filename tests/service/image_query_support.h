// The app's side of an image request, for the tests: values encoded as the app encodes them,
// and the signed query it sends.
#pragma once

#include "net/protocol/signing.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cvn::service::image_tests {

// ASCII letters, digits and @*_+-./ as they are; other characters below 256 as %XX; the rest
// as %uXXXX per UTF-16 unit. `utf8` must be valid UTF-8.
inline std::string app_encode(const std::string &utf8) {
  std::string out;
  auto hex = [&](const char *format, unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, format, value);
    out += buf;
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int length = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
    unsigned code = length == 1 ? c : c & (0x7f >> length);
    for (int k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
    i += length;
    const bool plain =
        (code < 0x80 && std::isalnum(static_cast<int>(code))) ||
        std::string_view("@*_+-./").find(static_cast<char>(code)) != std::string_view::npos;
    if (code < 0x80 && plain) {
      out += static_cast<char>(code);
    } else if (code < 0x100) {
      hex("%%%02X", code);
    } else if (code < 0x10000) {
      hex("%%u%04X", code);
    } else {
      hex("%%u%04X", 0xd800 + ((code - 0x10000) >> 10));
      hex("%%u%04X", 0xdc00 + ((code - 0x10000) & 0x3ff));
    }
  }
  return out;
}

// What an image request says about its sender.
struct Sender {
  std::string user_id;
  std::string username;
  std::string password;
  std::string device_id = "K7Q2M9X4B1N8R5T3W6Y0Z2C4V7H9J1";
};

using QueryFields = std::vector<std::pair<std::string, std::string>>;

// The fields the app sends for the signature (page 0) or a form page, hash included.
inline QueryFields app_fields(const Sender &s, int page, const std::string &constant) {
  const std::string app_type = page == 0 ? "cvn-android" : "cvn-iphone";
  QueryFields f = {{"format", "png"},
                   {"filename", page == 0 ? "signature-" + s.user_id
                                          : "page-" + std::to_string(page) + "-" + s.user_id}};
  if (page != 0) f.emplace_back("page_num", std::to_string(page));
  f.insert(f.end(), {{"user_id", s.user_id},
                     {"username", s.username},
                     {"password", s.password},
                     {"device_id", s.device_id},
                     {"app_type", app_type}});
  f.emplace_back("hash", protocol::generate_hash(
                             constant, "user_id:" + s.user_id + "username:" + s.username +
                                           "password:" + s.password + "device_id:" + s.device_id +
                                           "app_type:" + app_type));
  return f;
}

// "key=value&" for each field, values encoded as the app encodes them.
inline std::string query_of(const QueryFields &fields) {
  std::string out;
  for (const auto &[key, value] : fields)
    out += key + "=" + app_encode(value) + "&";
  return out;
}

// `fields` with the value of `key` replaced, or the field dropped when `value` is null.
inline QueryFields with(QueryFields fields, const std::string &key, const char *value) {
  for (auto it = fields.begin(); it != fields.end(); ++it)
    if (it->first == key) {
      if (value)
        it->second = value;
      else
        fields.erase(it);
      return fields;
    }
  if (value) fields.emplace_back(key, value);
  return fields;
}

} // namespace cvn::service::image_tests
