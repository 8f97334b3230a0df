// Contact begins and trigger entries, delivered to both objects with the other's tag.
#include "PhysicsFixture.h"

namespace {

using kbtest::contact_log;
using kbtest::ContactEvent;
using kbtest::PhysicsTest;

struct Contacts : PhysicsTest {
  int count(const std::string& self, const std::string& other, bool trigger) const {
    int n = 0;
    for (auto& e : contact_log()) n += e.self == self && e.other == other && e.trigger == trigger;
    return n;
  }
};

TEST_F(Contacts, ABarrierTouchBeginsOnceForBothSidesWithTheExactTag) {
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "Ground", "tag": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Wall", "tag": "Barrier", "position": [0, 1, 5], "components": [
      {"type": "BoxCollider", "size": [6, 2, 1]}, {"type": "ContactLog"}]},
    {"name": "Box", "tag": "Player", "position": [0, 0.5, 0], "components": [
      {"type": "Rigidbody", "mass": 5}, {"type": "BoxCollider"}, {"type": "ContactLog"}]}]})"),
            "");
  auto* rb = t.get<kb::Rigidbody>("Box");
  steps(10);
  contact_log().clear();
  // Slide into the wall and stay pressed against it.
  for (int i = 0; i < 150; ++i) {
    rb->set_velocity({0, rb->velocity.get().y, 4});
    steps(1);
  }
  EXPECT_EQ(count("Box", "Wall", false), 1);
  EXPECT_EQ(count("Wall", "Box", false), 1);
  ASSERT_EQ(contact_log().size(), 2u);
  EXPECT_EQ(contact_log()[0].other_tag, "Barrier");
  EXPECT_EQ(contact_log()[1].other_tag, "Player");
  // Pulled back and sent in again: a second touch, a second begin.
  t.find("Box")->set_world_position({0, 0.5f, 0});
  rb->set_velocity({0, 0, 0});
  steps(5);
  for (int i = 0; i < 100; ++i) {
    rb->set_velocity({0, rb->velocity.get().y, 4});
    steps(1);
  }
  EXPECT_EQ(count("Box", "Wall", false), 2);
  EXPECT_EQ(count("Wall", "Box", false), 2);
}

TEST_F(Contacts, EnteringATriggerReportsOnceWhileInsideAndAgainAfterLeaving) {
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Zone", "tag": "finish", "position": [0, 1, 0], "components": [
      {"type": "BoxCollider", "size": [4, 2, 4], "is_trigger": true}, {"type": "ContactLog"}]},
    {"name": "Ball", "position": [0, 5, 0], "components": [
      {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.5}, {"type": "ContactLog"}]}]})"),
            "");
  steps(200);  // falls into the zone and rests on the ground inside it
  EXPECT_NEAR(t.find("Ball")->world_position().y, 0.5f, 0.05f);
  EXPECT_EQ(count("Ball", "Zone", true), 1);
  EXPECT_EQ(count("Zone", "Ball", true), 1);
  EXPECT_EQ(count("Ball", "Zone", false), 0);  // no contact response, no collision
  // Out for a moment is still the same visit; out for the while that ends a contact is not.
  t.find("Ball")->set_world_position({10, 0.5f, 0});
  steps(2);
  t.find("Ball")->set_world_position({0, 0.5f, 0});
  steps(5);
  EXPECT_EQ(count("Ball", "Zone", true), 1);
  t.find("Ball")->set_world_position({10, 0.5f, 0});
  steps(kb::ContactTracker::kApartSteps);
  t.find("Ball")->set_world_position({0, 0.5f, 0});
  steps(5);
  EXPECT_EQ(count("Ball", "Zone", true), 2);
  EXPECT_EQ(count("Zone", "Ball", true), 2);
}

// A tag acts only with its own kind of contact: whatever the tag, a trigger gives only
// trigger entries and a solid only contact begins.
TEST_F(Contacts, TheKindOfContactFollowsTheColliderNotTheTag) {
  struct Case {
    const char* tag;
    bool is_trigger;
  } cases[] = {{"Barrier", true}, {"fail", true}, {"finish", false}, {"Finish_Point", false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.tag);
    contact_log().clear();
    std::string scene = R"({"objects": [
      {"name": "Thing", "tag": ")" +
                        std::string(c.tag) + R"(", "position": [0, 0, 0], "components": [
        {"type": "BoxCollider", "size": [6, 1, 6], "is_trigger": )" +
                        std::string(c.is_trigger ? "true" : "false") + R"(}]},
      {"name": "Ball", "position": [0, 3, 0], "components": [
        {"type": "Rigidbody"}, {"type": "SphereCollider"}, {"type": "ContactLog"}]}]})";
    ASSERT_EQ(t.load_text(scene), "");
    steps(120);
    ASSERT_EQ(contact_log().size(), 1u);
    EXPECT_EQ(contact_log()[0], (ContactEvent{"Ball", "Thing", c.tag, c.is_trigger}));
  }
}

TEST_F(Contacts, KinematicBodiesEnterTriggersButDoNotCollideWithStatics) {
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "Zone", "tag": "finish", "position": [0, 0, 10], "components": [
      {"type": "BoxCollider", "size": [4, 4, 4], "is_trigger": true}]},
    {"name": "Wall", "tag": "Barrier", "position": [0, 0, 20], "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]},
    {"name": "Mover", "position": [0, 0, 0], "components": [
      {"type": "Rigidbody", "is_kinematic": true}, {"type": "BoxCollider"}, {"type": "ContactLog"}]}]})"),
            "");
  kb::GameObject* mover = t.find("Mover");
  for (int i = 0; i <= 50; ++i) {
    mover->set_world_position({0, 0, 0.5f * i});
    steps(1);
  }
  EXPECT_EQ(count("Mover", "Zone", true), 1);
  EXPECT_EQ(count("Mover", "Wall", false), 0);
  EXPECT_EQ(contact_log().size(), 1u);
}

// Removes whatever enters it, as a scene utility does.
class Shredder : public kb::Component {
  KB_COMPONENT(Shredder)
 public:
  void on_trigger_enter(kb::GameObject& other) override {
    kbtest::contact_log().push_back({"shredded", other.name(), other.tag(), true});
    kb::engine().destroy(&other);
  }
};

TEST_F(Contacts, AHandlerMayDestroyTheOtherObject) {
  kb::TypeRegistry::add<Shredder>();
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "Pit", "position": [0, 0, 0], "components": [
      {"type": "BoxCollider", "size": [6, 1, 6], "is_trigger": true}, {"type": "Shredder"}]},
    {"name": "Ball", "position": [0, 3, 0], "components": [
      {"type": "Rigidbody"}, {"type": "SphereCollider"}, {"type": "ContactLog"}]}]})"),
            "");
  steps(120);
  EXPECT_EQ(t.find("Ball"), nullptr);
  // Nothing is delivered to the ball once it is destroyed.
  ASSERT_FALSE(contact_log().empty());
  EXPECT_EQ(contact_log().back().self, "shredded");
  world().sync();
  EXPECT_EQ(world().body_count(), 1u);
}

}  // namespace
