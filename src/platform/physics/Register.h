#pragma once
namespace kb {
class Engine;
}
// Component types of this folder, and what it installs into each engine.
void register_physics_types();
void register_physics_install(kb::Engine& engine);
