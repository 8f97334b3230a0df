#pragma once
// content/settings.json of the running engine: ad identifiers and flags of the ad
// service, its link addresses, the privacy-policy address and the simulated ad
// networks' behaviour. Read once per content folder.
#include <nlohmann/json_fwd.hpp>

namespace kb {
class Component;
class Engine;
}  // namespace kb

// The parsed file, or an empty object when it is missing or invalid (logged once).
const nlohmann::json& content_settings(const kb::Engine& engine);
// One section of it ("TulvaneSDK", "Splash", "ad_networks"), or null.
const nlohmann::json& content_settings_section(const kb::Engine& engine, const char* section);
// Sets the fields of `component` that the running engine's section names, through the
// component's own description, as a scene's values are set: a new field needs no code here.
// A key the component does not describe, or a value its field refuses, is logged and skipped.
void apply_content_settings(kb::Component& component, const char* section);
