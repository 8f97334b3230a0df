#pragma once
// Conversion between the engine's Value and nlohmann::json (content files, driver).
#include <nlohmann/json.hpp>

#include "platform/engine/Value.h"

namespace kb {

Value from_json(const nlohmann::json& j);
// Content files keep their keys in file order.
Value from_json(const nlohmann::ordered_json& j);
nlohmann::json to_json(const Value& v);

}  // namespace kb
