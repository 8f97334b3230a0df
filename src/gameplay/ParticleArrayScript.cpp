/*
 * Walks a list of effect objects one step per call, with i as the entry to hide next.
 */
#include "gameplay/ParticleArrayScript.h"

#include "platform/engine/Log.h"

using namespace kb;

Ref<ParticleArrayScript> ParticleArrayScript::instance;

void ParticleArrayScript::describe(Describer& d) {
  KB_FIELD(d, ParticleArray);
  KB_FIELD(d, i);
  d.method("NextParticleEffect", &ParticleArrayScript::NextParticleEffect);
}

void ParticleArrayScript::awake() {
  if (!instance) instance = Ref<ParticleArrayScript>(this);
}

void ParticleArrayScript::NextParticleEffect() {
  log::info("The next particle is show");
  int n = static_cast<int>(ParticleArray.size());
  // Past the end of the chain there is nothing left to hide or show.
  if (i < 0 || i >= n) return;
  if (ParticleArray[i]) ParticleArray[i]->set_active(false);
  i = i + 1;
  // With 3 entries the first call hides 0 and shows 1; the second hides 1 and shows nothing, as 2
  // < 2 fails.
  if (i < n - 1 && ParticleArray[i]) ParticleArray[i]->set_active(true);
}
