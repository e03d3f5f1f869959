// A small, strict JSON reader for what the service stores as JSON and for the store's
// requests: RFC 8259 only, nothing but white space after the value, a depth limit, and
// well-formed UTF-8 in every string. Anything else is refused as a whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace cvn::service::json {

struct Value;
using Array = std::vector<Value>;
using Members = std::vector<std::pair<std::string, Value>>; // in the order written

struct Value {
  std::variant<std::nullptr_t, bool, double, std::string, Array, Members> v;

  template <class T> const T *get() const { return std::get_if<T>(&v); }
  // The first member of this name in an object; nullptr otherwise.
  const Value *member(std::string_view name) const;
};

// The value of a whole JSON text; nothing when the text is not JSON, nests deeper than
// `max_depth` arrays and objects, or holds a string that is not UTF-8 (a lone surrogate
// escape included).
std::optional<Value> parse(std::string_view text, std::size_t max_depth = 8);

} // namespace cvn::service::json
