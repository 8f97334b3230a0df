#pragma once
namespace kb {
class Engine;
}
// Registers every component type once (safe to call again).
void register_all_types();
// Installs every folder's systems into a new engine (physics worlds, ad networks).
void install_all(kb::Engine& engine);
