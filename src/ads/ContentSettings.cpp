/*
 * Loads the content folder's settings.json, hands out sections of it and writes a section's values
 * into a component. content_settings parses the file on the first call for a path and answers from
 * a cache afterwards; content_settings_section looks one key up in that result.
 * apply_content_settings then walks the section's entries and sets each one through the
 * component's own field description.
 */
#include "ads/ContentSettings.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Json.h"
#include "platform/engine/Log.h"

namespace {

nlohmann::json read_settings(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    kb::log::error("settings: cannot read " + file.string());
    return nlohmann::json::object();
  }
  // Bad syntax throws and is caught below, while valid JSON of another kind, such as [1, 2], is
  // logged here; both end in the empty object.
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    if (j.is_object()) return j;
    kb::log::error("settings: " + file.string() + " is not a JSON object");
  } catch (const nlohmann::json::exception& e) {
    kb::log::error("settings: " + file.string() + ": " + e.what());
  }
  return nlohmann::json::object();
}

}  // namespace

const nlohmann::json& content_settings(const kb::Engine& engine) {
  // Entries are never erased and map nodes do not move, so the returned references stay valid. A
  // failed read is cached too, and later edits to the file are not seen.
  static std::map<std::string, nlohmann::json> cache;
  auto file = engine.options().content_dir / "settings.json";
  // Normalised so that content/./settings.json and content/settings.json share one entry.
  auto key = file.lexically_normal().string();
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, read_settings(file)).first;
  return it->second;
}

const nlohmann::json& content_settings_section(const kb::Engine& engine, const char* section) {
  // A null JSON value, which apply_content_settings tells from a real section with is_object().
  static const nlohmann::json none;
  const nlohmann::json& all = content_settings(engine);
  auto it = all.find(section);
  return it == all.end() ? none : *it;
}

void apply_content_settings(kb::Component& component, const char* section) {
  if (!kb::Engine::exists()) return;
  const nlohmann::json& s = content_settings_section(kb::engine(), section);
  if (!s.is_object()) return;
  // Described here rather than taken from the registry: the registry's own throwaway
  // instance is built while its type is still being described.
  kb::TypeInfo info;
  kb::Describer d(info, &component);
  component.describe(d);
  kb::FieldContext& ctx = kb::engine().live_context();
  for (auto& [key, value] : s.items()) {
    const kb::FieldInfo* f = info.field(key);
    if (!f) {
      kb::log::error(std::string("settings: ") + section + " has no field \"" + key + "\"");
      continue;
    }
    // The description holds offsets, so the field's address is counted from the start of this
    // component.
    void* p = reinterpret_cast<char*>(&component) + f->offset;
    if (std::string e = f->set(p, kb::from_json(value), ctx); !e.empty())
      kb::log::error(std::string("settings: ") + section + "." + key + ": " + e);
  }
}
