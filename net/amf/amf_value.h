// AMF3 value model shared by the app's gateway client and the local service.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace amf {

struct Value;
using ValuePtr = std::shared_ptr<Value>;

struct Undefined {
  bool operator==(const Undefined &) const = default;
};
struct Null {
  bool operator==(const Null &) const = default;
};

// Milliseconds since the Unix epoch, UTC, as AMF3 carries it.
struct Date {
  double ms = 0;
  bool operator==(const Date &) const = default;
};

// Dense part (indices 0..n-1) and associative part (string keys, in wire order).
struct Array {
  std::vector<Value> dense;
  std::vector<std::pair<std::string, Value>> associative;
  bool operator==(const Array &) const;
};

// An object: class name ("" for anonymous), sealed members in trait order, then
// dynamic members in wire order. `dynamic` is the trait flag.
struct Object {
  std::string class_name;
  bool dynamic = true;
  std::vector<std::pair<std::string, Value>> sealed;
  std::vector<std::pair<std::string, Value>> dynamic_members;

  // First member (sealed, then dynamic) with this name, or nullptr.
  const Value *find(const std::string &name) const;
  // Appends a dynamic member, or replaces an existing member of that name.
  void set(const std::string &name, Value v);
  bool operator==(const Object &) const;
};

struct ByteArray {
  std::vector<std::uint8_t> bytes;
  bool operator==(const ByteArray &) const = default;
};

// One AMF3 value. Integers hold the 29-bit range; other whole numbers are doubles.
struct Value {
  using Storage = std::variant<Undefined, Null, bool, std::int32_t, double, std::string, Date,
                               Array, Object, ByteArray>;
  Storage v;

  Value() : v(Undefined{}) {}
  Value(Undefined u) : v(u) {}
  Value(Null n) : v(n) {}
  Value(bool b) : v(b) {}
  Value(std::int32_t i) : v(i) {}
  Value(double d) : v(d) {}
  Value(const char *s) : v(std::string(s)) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(Date d) : v(d) {}
  Value(Array a) : v(std::move(a)) {}
  Value(Object o) : v(std::move(o)) {}
  Value(ByteArray b) : v(std::move(b)) {}

  template <class T> bool is() const { return std::holds_alternative<T>(v); }
  template <class T> const T *get() const { return std::get_if<T>(&v); }
  template <class T> T *get() { return std::get_if<T>(&v); }

  bool is_null_or_undefined() const { return is<Null>() || is<Undefined>(); }
  // Member lookup on objects and on the associative part of arrays; nullptr otherwise.
  const Value *member(const std::string &name) const;

  bool operator==(const Value &) const = default;
};

// Builds a value of the integer or double kind, whichever AMF3 uses for this number.
Value number(double d);
Value integer(std::int64_t i);

} // namespace amf
