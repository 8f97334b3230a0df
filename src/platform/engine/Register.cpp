/*
 * Adds the engine's component types to the type registry, the UI widgets first through a function
 * of their own, and hands the engine BackKey's static reset so that state can be cleared along
 * with the engine's.
 */
#include "platform/engine/Register.h"

#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/BackKey.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/SceneLink.h"
#include "platform/engine/Ui.h"

namespace kb {

void register_engine_types() {
  register_ui_types();
  TypeRegistry::add<MeshRenderer>();
  TypeRegistry::add<Camera>();
  TypeRegistry::add<Light>();
  TypeRegistry::add<AudioSource>();
  TypeRegistry::add<Animator>();
  TypeRegistry::add<BackKey>();
  TypeRegistry::add<SceneLink>();
  Engine::on_reset(BackKey::reset);
}

}  // namespace kb
