// Rigid bodies and static colliders kept in step with their objects.
#include <cmath>
#include <optional>

#include "PhysicsFixture.h"

namespace {

using kbtest::PhysicsTest;

constexpr const char* kGroundAndBox = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "Box", "position": [0, 3, 0], "components": [
    {"type": "Rigidbody", "mass": 2}, {"type": "BoxCollider"}]}]})";

struct Bodies : PhysicsTest {
  void SetUp() override { ASSERT_EQ(t.load_text(kGroundAndBox), ""); }
  kb::GameObject& box() { return *t.find("Box"); }
  kb::Rigidbody& rb() { return *t.get<kb::Rigidbody>("Box"); }
};

TEST_F(Bodies, FallsInFixedStepsAndComesToRestOnTheGround) {
  steps(25);
  // 25 steps of 0.02 s under gravity (semi-implicit Euler): 3 - g dt^2 n(n+1)/2.
  EXPECT_NEAR(box().world_position().y, 3 - 9.81f * 0.0004f * 25 * 26 / 2, 0.01f);
  EXPECT_NEAR(rb().velocity.get().y, -9.81f * 0.5f, 0.05f);
  steps(150);
  EXPECT_NEAR(box().world_position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb().velocity.get().length(), 0, 0.05f);
}

TEST_F(Bodies, NothingMovesWhileTheTimeScaleIsZero) {
  steps(10);
  kb::Vec3 at = box().world_position();
  uint64_t stepped = world().step_count();
  t->set_time_scale(0);
  t.step(120);
  EXPECT_EQ(box().world_position(), at);
  EXPECT_EQ(world().step_count(), stepped);
  t->set_time_scale(1);
  steps(5);
  EXPECT_LT(box().world_position().y, at.y - 0.1f);
}

// Switching kinematic stops the body where it is: by the call (at once) or by a field
// set as the driver makes it (at the next step, before the body moves again).
TEST_F(Bodies, KinematicSwitchStopsTheBodyWhereItIs) {
  for (bool by_field : {false, true}) {
    SCOPED_TRACE(by_field ? "field set" : "set_kinematic");
    rb().set_kinematic(false);
    box().set_world_position({0, 3, 0});
    steps(15);
    ASSERT_LT(rb().velocity.get().y, -2.0f);
    kb::Vec3 at = box().world_position();
    if (by_field) {
      const kb::FieldInfo* f = rb().type().field("is_kinematic");
      ASSERT_EQ(f->set(rb().type().field_ptr(rb(), *f), kb::Value(true), t->live_context()), "");
    } else {
      rb().set_kinematic(true);
      EXPECT_EQ(rb().velocity.get(), kb::Vec3{});
    }
    steps(1);
    EXPECT_NEAR((box().world_position() - at).length(), 0, 1e-5f);
    steps(30);
    EXPECT_NEAR((box().world_position() - at).length(), 0, 1e-5f);
    EXPECT_EQ(rb().velocity.get(), kb::Vec3{});
  }
  // And released, it falls again from there.
  float y = box().world_position().y;
  rb().set_kinematic(false);
  steps(10);
  EXPECT_LT(box().world_position().y, y - 0.1f);
}

TEST_F(Bodies, MovesByCodeTeleportBodiesStaticOnesToo) {
  steps(150);
  box().set_world_position({6, 2, 0});
  steps(1);
  EXPECT_NEAR(box().world_position().x, 6, 1e-3f);
  EXPECT_NEAR(box().world_position().y, 2, 0.05f);
  // Take the ground from under it to a place the box falls onto later.
  t.find("Ground")->set_world_position({100, -0.5f, 0});
  steps(60);
  EXPECT_LT(box().world_position().y, -4.0f);
  t.find("Ground")->set_world_position({6, -8, 0});
  steps(150);
  EXPECT_NEAR(box().world_position().y, -7.5f + 0.5f, 0.05f);
}

TEST_F(Bodies, DeactivatedOrDestroyedCollidersLeaveTheWorld) {
  steps(150);
  world().sync();
  EXPECT_EQ(world().body_count(), 2u);
  t.find("Ground")->set_active(false);
  steps(20);
  EXPECT_LT(box().world_position().y, 0.0f);
  EXPECT_EQ(world().body_count(), 1u);
  // Back under the box, active again: it lands on it.
  t.find("Ground")->set_world_position({0, -20, 0});
  t.find("Ground")->set_active(true);
  steps(200);
  EXPECT_NEAR(box().world_position().y, -19.5f + 0.5f, 0.05f);
  t->destroy(t.find("Ground"));
  steps(30);
  EXPECT_LT(box().world_position().y, -19.0f);
  t->destroy(&box());
  steps(1);
  EXPECT_EQ(world().body_count(), 0u);
}

TEST_F(Bodies, DisabledRigidbodyLeavesAStaticCollider) {
  steps(10);
  rb().set_enabled(false);
  kb::Vec3 at = box().world_position();
  steps(30);
  EXPECT_EQ(box().world_position(), at);
  rb().set_enabled(true);
  steps(10);
  EXPECT_LT(box().world_position().y, at.y - 0.1f);
}

TEST_F(Bodies, EditedFieldsTakeEffectAtTheNextStep) {
  steps(150);
  auto set = [&](kb::Component& c, const char* field, kb::Value v) {
    const kb::FieldInfo* f = c.type().field(field);
    ASSERT_NE(f, nullptr) << field;
    ASSERT_EQ(f->set(c.type().field_ptr(c, *f), v, t->live_context()), "");
  };
  // A taller box stands taller on the ground.
  set(*t.get<kb::BoxCollider>("Box"), "size", kb::Value(std::vector<kb::Value>{1, 3, 1}));
  steps(100);
  EXPECT_NEAR(box().world_position().y, 1.5f, 0.05f);
  // A velocity written in slides it.
  set(rb(), "velocity", kb::Value(std::vector<kb::Value>{0, 0, 5}));
  steps(1);
  EXPECT_GT(box().world_position().z, 0.05f);
  // A trigger has no contact response: the box falls through what is now a trigger.
  set(*t.get<kb::BoxCollider>("Ground"), "is_trigger", kb::Value(true));
  steps(30);
  EXPECT_LT(box().world_position().y, 0.0f);
}

// The body's state as physics holds it: where it is, how it moves and whether it sleeps.
TEST_F(Bodies, StateIsThePhysicsBodysAndItSleepsAtRest) {
  steps(25);
  std::optional<kb::BodyState> s = rb().body_state();
  ASSERT_TRUE(s);
  EXPECT_NEAR((s->position - box().world_position()).length(), 0, 1e-5f);
  EXPECT_NEAR((s->velocity - rb().velocity.get()).length(), 0, 1e-5f);
  EXPECT_NEAR(s->velocity.y, -9.81f * 0.5f, 0.05f);
  EXPECT_EQ(s->activation, kb::Activation::Active);
  EXPECT_FALSE(s->sleeping());
  EXPECT_FALSE(s->kinematic);
  steps(400);
  s = rb().body_state();
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->sleeping());
  EXPECT_NEAR(s->position.y, 0.5f, 0.03f);
  rb().set_kinematic(true);
  steps(1);
  EXPECT_TRUE(rb().body_state()->kinematic);
}

// A drag force slows the body along its motion, in proportion to the force over the mass.
TEST_F(Bodies, DragForcePushesAgainstTheMotion) {
  steps(1);
  rb().set_velocity({0, 0, 10});
  steps(1);
  for (float force : {0.0f, 100.0f}) {
    SCOPED_TRACE(force);
    kb::Vec3 v = rb().body_state()->velocity;
    rb().apply_drag_force(force);
    steps(1);
    // 2 kg for one step of 0.02 s; gravity pulls only along y.
    float expected = v.z - force / 2 * kb::Engine::kFixedStep * v.z / v.length();
    EXPECT_NEAR(rb().body_state()->velocity.z, expected, 1e-3f);
  }
}

TEST(BodiesScenes, CollidersOfChildrenJoinTheRigidbodyAbove) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Body", "position": [0, 4, 0], "components": [{"type": "Rigidbody"}],
     "children": [{"name": "Foot", "position": [0, -1, 0], "components": [{"type": "BoxCollider"}]}]}]})"),
            "");
  t.step(200, kb::Engine::kFixedStep);
  // The foot (a unit box one metre below the body) stands on the ground.
  EXPECT_NEAR(t.find("Body")->world_position().y, 1.5f, 0.05f);
  EXPECT_EQ(t->active_scene()->extension<kb::PhysicsWorld>()->body_count(), 2u);
}

TEST(BodiesScenes, FrozenRotationKeepsATiltedBoxTilted) {
  for (bool frozen : {true, false}) {
    kbtest::TestEngine t;
    std::string scene = R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"name": "Box", "position": [0, 2, 0], "rotation": [0, 0, 30], "components": [
        {"type": "Rigidbody", "freeze_rotation": )" +
                        std::string(frozen ? "true" : "false") +
                        R"(}, {"type": "BoxCollider"}]}]})";
    ASSERT_EQ(t.load_text(scene), "");
    kb::Quat before = t.find("Box")->world_rotation();
    t.step(150, kb::Engine::kFixedStep);
    kb::Quat after = t.find("Box")->world_rotation();
    float dot = std::fabs(before.x * after.x + before.y * after.y + before.z * after.z +
                          before.w * after.w);
    if (frozen)
      EXPECT_NEAR(dot, 1, 1e-5f);
    else
      EXPECT_LT(dot, 0.99f);  // it tipped over onto a face
  }
}

TEST(BodiesScenes, TemplateCopiesGetBodiesOfTheirOwn) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Templates", "active": false, "children": [
      {"name": "Crate", "position": [0, 3, 0], "components": [
        {"type": "Rigidbody", "mass": 3}, {"type": "BoxCollider", "size": [2, 2, 2]}]}]}]})"),
            "");
  auto* world = t->active_scene()->extension<kb::PhysicsWorld>();
  t.step(1, kb::Engine::kFixedStep);
  EXPECT_EQ(world->body_count(), 1u);  // the inactive template has none
  kb::GameObject* a = t->instantiate(*t.find("Templates/Crate"));
  kb::GameObject* b = t->instantiate(*t.find("Templates/Crate"));
  a->set_world_position({-5, 3, 0});
  b->set_world_position({5, 6, 0});
  t.step(250, kb::Engine::kFixedStep);
  EXPECT_EQ(world->body_count(), 3u);
  EXPECT_EQ(a->get_component<kb::Rigidbody>()->mass, 3.0f);
  EXPECT_NEAR(a->world_position().y, 1, 0.05f);
  EXPECT_NEAR(b->world_position().y, 1, 0.05f);
  EXPECT_NEAR(b->world_position().x, 5, 0.05f);
}

}  // namespace
