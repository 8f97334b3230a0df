#include "platform/physics/Register.h"

#include <typeindex>

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

void register_physics_types() {
  kb::TypeRegistry::add<kb::Rigidbody>();
  kb::TypeRegistry::add<kb::BoxCollider>();
  kb::TypeRegistry::add<kb::SphereCollider>();
}

void register_physics_install(kb::Engine& engine) {
  engine.add_scene_extension_factory([](kb::Scene& scene) {
    scene.add_extension(std::type_index(typeid(kb::PhysicsWorld)),
                        std::make_unique<kb::PhysicsWorld>(&scene));
  });
  // Bodies of objects created in a frame are built at its end, so a scene's load frame
  // pays for its bodies rather than its first frame of play.
  kb::Engine* e = &engine;
  engine.add_frame_hook(kb::FramePhase::EndOfFrame, [e] {
    if (kb::Scene* s = e->active_scene())
      if (auto* w = s->extension<kb::PhysicsWorld>()) w->sync();
    if (auto* w = e->kept_scene().extension<kb::PhysicsWorld>()) w->sync();
  });
}
