#include "platform/engine/Json.h"

namespace kb {

Value from_json(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return {};
    case nlohmann::json::value_t::boolean:
      return Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return Value::integer(j.get<int64_t>());
    case nlohmann::json::value_t::number_float:
      return Value(j.get<double>());
    case nlohmann::json::value_t::string:
      return Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      std::vector<Value> a;
      a.reserve(j.size());
      for (auto& e : j) a.push_back(from_json(e));
      return Value(std::move(a));
    }
    case nlohmann::json::value_t::object: {
      Value::Members m;
      m.reserve(j.size());
      for (auto it = j.begin(); it != j.end(); ++it)
        m.emplace_back(it.key(), from_json(it.value()));
      return Value::object(std::move(m));
    }
    default:
      return {};
  }
}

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
      if (static_cast<double>(f) == d) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", f);
        double shortest = std::strtod(buf, nullptr);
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
      for (auto& [k, e] : v.members()) o[k] = to_json(e);
      return o;
    }
  }
  return nullptr;
}

}  // namespace kb
