#pragma once
namespace kb {
class Engine;
}
// Component types of this folder, and what it installs into each engine.
void register_vehicle_types();
void register_vehicle_install(kb::Engine& engine);
