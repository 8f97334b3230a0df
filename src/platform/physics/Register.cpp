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
                        std::make_unique<kb::PhysicsWorld>());
  });
}
