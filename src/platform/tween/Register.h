#pragma once
namespace kb {
class Engine;
}
// Component types of this folder, and what it installs into each engine.
void register_tween_types();
void register_tween_install(kb::Engine& engine);
