// The engine's scene components that headless runs keep as state: renderer materials,
// cameras, sound sources and authored motions.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/MeshRenderer.h"

namespace {

// Both boxes name the same material asset, which makes them share one material object until one
// asks for its own copy.
constexpr const char* kTwoBoxes = R"({
  "assets": {"materials": {"Paint": {"color": [1, 0, 0, 1]}}},
  "objects": [
    {"name": "A", "components": [{"type": "MeshRenderer", "mesh": "box", "material": "Paint"}]},
    {"name": "B", "components": [{"type": "MeshRenderer", "mesh": "box", "material": "Paint"}]}
  ]})";

TEST(MeshRendererMaterial, SharedChangeShowsEverywhereInstanceChangeOnlyOnItsOwner) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kTwoBoxes), "");
  auto* a = t.get<kb::MeshRenderer>("A");
  auto* b = t.get<kb::MeshRenderer>("B");
  ASSERT_TRUE(a && b);
  // Pointers are compared, so this is one shared object and not two equal ones. Reading the
  // current material must not make a copy, as the next check confirms.
  EXPECT_EQ(a->current_material(), b->current_material());
  EXPECT_FALSE(a->has_instance());

  // The first call copies the shared material and makes the copy current for this renderer; later
  // calls return that same copy.
  kb::Material* own = a->material_instance();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(a->material_instance(), own) << "the copy is made once";
  EXPECT_EQ(own->copied_from.get(), a->shared_material());
  EXPECT_EQ(own->color, (kb::Color{1, 0, 0, 1}));
  own->color = {0, 1, 0, 1};
  EXPECT_EQ(a->current_material()->color, (kb::Color{0, 1, 0, 1}));
  EXPECT_EQ(b->current_material()->color, (kb::Color{1, 0, 0, 1}));

  // A change of the shared material reaches B but not A's own copy.
  b->shared_material()->color = {0, 0, 1, 1};
  EXPECT_EQ(b->current_material()->color, (kb::Color{0, 0, 1, 1}));
  EXPECT_EQ(a->current_material()->color, (kb::Color{0, 1, 0, 1}));
}

TEST(MeshRendererMaterial, NewSharedMaterialReplacesTheOwnCopy) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kTwoBoxes), "");
  auto* a = t.get<kb::MeshRenderer>("A");
  // Makes a copy first, so that there is one for the new shared material to displace.
  a->material_instance()->color = {0, 1, 0, 1};
  auto other = std::make_shared<kb::Material>("Other");
  // The field is assigned directly and no step follows, so the renderer has to notice the change
  // when it is next asked for a material.
  a->material = kb::AssetRef<kb::Material>(other);
  // Checked before material_instance is called again, because that call makes a new copy, which
  // then becomes the current material.
  EXPECT_EQ(a->current_material(), other.get());
  EXPECT_NE(a->material_instance(), other.get());
  EXPECT_EQ(a->material_instance()->copied_from, other);
}

TEST(MeshRendererMaterial, UnknownMeshIsAnErrorInTheLog) {
  kbtest::TestEngine t;
  // An unknown mesh name does not fail the load, which still returns an empty error; the problem
  // shows in the log instead.
  ASSERT_EQ(t.load_text(R"({"objects": [{"name": "A",
      "components": [{"type": "MeshRenderer", "mesh": "teapot"}]}]})"),
            "");
  t.step();
  EXPECT_TRUE(
      kbtest::TestEngine::logged("MeshRenderer on 'A': unknown mesh 'teapot', drawn as a box"));
}

TEST(CameraMain, FirstActiveMainCameraThatDrawsTheScreen) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({"objects": [
      {"name": "Mirror", "components": [{"type": "Camera", "is_main": true, "render_to_texture": true}]},
      {"name": "Off", "active": false, "components": [{"type": "Camera", "is_main": true}]},
      {"name": "Side", "components": [{"type": "Camera"}]},
      {"name": "Chase", "components": [{"type": "Camera", "is_main": true}]}]})"),
            "");
  t.step();
  ASSERT_NE(kb::Camera::main(), nullptr);
  // Mirror comes first and is marked main, but it draws to a texture; Off is inactive and Side is
  // not marked main. That leaves Chase.
  EXPECT_EQ(kb::Camera::main()->game_object().name(), "Chase");
  // Mirror, Side and Chase. The list includes texture cameras but not the one on the inactive
  // object.
  EXPECT_EQ(kb::Camera::enabled_cameras().size(), 3u);
  t.find("Off")->set_active(true);
  t.find("Chase")->set_active(false);
  EXPECT_EQ(kb::Camera::main()->game_object().name(), "Off");
  // Here the component is disabled while its object stays active, which must rule the camera out
  // just as an inactive object does.
  t.find("Off")->get_component<kb::Camera>()->set_enabled(false);
  EXPECT_EQ(kb::Camera::main(), nullptr);
  // With no main camera the screen is seen through the first one that draws to it.
  ASSERT_NE(kb::Camera::main_view(), nullptr);
  // Mirror is still enabled and stands earlier in the scene, but it is passed over because it does
  // not draw to the screen.
  EXPECT_EQ(kb::Camera::main_view()->name(), "Side");
  t.find("Side")->set_active(false);
  EXPECT_EQ(kb::Camera::main_view(), nullptr) << "a mirror camera is never the screen's view";
}

// The click lasts 0.1 s, and the timings in the tests below are chosen around that length.
constexpr const char* kSounds = R"({
  "assets": {"clips": {
    "Click": {"synth": "click", "duration": 0.1},
    "Tune": {"synth": "music", "notes": [440, 0, 660, 550], "tempo": 120}}},
  "objects": [
    {"name": "Once", "components": [{"type": "AudioSource", "clip": "Click"}]},
    {"name": "Loop", "components": [{"type": "AudioSource", "clip": "Click", "loop": true}]},
    {"name": "Music", "components": [{"type": "AudioSource", "clip": "Tune", "play_on_awake": true,
                                      "loop": true}]}]})";

TEST(AudioSourceState, OneShotEndsLoopKeepsPlayingAndPauseDoesNotHoldSound) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kSounds), "");
  t.step();
  auto* once = t.get<kb::AudioSource>("Once");
  auto* loop = t.get<kb::AudioSource>("Loop");
  auto* music = t.get<kb::AudioSource>("Music");
  EXPECT_FALSE(once->playing);
  EXPECT_TRUE(music->playing) << "play_on_awake";
  EXPECT_FLOAT_EQ(kb::clip_length(*music->clip), 2.0f) << "four beats at 120 per minute";

  t->set_time_scale(0);  // a paused level: sound runs in real time
  once->play();
  loop->play();
  // The serial goes up by one with each play, which makes a restart visible even when the sound
  // was already playing and the playing flag does not change.
  uint32_t serial = once->play_serial();
  // Half of the click's 0.1 s, so the sound is restarted in the middle and not after its end.
  t.run(0.05);
  EXPECT_TRUE(once->playing);
  once->play();  // again from the start
  EXPECT_EQ(once->play_serial(), serial + 1);
  EXPECT_EQ(once->time(), 0);
  // Longer than the whole click, so the restarted one-shot ends. The loop has now run for about
  // 0.25 s and has wrapped twice, which leaves its time near 0.05 and below the clip's length.
  t.run(0.2);
  EXPECT_FALSE(once->playing);
  EXPECT_TRUE(loop->playing);
  EXPECT_LT(loop->time(), 0.1f);
  loop->stop();
  EXPECT_FALSE(loop->playing);
}

TEST(AudioSourceState, DisablingSilencesAndReenablingPlaysOnAwakeAgain) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kSounds), "");
  t.step();
  auto* music = t.get<kb::AudioSource>("Music");
  // Deactivating the object clears the playing flag at once, without a step, and activating it
  // starts the sound again because play_on_awake is set.
  t.find("Music")->set_active(false);
  EXPECT_FALSE(music->playing);
  t.find("Music")->set_active(true);
  EXPECT_TRUE(music->playing);
}

TEST(AudioSourceState, EnginePitchFollowsTheSpeedOfTheFollowedObject) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({
    "assets": {"clips": {"Engine": {"synth": "engine", "frequency": 60, "duration": 0.5}}},
    "objects": [{"name": "Car"},
      {"name": "Sound", "components": [{"type": "AudioSource", "clip": "Engine", "loop": true,
                                        "speed_from": "Car"}]}]})"),
            "");
  t.step();
  auto* s = t.get<kb::AudioSource>("Sound");
  s->play();
  // The car stands still here, so the measured speed is zero and the pitch stays at its base of 1.
  t.step(30);
  EXPECT_FLOAT_EQ(s->effective_pitch(), 1.0f);
  kb::GameObject* car = t.find("Car");
  for (int i = 0; i < 120; ++i) {  // 20 m/s
    // A step is a sixtieth of a second, so moving 20 / 60 each time makes 20 units a second. The
    // position is set directly, with no rigidbody, so the speed has to be measured from the change
    // of position.
    car->set_local_position(car->local_position() + kb::Vec3{0, 0, 20.0f / 60});
    t.step();
  }
  EXPECT_NEAR(s->measured_speed(), 20, 0.5);
  // At a speed of 20 the pitch is 1 + 0.045 * 20 = 1.9. The tolerance of 0.03 covers the speed's
  // own 0.5, which is worth 0.0225 of pitch.
  EXPECT_NEAR(s->effective_pitch(), 1 + 0.045f * 20, 0.03);
  EXPECT_LE(s->effective_pitch(), s->max_pitch);
}

// Key positions are offsets from the object's authored pose, not places in the scene: the last key
// puts the lift at y = 1 + 4 = 5. The animator starts disabled, so a test chooses when the motion
// begins.
constexpr const char* kLifter = R"({"objects": [{"name": "Lift", "position": [5, 1, 0],
  "components": [{"type": "Animator", "enabled": false, "keys": [
    {"time": 0, "position": [0, 0, 0]},
    {"time": 2, "position": [0, 4, 0], "rotation": [0, 90, 0]}]}]}]})";

TEST(AnimatorMotion, PlaysOnlyWhileEnabledFromTheAuthoredPoseAndHoldsTheEnd) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kLifter), "");
  // Steps taken while disabled must not use up the motion's time, or the halfway check below would
  // be off.
  t.step(30);
  kb::GameObject* lift = t.find("Lift");
  auto* anim = lift->get_component<kb::Animator>();
  EXPECT_EQ(lift->local_position(), (kb::Vec3{5, 1, 0})) << "not enabled yet";

  anim->set_enabled(true);
  t.run(1.0);
  // One second is half of the two-second motion: y = 1 + 4 / 2 = 3, and the turn is 45 of its 90
  // degrees.
  EXPECT_NEAR(lift->local_position().y, 3, 0.05);
  EXPECT_NEAR(lift->local_rotation().to_euler().y, 45, 1);
  anim->set_enabled(false);
  float held = lift->local_position().y;
  t.run(0.5);
  EXPECT_EQ(lift->local_position().y, held) << "a disabled motion stands still";

  anim->set_enabled(true);  // plays from the start of the motion again
  // Three seconds run past the last key at 2, so the pose is held there. The offsets still count
  // from the authored pose: counted from the held one at y = 3, the end would be 7 and not 5.
  t.run(3.0);
  EXPECT_NEAR(lift->local_position().x, 5, 1e-4);
  EXPECT_NEAR(lift->local_position().y, 5, 1e-4) << "the end pose, offsets from the authored one";
  EXPECT_TRUE(anim->finished());
}

TEST(AnimatorMotion, LoopWrapsAndWaitsWhileTheGameIsPaused) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({"objects": [{"name": "P", "components": [{"type": "Animator",
      "loop": true, "keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 1, "position": [2, 0, 0]}]}]}]})"),
            "");
  // The motion lasts 1 s, so after 1.5 s the loop is at 0.5 and x is half of 2.
  t.run(1.5);
  kb::GameObject* p = t.find("P");
  EXPECT_NEAR(p->local_position().x, 1, 0.05);
  t->set_time_scale(0);
  // With a time scale of 0 the motion stands still. Had it run on, it would be at 2.0 s, at the
  // seam of the loop and far from x = 1.
  t.run(0.5);
  EXPECT_NEAR(p->local_position().x, 1, 0.05);
}

TEST(AnimatorMotion, KeysReadBackAndBadKeysAreRefused) {
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(kLifter), "");
  // The misspelt field name makes the load return an error instead of being ignored. The first
  // scene has to survive the refused load, because the lift is fetched from it afterwards.
  EXPECT_NE(t.load_text(R"({"objects": [{"name": "X", "components": [{"type": "Animator",
      "keys": [{"time": 0, "hight": 2}]}]}]})"),
            "");
  auto* anim = t.get<kb::Animator>("Lift");
  const kb::TypeInfo& info = anim->type();
  const kb::FieldInfo* keys = info.field("keys");
  ASSERT_NE(keys, nullptr);
  // The keys are read through the type's field description, not from the animator directly: the
  // field's address and a context from the running engine give back a value in the form of scene
  // data.
  kb::Value v = keys->get(info.field_ptr(*anim, *keys), t->live_context());
  ASSERT_TRUE(v.is_array());
  ASSERT_EQ(v.as_array().size(), 2u);
  EXPECT_EQ(v.as_array()[1].get("time")->as_number(), 2);
}

}  // namespace
