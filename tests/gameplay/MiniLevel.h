/*
 * Builds the scene as JSON text, loads it into a test engine and gives tests short ways to reach
 * the scripts, panels and texts in it. The order is fixed in the constructor: the caller's store
 * values go in first, then the scene is loaded, so the scripts start with those values already in
 * place. The managers are reached through static instance pointers, so a test should hold one
 * MiniLevel at a time.
 */
#pragma once
// A small gameplay scene: the level manager with its panels and read-outs, three level
// templates (prefabs written in the scene), two vehicles. Tests drive it through the real engine.
#include <string>

#include "TestEngine.h"
#include "gameplay/GameManagerScript.h"
#include "gameplay/LevelManagerScript.h"

namespace kbtest {

// The text of manager_extra is pasted straight after the last GameManagerScript property, with no
// comma between them. It must therefore be empty or begin with a comma, followed by further
// properties in JSON. Levels and Minuts go by the same level number, so L1 goes with 2 minutes and
// L2 with 1. The starting flags matter to the tests: the failure, completion, exit, drive and
// settings panels begin off, while the mirror and the button panel begin on, so a change in either
// direction can be seen.
inline std::string mini_level_scene(const std::string& manager_extra = "") {
  return R"({
  "assets": {"materials": {"Paint0": {"color": [1, 1, 1]}, "Paint1": {"color": [0, 0, 1]}},
    "prefabs": {
      "L0": {"object": {"name": "L0", "children": [{"name": "Start", "position": [0, 0, 5], "rotation": [0, 90, 0]}]}},
      "L1": {"object": {"name": "L1", "position": [100, 0, 0], "children": [{"name": "Start", "position": [10, 0, 0], "rotation": [0, 180, 0]}]}},
      "L2": {"object": {"name": "L2", "children": [{"name": "Start", "position": [0, 0, -7]}]}}}},
  "objects": [
    {"name": "GameManager", "components": [
      {"type": "GameManagerScript", "TimerOn": true, "Minuts": [0, 2, 1],
       "PausePanel": "UI/Pause", "CompletePanel": "UI/Complete", "FailPanel": "UI/Fail",
       "ExitPanel": "UI/Exit", "AllButtonPanel": "UI/Buttons", "AllDriveButtonPanel": "UI/Drive",
       "BackMirrorOfCar": "UI/Mirror", "Camera": ["Vehicles/Car0/MirrorCam", "Vehicles/Car1/MirrorCam"],
       "GearUpButton": "UI/Buttons/GearUp", "GearDownButton": "UI/Buttons/GearDown",
       "LevelImageText": "UI/LevelText", "ChanceCollisionText": "UI/CollisionText",
       "SecondText": "UI/Seconds", "MinutText": "UI/Minutes",
       "DollarText": "UI/Complete/Bonus", "TotalCoinText": "UI/Complete/Total",
       "Mm": "Audio/Music", "EngineStartSound": "Audio/Engine", "WarningSound": "Audio/Warning",
       "ButtonSound": "Audio/Click", "MusicSound1": "UI/Settings/MusicOn",
       "MusicSound0": "UI/Settings/MusicOff", "WarningSignImage": "UI/Warning",
       "LoadingPanel": "UI/Loading", "LeftController": "UI/Drive/Left",
       "RightController": "UI/Drive/Right", "ShowCircleLeftHandSideSteering": "UI/Settings/LeftCircle",
       "ShowCircleRightHandSideSteering": "UI/Settings/RightCircle",
       "Sound1": "UI/Settings/SoundOn", "Sound0": "UI/Settings/SoundOff",
       "MusicSlider": "UI/Settings/Music", "CarSlider": "UI/Settings/Car",
       "SettingPanel": "UI/Settings", "LeftRightButton": "UI/Buttons/ToButtons",
       "SteeringButton": "UI/Buttons/ToWheel", "ShowCircleLeftRightButton": "UI/Settings/ButtonsCircle",
       "ShowCircleSteeringButton": "UI/Settings/WheelCircle")" +
         manager_extra + R"(},
      {"type": "LevelManagerScript",
       "Levels": ["L0", "L1", "L2"],
       "Players": ["Vehicles/Car0", "Vehicles/Car1"], "BodyMateriasls": ["Paint0", "Paint1"]}]},
    {"name": "Vehicles", "children": [
      {"name": "Car0", "active": false, "components": [{"type": "PlayerScript"}],
       "children": [{"name": "MirrorCam", "active": false}]},
      {"name": "Car1", "active": false, "components": [{"type": "PlayerScript"}],
       "children": [{"name": "MirrorCam", "active": false}]}]},
    {"name": "Audio", "children": [
      {"name": "Music", "components": [{"type": "AudioSource", "loop": true}]},
      {"name": "Engine", "components": [{"type": "AudioSource"}]},
      {"name": "Warning", "components": [{"type": "AudioSource"}]},
      {"name": "Click", "components": [{"type": "AudioSource"}]}]},
    {"name": "UI", "children": [
      {"name": "Pause", "active": false}, {"name": "Fail", "active": false},
      {"name": "Complete", "active": false, "children": [
        {"name": "Bonus", "components": [{"type": "Text"}]},
        {"name": "Total", "components": [{"type": "Text"}]}]},
      {"name": "Exit", "active": false},
      {"name": "Buttons", "children": [{"name": "GearUp"}, {"name": "GearDown"},
        {"name": "ToButtons"}, {"name": "ToWheel"}]},
      {"name": "Drive", "active": false, "children": [{"name": "Left"}, {"name": "Right"}]},
      {"name": "Mirror"}, {"name": "Warning", "active": false}, {"name": "Loading", "active": false},
      {"name": "LevelText", "components": [{"type": "Text"}]},
      {"name": "CollisionText", "components": [{"type": "Text"}]},
      {"name": "Seconds", "components": [{"type": "Text"}]},
      {"name": "Minutes", "components": [{"type": "Text"}]},
      {"name": "Settings", "active": false, "children": [
        {"name": "MusicOn"}, {"name": "MusicOff"}, {"name": "SoundOn"}, {"name": "SoundOff"},
        {"name": "LeftCircle"}, {"name": "RightCircle"}, {"name": "ButtonsCircle"}, {"name": "WheelCircle"},
        {"name": "Music", "components": [{"type": "Slider"}]},
        {"name": "Car", "components": [{"type": "Slider"}]}]}]}
  ]})";
}

// A test engine with the mini level loaded after the given store values.
struct MiniLevel {
  TestEngine t;
  // Values that the scripts read as the level starts, such as the level number or the vehicle
  // index, have to be set in prepare; setting them after construction is too late for the start.
  // An empty function is allowed and leaves the store as it is.
  explicit MiniLevel(const std::function<void(kb::PrefStore&)>& prepare = {},
                     const std::string& manager_extra = "") {
    if (prepare) prepare(t.prefs());
    std::string err = t.load_text(mini_level_scene(manager_extra), "GamePlay");
    // A constructor cannot use the ASSERT macros, which return from the function they stand in, so
    // a load error is recorded as a failure and the test carries on.
    EXPECT_EQ(err, "");
  }
  // Valid only once the scene has loaded, because the pointer is dereferenced without a check.
  GameManagerScript& gm() { return *GameManagerScript::instance; }
  LevelManagerScript& lm() { return *LevelManagerScript::instance; }
  // A path that finds nothing reads as inactive, just like an object that is switched off; use
  // find() where the two must be told apart. An object under an inactive parent also counts as
  // inactive, so children of the closed settings panel need active_self() instead.
  bool active(const std::string& path) {
    kb::GameObject* o = t.find(path);
    return o && o->active();
  }
  // The path must name an object with a Text component, such as UI/Seconds, as the result is used
  // directly.
  std::string text(const std::string& path) { return t.get<kb::Text>(path)->text; }
};

}  // namespace kbtest
