#pragma once
namespace kb {
class Engine;
}
// Component types of this folder, and what it installs into each engine.
void register_frontend_types();
void register_frontend_install(kb::Engine& engine);
