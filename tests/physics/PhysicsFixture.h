#pragma once
// A headless engine with a contact recorder, for the physics tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/engine/Describe.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace kbtest {

struct ContactEvent {
  std::string self, other, other_tag;
  bool trigger;
  bool operator==(const ContactEvent&) const = default;
};

inline std::vector<ContactEvent>& contact_log() {
  static std::vector<ContactEvent> log;
  return log;
}

inline std::ostream& operator<<(std::ostream& os, const ContactEvent& e) {
  return os << e.self << (e.trigger ? " entered " : " hit ") << e.other << "(" << e.other_tag
            << ")";
}

// Records every contact begin and trigger entry its object receives.
class ContactLog : public kb::Component {
  KB_COMPONENT(ContactLog)
 public:
  void on_collision_enter(kb::GameObject& other) override {
    contact_log().push_back({game_object().name(), other.name(), other.tag(), false});
  }
  void on_trigger_enter(kb::GameObject& other) override {
    contact_log().push_back({game_object().name(), other.name(), other.tag(), true});
  }
};

struct PhysicsTest : ::testing::Test {
  PhysicsTest() {
    kb::TypeRegistry::add<ContactLog>();
    contact_log().clear();
  }
  kb::PhysicsWorld& world() { return *t->active_scene()->extension<kb::PhysicsWorld>(); }
  // Steps whole fixed steps (frames of exactly one fixed step each).
  void steps(int n) { t.step(n, kb::Engine::kFixedStep); }
  std::vector<ContactEvent> events_of(const std::string& self) const {
    std::vector<ContactEvent> out;
    for (auto& e : contact_log())
      if (e.self == self) out.push_back(e);
    return out;
  }
  TestEngine t;
};

}  // namespace kbtest
