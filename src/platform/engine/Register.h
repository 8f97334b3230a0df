#pragma once
// Each folder registers its component types once through a function like these;
// the app calls them all (see app/RegisterAll.h).
namespace kb {
// Engine types: UI widgets and the other engine components.
void register_engine_types();
}  // namespace kb
