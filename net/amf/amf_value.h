// AMF3 value model shared by the app's gateway client and the local service.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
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

// An array or object held on the heap with value semantics (copies are deep), so that
// the slot of a null, number or text is not as large as an object. Only a box that was
// moved from is empty; it reads as an empty T.
template <class T> class Boxed {
public:
  Boxed() : p_(new T()) {}
  explicit Boxed(T t) : p_(new T(std::move(t))) {}
  Boxed(const Boxed &o) : p_(new T(o.get())) {}
  Boxed(Boxed &&o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Boxed &operator=(const Boxed &o) {
    if (this != &o) *this = Boxed(o);
    return *this;
  }
  Boxed &operator=(Boxed &&o) noexcept {
    if (this != &o) {
      delete p_;
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~Boxed() { delete p_; }

  const T &get() const { return p_ ? *p_ : empty(); }
  T &get() {
    if (!p_) p_ = new T;
    return *p_;
  }
  bool operator==(const Boxed &o) const { return get() == o.get(); }

private:
  static const T &empty() {
    static const T e{};
    return e;
  }
  T *p_;
};

namespace detail {
template <class T> struct Stored { using type = T; };
template <> struct Stored<Array> { using type = Boxed<Array>; };
template <> struct Stored<Object> { using type = Boxed<Object>; };
} // namespace detail

// One AMF3 value. Integers hold the 29-bit range; other whole numbers are doubles.
// Arrays and objects are boxed (`stored_t`); get<Array>() and get<Object>() reach
// through the box, so callers see the same kinds either way.
struct Value {
  template <class T> using stored_t = typename detail::Stored<T>::type;
  using Storage = std::variant<Undefined, Null, bool, std::int32_t, double, std::string, Date,
                               Boxed<Array>, Boxed<Object>, ByteArray>;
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
  Value(Array a) : v(std::in_place_type<Boxed<Array>>, std::move(a)) {}
  Value(Object o) : v(std::in_place_type<Boxed<Object>>, std::move(o)) {}
  Value(ByteArray b) : v(std::move(b)) {}

  template <class T> bool is() const { return std::holds_alternative<stored_t<T>>(v); }
  template <class T> const T *get() const {
    if constexpr (std::is_same_v<stored_t<T>, T>) {
      return std::get_if<T>(&v);
    } else {
      const auto *b = std::get_if<stored_t<T>>(&v);
      return b ? &b->get() : nullptr;
    }
  }
  template <class T> T *get() {
    if constexpr (std::is_same_v<stored_t<T>, T>) {
      return std::get_if<T>(&v);
    } else {
      auto *b = std::get_if<stored_t<T>>(&v);
      return b ? &b->get() : nullptr;
    }
  }

  bool is_null_or_undefined() const { return is<Null>() || is<Undefined>(); }
  // Member lookup on objects and on the associative part of arrays; nullptr otherwise.
  const Value *member(const std::string &name) const;

  bool operator==(const Value &) const = default;
};

// Builds a value of the integer or double kind, whichever AMF3 uses for this number.
Value number(double d);
Value integer(std::int64_t i);

} // namespace amf
