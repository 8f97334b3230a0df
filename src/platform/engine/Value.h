/*
 * Holds one value whose kind is set at construction, with a separate member for each payload.
 * Readers check the kind first and then call the matching accessor; the accessors do not check, so
 * asking a string for its number gives 0. Objects are lists of name and value pairs, searched from
 * the front.
 */
#pragma once
// A plain value tree (null, bool, number, string, array) that carries field values,
// method arguments and results between content files, the driver and components
// without tying components to a JSON library.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kb {

class Value {
 public:
  enum class Type : uint8_t { Null, Bool, Number, String, Array, Object };
  using Members = std::vector<std::pair<std::string, Value>>;

  Value() = default;
  Value(bool b) : type_(Type::Bool), b_(b) {}
  Value(int n) : type_(Type::Number), integral_(true), n_(n) {}
  // The number is kept as a double, which is exact for whole numbers up to 2^53; 9007199254740993
  // would be stored as 9007199254740992.
  Value(int64_t n) : type_(Type::Number), integral_(true), n_(static_cast<double>(n)) {}
  Value(float n) : type_(Type::Number), n_(n) {}
  Value(double n) : type_(Type::Number), n_(n) {}
  Value(std::string s) : type_(Type::String), s_(std::move(s)) {}
  // s must not be null. Without this overload a literal would become a bool, since that built-in
  // conversion wins over the one to std::string.
  Value(const char* s) : type_(Type::String), s_(s) {}
  Value(std::vector<Value> a) : type_(Type::Array), a_(std::move(a)) {}

  static Value integer(int64_t n) { return Value(n); }
  static Value object(Members m) {
    Value v;
    v.type_ = Type::Object;
    v.o_ = std::move(m);
    return v;
  }

  Type type() const { return type_; }
  bool is_null() const { return type_ == Type::Null; }
  bool is_bool() const { return type_ == Type::Bool; }
  bool is_number() const { return type_ == Type::Number; }
  // A number written without a fraction.
  bool is_integer() const { return type_ == Type::Number && integral_; }
  bool is_string() const { return type_ == Type::String; }
  bool is_array() const { return type_ == Type::Array; }
  bool is_object() const { return type_ == Type::Object; }

  bool as_bool() const { return b_; }
  double as_number() const { return n_; }
  const std::string& as_string() const { return s_; }
  const std::vector<Value>& as_array() const { return a_; }
  std::vector<Value>& as_array() { return a_; }
  const Members& members() const { return o_; }
  Members& members() { return o_; }
  // Member of an object value, or null.
  const Value* get(std::string_view key) const {
    for (auto& [k, v] : o_)
      if (k == key) return &v;
    return nullptr;
  }
  // Replaces the value under a known key in place, or appends a new pair. Appending makes this an
  // object whatever it was, so a null Value can be filled by calls to set alone.
  void set(std::string key, Value v) {
    for (auto& [k, old] : o_)
      if (k == key) {
        old = std::move(v);
        return;
      }
    type_ = Type::Object;
    o_.emplace_back(std::move(key), std::move(v));
  }

  const char* type_name() const;
  bool operator==(const Value& o) const;

 private:
  Type type_ = Type::Null;
  bool b_ = false;
  // Set by the int and int64_t constructors; 2.0 given as a double is a number but not an integer.
  bool integral_ = false;
  double n_ = 0;
  std::string s_;
  std::vector<Value> a_;
  Members o_;
};

inline const char* Value::type_name() const {
  switch (type_) {
    case Type::Null:
      return "null";
    case Type::Bool:
      return "a bool";
    case Type::Number:
      return "a number";
    case Type::String:
      return "a string";
    case Type::Array:
      return "an array";
    case Type::Object:
      return "an object";
  }
  return "?";
}

inline bool Value::operator==(const Value& o) const {
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Null:
      return true;
    case Type::Bool:
      return b_ == o.b_;
    case Type::Number:
      // The integral flag is not compared, so Value(1) equals Value(1.0).
      return n_ == o.n_;
    case Type::String:
      return s_ == o.s_;
    case Type::Array:
      return a_ == o.a_;
    case Type::Object:
      // Pairs are compared in order, so the same members set in another order make an unequal
      // object.
      return o_ == o.o_;
  }
  return false;
}

}  // namespace kb
