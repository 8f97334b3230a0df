/*
 * Converts between JSON trees and Value by recursion, one call per nesting level. Reading is
 * limited in depth twice: find_too_deep checks raw text before parsing, and convert_json counts
 * levels again while it builds. Writing goes through to_json, which takes care that numbers come
 * out as integers or short decimals where they can.
 */
#include "platform/engine/Json.h"

namespace kb {

JsonDepthError::JsonDepthError()
    : std::runtime_error("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels") {}

size_t find_too_deep(std::string_view text) {
  int depth = 0;
  bool in_string = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      // Brackets inside strings do not count, and a quote after a backslash does not end the
      // string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 64, a text of 65 opening brackets returns offset 64, the position of the
      // last one.
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

namespace {
// One template serves both the sorted and the ordered JSON type. depth is the number of containers
// around j, so the outermost array or object has 0 and the 65th nested one throws.
template <class J>
Value convert_json(const J& j, int depth = 0) {
  switch (j.type()) {
    case J::value_t::null:
      return {};
    case J::value_t::boolean:
      return Value(j.template get<bool>());
    case J::value_t::number_integer:
    case J::value_t::number_unsigned:
      return Value::integer(j.template get<int64_t>());
    case J::value_t::number_float:
      return Value(j.template get<double>());
    case J::value_t::string:
      return Value(j.template get<std::string>());
    case J::value_t::array: {
      if (depth >= kMaxJsonDepth) throw JsonDepthError();
      std::vector<Value> a;
      a.reserve(j.size());
      for (auto& e : j) a.push_back(convert_json(e, depth + 1));
      return Value(std::move(a));
    }
    case J::value_t::object: {
      if (depth >= kMaxJsonDepth) throw JsonDepthError();
      Value::Members m;
      m.reserve(j.size());
      for (auto it = j.begin(); it != j.end(); ++it)
        m.emplace_back(it.key(), convert_json(it.value(), depth + 1));
      return Value::object(std::move(m));
    }
    // Kinds without a counterpart in Value, such as binary data, become null.
    default:
      return {};
  }
}

}  // namespace

Value from_json(const nlohmann::json& j) { return convert_json(j); }
Value from_json(const nlohmann::ordered_json& j) { return convert_json(j); }

nlohmann::json to_json(const Value& v) {
  switch (v.type()) {
    case Value::Type::Null:
      return nullptr;
    case Value::Type::Bool:
      return v.as_bool();
    case Value::Type::Number: {
      double d = v.as_number();
      if (v.is_integer()) return static_cast<int64_t>(d);
      // Floats from float32 fields read back at their shortest exact form.
      float f = static_cast<float>(d);
      // True only if the double holds exactly a float32 value; others are returned unchanged
      // below.
      if (static_cast<double>(f) == d) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", f);
        double shortest = std::strtod(buf, nullptr);
        // Tries more digits until the text reads back as the same float. The float nearest 0.1 is
        // 0.10000000149 as a double, but one digit, "0.1", already reads back, so 0.1 is written.
        // Nine digits are enough for any finite float.
        for (int p = 1; p <= 9; ++p) {
          std::snprintf(buf, sizeof buf, "%.*g", p, f);
          if (std::strtof(buf, nullptr) == f) {
            shortest = std::strtod(buf, nullptr);
            break;
          }
        }
        return shortest;
      }
      return d;
    }
    case Value::Type::String:
      return v.as_string();
    case Value::Type::Array: {
      nlohmann::json a = nlohmann::json::array();
      for (auto& e : v.as_array()) a.push_back(to_json(e));
      return a;
    }
    case Value::Type::Object: {
      nlohmann::json o = nlohmann::json::object();
      // nlohmann::json sorts its keys, so the member order of the Value is not kept.
      for (auto& [k, e] : v.members()) o[k] = to_json(e);
      return o;
    }
  }
  return nullptr;
}

}  // namespace kb
