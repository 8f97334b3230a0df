/*
 * Carries run-time colours between asset tables: one pass stores or drops an entry per declared
 * material, the other copies stored colours onto materials with the same key.
 */
#include "platform/engine/MaterialMemory.h"

#include "platform/engine/Assets.h"
#include "platform/engine/Scene.h"

namespace kb {

namespace {

// The newline keeps the two parts apart: "ab" with "c" and "a" with "bc" give different keys.
std::string key_of(const Material& m) { return m.declared_in + '\n' + m.name(); }

template <class F>
void for_declared_materials(const AssetTable& assets, const F& fn) {
  for (auto& [name, asset] : assets.items[static_cast<int>(AssetKind::Material)])
    if (auto* m = static_cast<Material*>(asset.get()); m && !m->declared_in.empty()) fn(*m);
}

}  // namespace

void MaterialMemory::remember(const AssetTable& assets) {
  for_declared_materials(assets, [&](Material& m) {
    if (m.recoloured())
      colours_[key_of(m)] = m.color;
    else
      colours_.erase(key_of(m));
  });
}

void MaterialMemory::recall(AssetTable& assets) const {
  if (colours_.empty()) return;
  for_declared_materials(assets, [&](Material& m) {
    if (auto it = colours_.find(key_of(m)); it != colours_.end()) m.color = it->second;
  });
}

}  // namespace kb
