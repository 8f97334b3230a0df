/*
 * Calls the player's contact handlers directly with tagged objects, with no collision needed, and
 * checks what each tag sets off: a lowered counter and a failure, a completion, a lifter's motion
 * or the next effect of a chain. The level needs one step before the vehicle is used. Failing and
 * completing come after a delay, so those tests run time to just before and just after the moment.
 */
#include <gtest/gtest.h>

#include "MiniLevel.h"
#include "gameplay/ParticleArrayScript.h"
#include "gameplay/PlayerScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/PrefStore.h"
#include "platform/physics/Rigidbody.h"
#include "state/Keys.h"

using kbtest::MiniLevel;
namespace keys = kb::keys;

namespace {

// Tagged volumes and solids beside the mini level, touched by calling the contact handlers
// as the physics step would.
struct Contacts : ::testing::Test {
  // The pointers are looked up once and stay usable because these tests never load another scene.
  Contacts() {
    m.t.step();
    vehicle = m.t.find("Vehicles/Car0");
    player = vehicle->get_component<PlayerScript>();
  }
  // Makes a new object on each call and gives it no collider, so it takes part only in the calls a
  // test makes itself.
  kb::GameObject& tagged(const std::string& tag) {
    kb::GameObject* o = m.t->create_object(tag + "Thing");
    o->set_tag(tag);
    return *o;
  }
  MiniLevel m;
  kb::GameObject* vehicle = nullptr;
  PlayerScript* player = nullptr;
};

TEST_F(Contacts, BarrierLowersTheCounterShowsTheSignAndFailsOneSecondLater) {
  player->on_collision_enter(tagged("Barrier"));
  // The counter starts at 2 and drops within the call, while the text on screen follows in the
  // next frame.
  EXPECT_EQ(m.gm().ChanceCollision, 1);
  EXPECT_TRUE(m.t.get<kb::AudioSource>("Audio/Warning")->playing);
  EXPECT_TRUE(m.active("UI/Warning"));
  m.t.step();
  EXPECT_EQ(m.text("UI/CollisionText"), "1");
  // With the step before it this stops short of the one second; the next 0.15 s carries the level
  // past it.
  m.t.run(0.9);
  EXPECT_FALSE(m.active("UI/Fail"));
  m.t.run(0.15);
  EXPECT_TRUE(m.active("UI/Fail"));
  EXPECT_EQ(kb::engine().time_scale(), 0.0f);
}

TEST_F(Contacts, TwoContactsLowerTheCounterTwiceAndFailOnce) {
  player->on_collision_enter(tagged("fail"));
  m.t.run(0.5);
  player->on_collision_enter(tagged("Barrier"));
  m.t.run(2);
  EXPECT_EQ(m.gm().ChanceCollision, 0);
  EXPECT_TRUE(m.active("UI/Fail"));
}

// Each known tag is given to the handler of the other kind. The 3 s are longer than the longest
// delay, 2 s for Finish_Point, so a late failure or completion would show.
TEST_F(Contacts, TagsActOnlyWithTheirKindOfContact) {
  player->on_trigger_enter(tagged("Barrier"));
  player->on_collision_enter(tagged("finish"));
  player->on_collision_enter(tagged("Untagged"));
  player->on_trigger_enter(tagged("c1"));
  m.t.run(3);
  EXPECT_EQ(m.gm().ChanceCollision, 2);
  EXPECT_FALSE(m.active("UI/Fail"));
  EXPECT_FALSE(m.active("UI/Complete"));
}

struct FinishCase {
  const char* tag;
  double completes_after;
};

class FinishTest : public ::testing::TestWithParam<FinishCase> {};

TEST_P(FinishTest, FreezesTheVehicleAndCompletesAfterItsDelay) {
  MiniLevel m;
  m.t.step();
  kb::GameObject* car = m.t.find("Vehicles/Car0");
  auto* body = car->add_component<kb::Rigidbody>();
  kb::GameObject* volume = m.t->create_object("Volume");
  volume->set_tag(GetParam().tag);
  // Starts hidden as a child of the volume, since Finish_Point is expected to show it and "finish"
  // to leave it as it is.
  kb::GameObject* flag = m.t->create_object("Flag", volume);
  flag->set_active(false);
  car->get_component<PlayerScript>()->on_trigger_enter(*volume);
  EXPECT_TRUE(body->is_kinematic);
  EXPECT_EQ(flag->active_self(), std::string(GetParam().tag) == "Finish_Point");
  // Brackets the delay: for 1.0 the panel is looked for at 0.95 s and at 1.05 s.
  m.t.run(GetParam().completes_after - 0.05);
  EXPECT_FALSE(m.active("UI/Complete"));
  m.t.run(0.1);
  EXPECT_TRUE(m.active("UI/Complete"));
  // A barrier after the finish ends nothing more.
  car->get_component<PlayerScript>()->on_collision_enter(*m.t->create_object("B"));
  kb::GameObject* barrier = m.t->create_object("Wall");
  barrier->set_tag("Barrier");
  car->get_component<PlayerScript>()->on_collision_enter(*barrier);
  m.t.run(2);
  EXPECT_FALSE(m.active("UI/Fail"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FinishTest,
                         ::testing::Values(FinishCase{"finish", 1.0},
                                           FinishCase{"Finish_Point", 2.0}));

TEST_F(Contacts, LifterStartsItsMotionAndNothingElse) {
  kb::GameObject& lifter = tagged("Lifter");
  auto* anim = lifter.add_component<kb::Animator>();
  // Disabled first, so that finding it enabled proves the contact did it.
  anim->set_enabled(false);
  player->on_trigger_enter(lifter);
  EXPECT_TRUE(anim->enabled());
  m.t.run(2);
  EXPECT_FALSE(m.active("UI/Complete"));
  EXPECT_FALSE(m.active("UI/Fail"));
}

TEST_F(Contacts, EffectChainOfFourHidesAndShowsInOrderAndStopsAtItsEnd) {
  kb::GameObject* holder = m.t->create_object("Chain");
  std::vector<kb::GameObject*> fx;
  for (int i = 0; i < 4; ++i) {
    fx.push_back(m.t->create_object("Fx" + std::to_string(i), holder));
    fx.back()->set_active(i == 0);
  }
  // The player finds the chain through this static pointer. It is cleared so that the component
  // added next registers itself, which the assertion below confirms.
  ParticleArrayScript::instance = nullptr;
  auto* chain = holder->add_component<ParticleArrayScript>();
  for (auto* f : fx) chain->ParticleArray.emplace_back(f);
  ASSERT_EQ(ParticleArrayScript::instance.get(), chain);
  // One character for each effect in array order: "0100" means that only Fx1 shows.
  auto shown = [&] {
    std::string s;
    for (auto* f : fx) s += f->active_self() ? '1' : '0';
    return s;
  };
  kb::GameObject& marker = tagged("particle");
  player->on_trigger_enter(marker);
  EXPECT_EQ(shown(), "0100");
  player->on_trigger_enter(marker);
  EXPECT_EQ(shown(), "0010");
  player->on_trigger_enter(marker);
  EXPECT_EQ(shown(), "0000");
  player->on_trigger_enter(marker);  // past the end: nothing indexes past the array
  player->on_trigger_enter(marker);
  EXPECT_EQ(shown(), "0000");
  // Five contacts leave the index at 4, the length of the array, yet all five are logged.
  EXPECT_EQ(chain->i, 4);
  EXPECT_EQ(kbtest::TestEngine::count_logged("point is trigger"), 5);
}

}  // namespace
