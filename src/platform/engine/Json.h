#pragma once
// Conversion between the engine's Value and nlohmann::json (content files, driver).
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "platform/engine/Value.h"

namespace kb {

// How deeply arrays and objects may nest in any JSON the game reads: content files, their
// includes, driver lines. The deepest real content nests 15 levels; every walk over JSON or a
// Value recurses once per level, so the limit keeps all of them far from the end of a stack,
// worker threads' included.
inline constexpr int kMaxJsonDepth = 64;

class JsonDepthError : public std::runtime_error {
 public:
  JsonDepthError();
};

// The byte offset of the bracket that first opens a level past kMaxJsonDepth, or npos. A scan of
// the text, so too-deep input is refused before anything is built from it.
size_t find_too_deep(std::string_view text);

// Throws JsonDepthError past kMaxJsonDepth.
Value from_json(const nlohmann::json& j);
// Content files keep their keys in file order.
Value from_json(const nlohmann::ordered_json& j);
nlohmann::json to_json(const Value& v);

}  // namespace kb
