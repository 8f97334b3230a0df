/*
 * Builds a complete scene as JSON text and loads it into a test engine, so that tests can press
 * buttons, move sliders and read the result. The text of each car is made from its number and
 * joined to the UI, menu and audio objects whose paths the components name. Showroom fills the
 * store, loads the text and steps once, in that order, so stored values are in place before the
 * components first run. Its helpers look objects up by path on every call and keep no pointers.
 * The store stays with the engine across loads, which lets a second load show what was kept.
 */
#pragma once
// A small showroom: four test cars on a floor (each with a body, a roof in the body's
// material and a glass cabin), the showroom and bars components wired to plain UI objects,
// a main menu panel and a loading overlay. Tests drive it through the real engine.
#include <functional>
#include <string>

#include "TestEngine.h"
#include "platform/engine/Ui.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "showroom/GunSpecificationSlider.h"
#include "showroom/MenuCars.h"

namespace kbtest {

// The number picks both the object's name and its paint: 2 gives "Car2", whose Body and Roof share
// the material "Body2". The cabin uses "Glass" in every car, so painting a body material must
// leave it alone. All cars start inactive at the same spot, so one of them has to be activated
// before anything is shown.
inline std::string showroom_car(int n) {
  std::string i = std::to_string(n);
  return R"({"include": "prefabs/vehicles/TestCar.json", "name": "Car)" + i +
         R"(", "active": false, "position": [0, 0.55, 0],
      "set": {"VehicleController": {"keyboard": false}},
      "children": [
        {"name": "Body", "components": [{"type": "MeshRenderer", "material": "Body)" +
         i + R"("}]},
        {"name": "Roof", "components": [{"type": "MeshRenderer", "material": "Body)" +
         i + R"("}]},
        {"name": "Cabin", "components": [{"type": "MeshRenderer", "material": "Glass"}]}]})";
}

// menu_extra and bars_extra are added to the fields of the two components.
inline std::string showroom_scene(const std::string& menu_extra = "",
                                  const std::string& bars_extra = "") {
  // The component fields refer to objects by path, so renaming or moving an object further down
  // means changing the matching path here too. Each extra text is inserted directly after the last
  // field of its component, before the closing brace, so a non-empty one has to begin with a
  // comma, as in: , "field": 1.
  return R"({
  "assets": {"materials": {
    "Body0": {"color": [0.9, 0.1, 0.1]}, "Body1": {"color": [0.1, 0.3, 0.9]},
    "Body2": {"color": [0.2, 0.7, 0.2]}, "Body3": {"color": [0.9, 0.6, 0.1]},
    "Glass": {"color": [0.1, 0.1, 0.15]},
    "PaintWhite": {"color": [1, 1, 1]}, "PaintTeal": {"color": [0, 0.6, 0.6]},
    "PaintBlack": {"color": [0.05, 0.05, 0.05]}}},
  "objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Showroom", "components": [
      {"type": "MenuCars",
       "spawnableVehicles": ["Vehicles/Car0", "Vehicles/Car1", "Vehicles/Car2", "Vehicles/Car3"],
       "leftButton": "UI/Left", "RightButton": "UI/Right", "purchase": "UI/Purchase",
       "purchaseTxt": "UI/Purchase/Price", "carSelectbtn": "UI/Select", "carselect": "UI/Select",
       "UpgradeButton": "UI/Upgrade", "txt": "UI/Status", "alert": "UI/Alert",
       "CoinText": "UI/Coins", "MainMenu": "Menu/MainMenu", "LoadingPanel": "Menu/Loading",
       "ButtonSound": "Audio/Click", "NoseSoundEffect": "Audio/Nose", "MainMenuSound": "Audio/Music",
       "UpgradePanel": "UI/Tuning", "PlayButtonPanel": "UI/PlayButtons",
       "PropertiesPanel": ["UI/Tuning/Tab0", "UI/Tuning/Tab1", "UI/Tuning/Tab2"],
       "CarFrount_suspension_slider": "UI/Tuning/Front", "CarRare_suspension_slider": "UI/Tuning/Rear",
       "CarSpeedSlider": "UI/Tuning/Speed", "CarSpeedValuesText": "UI/Tuning/SpeedText",
       "SuspentionSound": "Audio/Spring", "ColorSound": "Audio/Paint",
       "CarMaterials": ["PaintWhite", "PaintTeal", "PaintBlack"],
       "BodyMaterials": ["Body0", "Body1", "Body2", "Body3"])" +
         menu_extra + R"(},
      {"type": "GunSpecificationSlider", "Speed": "UI/Bars/Speed", "Brake": "UI/Bars/Brake",
       "Steering": "UI/Bars/Steering", "speed": [0.4, 0.5, 0.6, 0.9], "brake": [0.5, 0.5, 0.7, 0.8],
       "steering": [0.8, 0.6, 0.5, 0.7])" +
         bars_extra + R"(}]},
    {"name": "Vehicles", "children": [)" +
         showroom_car(0) + "," + showroom_car(1) + "," + showroom_car(2) + "," + showroom_car(3) +
         R"(]},
    {"name": "UI", "children": [
      {"name": "Left"}, {"name": "Right"},
      {"name": "Purchase", "children": [{"name": "Price", "components": [{"type": "Text"}]}]},
      {"name": "Select", "components": [{"type": "Button", "interactable": false}]},
      {"name": "Upgrade"},
      {"name": "Status", "components": [{"type": "Text", "text": "status"}]},
      {"name": "Alert", "active": false},
      {"name": "Coins", "components": [{"type": "Text"}]},
      {"name": "PlayButtons"},
      {"name": "Tuning", "active": false, "children": [
        {"name": "Tab0"}, {"name": "Tab1", "active": false}, {"name": "Tab2", "active": false},
        {"name": "Front", "components": [{"type": "Slider", "value": 0.5}]},
        {"name": "Rear", "components": [{"type": "Slider", "value": 0.5}]},
        {"name": "Speed", "components": [{"type": "Slider", "min": 100, "max": 200, "value": 120}]},
        {"name": "SpeedText", "components": [{"type": "Text"}]}]},
      {"name": "Bars", "children": [
        {"name": "Speed", "components": [{"type": "Slider"}]},
        {"name": "Brake", "components": [{"type": "Slider"}]},
        {"name": "Steering", "components": [{"type": "Slider"}]}]}]},
    {"name": "Menu", "children": [{"name": "MainMenu", "active": false}, {"name": "Loading", "active": false}]},
    {"name": "Audio", "children": [
      {"name": "Click", "components": [{"type": "AudioSource"}]},
      {"name": "Nose", "components": [{"type": "AudioSource"}]},
      {"name": "Spring", "components": [{"type": "AudioSource"}]},
      {"name": "Paint", "components": [{"type": "AudioSource"}]},
      {"name": "Music", "components": [{"type": "AudioSource", "loop": true}]}]}
  ]})";
}

// A test engine with the small showroom loaded after the given store values, started by
// one physics step.
struct Showroom {
  // The engine is a member, so the scene and the store live exactly as long as the fixture, and
  // each test that makes its own Showroom starts apart from the others.
  TestEngine t;
  explicit Showroom(const std::function<void(kb::PrefStore&)>& prepare = {},
                    const std::string& menu_extra = "", const std::string& bars_extra = "") {
    // The store has to be filled before the load, since the first step already acts on values such
    // as "index". The test for an empty function is needed because calling an empty std::function
    // throws.
    if (prepare) prepare(t.prefs());
    // An empty string means the load succeeded. ASSERT_EQ can't be used in a constructor because
    // it returns from the function, so a failed load is reported but the test body still runs.
    EXPECT_EQ(t.load_text(showroom_scene(menu_extra, bars_extra), "MainMenu"), "");
    physics_step();
  }
  // Loads the scene again, as a new visit does.
  void revisit() {
    // Only the scene is replaced: the store keeps what the last visit wrote, and the prepare
    // function isn't run again. The extra fields given to the constructor aren't repeated either,
    // so the components come back with the plain set. References taken from the helpers before
    // this call belong to the earlier scene and should be fetched again.
    EXPECT_EQ(t.load_text(showroom_scene(), "MainMenu"), "");
    physics_step();
  }
  // One frame long enough for one physics step.
  void physics_step() { t.step(1, kb::Engine::kFixedStep); }
  // Frames last exactly one fixed step, so each of them carries one physics step and the result
  // doesn't depend on a remainder of time.
  void seconds(double s) { t.run(s, kb::Engine::kFixedStep); }

  // Dereferences the instance unchecked, so it may be called only while a scene with a MenuCars is
  // loaded.
  MenuCars& mc() { return *MenuCars::instance; }
  // A path that matches no object also reads as not active, so a misspelt path satisfies
  // EXPECT_FALSE.
  bool active(const std::string& path) {
    kb::GameObject* o = t.find(path);
    return o && o->active();
  }
  // The path must lead to an object carrying a Text; a missing one is a null dereference here, and
  // the same goes for the slider, sound and car helpers.
  std::string text(const std::string& path) { return t.get<kb::Text>(path)->text; }
  kb::Slider& slider(const std::string& path) { return *t.get<kb::Slider>(path); }
  // Reads the current playing flag, not a history, so call silence() before the action whose sound
  // is being checked.
  bool played(const std::string& path) { return t.get<kb::AudioSource>(path)->playing; }
  // Stops the four effect sources but leaves the looping music alone.
  void silence() {
    for (const char* s : {"Click", "Nose", "Spring", "Paint"})
      t.get<kb::AudioSource>(std::string("Audio/") + s)->stop();
  }
  // The vehicle shown: the only active one, or -1.
  int shown() {
    int found = -1;
    for (int i = 0; i < 4; ++i)
      if (active("Vehicles/Car" + std::to_string(i))) {
        // A second active vehicle gives -2 rather than the first index, so a test expecting a
        // certain vehicle also fails when an old one was left on.
        if (found != -1) return -2;
        found = i;
      }
    return found;
  }
  kb::VehicleController& car(int n) {
    return *t.get<kb::VehicleController>("Vehicles/Car" + std::to_string(n));
  }
  // Reads the stored balance, not the text in UI/Coins, so it doesn't show whether the display was
  // refreshed.
  int coins() { return t.prefs().get_int("Coins"); }
};

}  // namespace kbtest
