// The game's own main menu scene with the showroom: its wiring, the gameplay vehicles on
// live suspension, the bars and palette against the line-up, labels that fit, the keys,
// the controls hidden under the main menu panel, and a rewarded video paid while it is open.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "TestEngine.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/adnet/SimulatedAdNetworks.h"
#include "platform/engine/Application.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Ui.h"
#include "platform/render/FontAtlas.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSceneManager.h"
#include "showroom/GunSpecificationSlider.h"
#include "showroom/MenuCars.h"

namespace {

using nlohmann::json;

// The trailing slash lets callers append just the part below the controls; the root object itself
// is looked up without it.
const std::string kUi = "Showroom/UI/";

// Reads the content the game itself loads, so expected values are not copied into the tests. A
// file that cannot be opened leaves nothing to parse, and json::parse then throws, which fails the
// test.
json read_json(const std::string& relative) {
  std::ifstream in(kbtest::content_dir() / relative);
  return json::parse(in);
}

// The main menu scene with its panel put away, as the play button leaves it.
struct RealShowroom {
  kbtest::TestEngine t;
  // Preferences are prepared before the load, so that they are in place when the scene starts. The
  // panel is then switched off directly rather than through its button, and the last step lets the
  // showroom notice and bring up its controls.
  explicit RealShowroom(const std::function<void(kb::PrefStore&)>& prepare = {}) {
    if (prepare) prepare(t.prefs());
    EXPECT_EQ(t.load("Mainmenu"), "");
    t.step(2, kb::Engine::kFixedStep);
    t.find("Canvas/MainMenu")->set_active(false);
    t.step(1, kb::Engine::kFixedStep);
  }
  MenuCars& mc() { return *MenuCars::instance; }
  kb::GameObject* shown() { return mc().spawnableVehicles[mc().selectedIndexcar].get(); }
  // An empty answer from the UI means the click was taken; any other text fails the test and is
  // printed with the path.
  void click(const std::string& path) { EXPECT_EQ(t->ui().click(*t.find(kUi + path)), "") << path; }
  // Press and release get a step each, so the game sees one whole key stroke and the next call
  // starts with the key up.
  void key(kb::Key k) {
    t->input().queue_key(k, true);
    t.step();
    t->input().queue_key(k, false);
    t.step();
  }
};

TEST(ShowroomContent, LoadsCleanlyAndShowsTheGameplayVehicles) {
  RealShowroom s;
  for (auto& line : kb::log::captured()) EXPECT_NE(line.level, kb::log::Level::error) << line.text;
  MenuCars& mc = s.mc();
  json lineup = read_json("prefabs/vehicles/lineup.json")["vehicles"];
  // Stops on a mismatch, because the loop below uses this count to index the vehicles and to name
  // the prefab files.
  ASSERT_EQ(mc.vehicle_count(), static_cast<int>(lineup.size()));
  ASSERT_GE(mc.vehicle_count(), 6);
  for (int n = 0; n < mc.vehicle_count(); ++n) {
    json prefab = read_json("prefabs/vehicles/vehicle_" + std::to_string(n) + ".json");
    kb::GameObject* v = mc.spawnableVehicles[n].get();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->name(), prefab["object"]["name"]);
    // No preference was set beforehand, so vehicle 0 is on display and the others are inactive.
    EXPECT_EQ(v->active(), n == 0);
    // The body material a paint replaces is the one gameplay colours.
    std::string body = "Body" + std::to_string(n);
    EXPECT_TRUE(prefab["assets"]["materials"].contains(body));
    ASSERT_TRUE(mc.BodyMaterials[n]);
    EXPECT_EQ(mc.BodyMaterials[n]->name(), body);
    // The arrow keys browse the showroom, so a vehicle on display must not take the keyboard as
    // driving input as well.
    EXPECT_FALSE(v->get_component<kb::VehicleController>()->keyboard);
  }
  EXPECT_EQ(kb::VehicleSceneManager::get().active_player_vehicle(),
            s.shown()->get_component<kb::VehicleController>());
}

TEST(ShowroomContent, BarsCarryEachVehiclesSpecificationValues) {
  RealShowroom s;
  auto& bars = *GunSpecificationSlider::instance;
  for (int n = 0; n < s.mc().vehicle_count(); ++n) {
    json spec = read_json("prefabs/vehicles/vehicle_" + std::to_string(n) + ".json")["_spec"];
    ASSERT_LT(n, static_cast<int>(bars.speed.size()));
    // The JSON numbers are narrowed to float, and the comparison tolerates a few units in the last
    // place, so decimal rounding does not fail it.
    EXPECT_FLOAT_EQ(bars.speed[n], spec["speed"].get<float>()) << n;
    EXPECT_FLOAT_EQ(bars.brake[n], spec["brake"].get<float>()) << n;
    EXPECT_FLOAT_EQ(bars.steering[n], spec["steering"].get<float>()) << n;
  }
}

TEST(ShowroomContent, EverySwatchShowsThePaletteColourItPaints) {
  RealShowroom s;
  MenuCars& mc = s.mc();
  ASSERT_GE(mc.CarMaterials.size(), 8u);
  std::set<std::tuple<float, float, float>> colours;
  int swatches = 0;
  for (kb::GameObject* o : s.t.find(kUi + "UpgradePanel/PaintTab")->children()) {
    auto* b = o->get_component<kb::Button>();
    // The tab holds other children too: those without a button, or whose first click handler is
    // something else, are passed over.
    if (!b || b->on_click.empty() || b->on_click[0].method != "CarColorChanger") continue;
    int k = static_cast<int>(b->on_click[0].arg.as_number());
    // The factory number stands for the authored colour and has no palette entry to compare with,
    // so it must be skipped before the range checks.
    if (k == MenuCars::kFactoryPaint) continue;
    ASSERT_GE(k, 0);
    ASSERT_LT(k, static_cast<int>(mc.CarMaterials.size()));
    kb::Color c = mc.CarMaterials[k]->color;
    EXPECT_EQ(o->get_component<kb::Image>()->color, c) << o->name();
    colours.insert({c.r, c.g, c.b});
    ++swatches;
  }
  // The two counts together prove that each palette entry has exactly one swatch. With 8 entries,
  // two swatches for entry 3 and none for entry 4 would still count 8, but the set would hold only
  // 7 colours.
  EXPECT_EQ(swatches, static_cast<int>(mc.CarMaterials.size()));
  EXPECT_EQ(colours.size(), mc.CarMaterials.size());
}

TEST(ShowroomContent, EveryLabelFitsOnOneLineWithTheLongestValuesItShows) {
  RealShowroom s;
  kb::render::FontAtlas font;
  ASSERT_TRUE(font.load());
  // Values the game writes into labels, at their longest.
  s.t.get<kb::Text>(kUi + "TopBar/CoinBox/CoinText")->text = "99999999";
  s.t.get<kb::Text>(kUi + "PlayButtonPanel/Purchase/PriceText")->text = "20000";
  s.t.get<kb::Text>(kUi + "UpgradePanel/SpeedTab/SpeedValue")->text = "200";
  std::vector<std::string> names;
  for (auto& v : s.mc().spawnableVehicles) names.push_back(v->name());
  std::vector<kb::GameObject*> all{s.t.find("Showroom/UI")};
  // Walks the tree breadth first, with the list serving as its own queue. It goes by index because
  // push_back may reallocate the vector, which would invalidate iterators.
  for (size_t i = 0; i < all.size(); ++i)
    for (kb::GameObject* c : all[i]->children()) all.push_back(c);
  int checked = 0;
  for (kb::GameObject* o : all) {
    auto* text = o->get_component<kb::Text>();
    if (!text) continue;
    kb::Rect r = s.t->ui().rect_of(*o);
    std::vector<std::string> samples{text->text};
    // The name label changes while browsing, so it is measured with the name of each vehicle and
    // not just the one on display.
    if (o->name() == "NameText") samples = names;
    for (auto& sample : samples) {
      std::string upper = sample;
      // Samples are measured in capitals. The cast to unsigned char matters because toupper is
      // undefined for negative values other than EOF, which a signed char can hold.
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      // The width must leave 4 units of the rectangle free, while the height may exceed it by 1.
      EXPECT_LE(font.line_width(upper, text->font_size, text->bold), r.w - 4)
          << s.t->path_of(o) << ": '" << upper << "'";
      EXPECT_LE(font.line_height(text->font_size), r.h + 1) << s.t->path_of(o);
    }
    ++checked;
  }
  // Guards against a walk that finds hardly any labels and so passes without having checked much.
  EXPECT_GT(checked, 20);
}

TEST(ShowroomContent, TheTuningSlidersRaiseAndLowerTheBodyOnItsLiveSuspension) {
  RealShowroom s;
  s.click("PlayButtonPanel/UpgradeButton");
  // The body moves on simulated springs, so each height is read only after 1.5 seconds of
  // settling.
  s.t.run(1.5, kb::Engine::kFixedStep);
  float authored = s.shown()->world_position().y;
  for (int i = 0; i < 12; ++i) {
    s.click("UpgradePanel/SuspensionTab/FrontPlus");
    s.click("UpgradePanel/SuspensionTab/RearPlus");
  }
  s.t.run(1.5, kb::Engine::kFixedStep);
  float raised = s.shown()->world_position().y;
  // A click moves the slider by 0.04, so 12 clicks took 0.5 to 0.98. From there 24 clicks down
  // leave 0.02, and the 25th has to stop at 0 instead of going negative.
  for (int i = 0; i < 25; ++i) {
    s.click("UpgradePanel/SuspensionTab/FrontMinus");
    s.click("UpgradePanel/SuspensionTab/RearMinus");
  }
  s.t.run(1.5, kb::Engine::kFixedStep);
  float lowered = s.shown()->world_position().y;
  // 0.5 -> 0.98 and then 0: travel 0.25 -> 0.49 -> 0 m, the body resting on its wheels.
  EXPECT_NEAR(raised - authored, 0.24f, 0.05f);
  // The bound is looser than the 0.25 m of travel taken away, since the body comes to rest on its
  // wheels before it has sunk that far.
  EXPECT_LT(lowered, authored - 0.15f);
  // The stored key starts with the vehicle number, and its spelling must match the saved
  // preference exactly.
  EXPECT_FLOAT_EQ(s.t.prefs().get_float("0FrountSuspension"), 0);
  EXPECT_EQ(kb::VehicleSceneManager::get().active_player_vehicle()->wheel_suspension(0), 0);
}

TEST(ShowroomContent, ArrowKeysBrowseAndEscapeStepsBackWhileTheShowroomIsUp) {
  RealShowroom s;
  auto& bars = *GunSpecificationSlider::instance;
  // Gives the bars a second to move, so that a low value after the arrow key points to a reset and
  // not to a bar that has yet to rise.
  s.t.run(1);
  s.key(kb::Key::Right);
  EXPECT_EQ(s.mc().selectedIndexcar, 1);
  EXPECT_LT(bars.Speed->get_component<kb::Slider>()->value, 0.1f);  // the arrow's reset ran
  s.key(kb::Key::Left);
  s.key(kb::Key::Left);  // the previous arrow is hidden on vehicle 0: nothing happens
  EXPECT_EQ(s.mc().selectedIndexcar, 0);
  // Escape first closes the tuning panel, then goes back to the main menu panel.
  s.click("PlayButtonPanel/UpgradeButton");
  s.key(kb::Key::Escape);
  EXPECT_FALSE(s.mc().UpgradeFlag);
  EXPECT_FALSE(s.t.find("Canvas/MainMenu")->active());
  s.key(kb::Key::Escape);
  EXPECT_TRUE(s.t.find("Canvas/MainMenu")->active());
  // Under the main menu panel the showroom's controls are hidden and the keys do nothing.
  EXPECT_FALSE(s.t.find("Showroom/UI")->active());
  s.key(kb::Key::Right);
  EXPECT_EQ(s.mc().selectedIndexcar, 0);
  s.t.find("Canvas/MainMenu")->set_active(false);
  // The controls follow the panel's state during a step, so they are not expected back right after
  // the panel is hidden.
  s.t.step();
  EXPECT_TRUE(s.t.find("Showroom/UI")->active());
}

// Rewarded videos shown so far, by either network (the splash may have shown a banner).
int rewarded_shows() {
  int n = 0;
  json state = kb::adnet::simulated_networks()->state_json();
  for (auto& show : state["shows"]) {
    std::string format = show["format"];
    // Two spellings of the format are accepted, since either network may have shown the video. The
    // comparison adds 0 or 1.
    n += format == "rewarded" || format == "rewardedVideo";
  }
  return n;
}

TEST(ShowroomContent, ARewardedVideoWatchedInTheShowroomPaysIntoTheReadOut) {
  kbtest::TestEngine t;
  t.prefs().set_int("Coins", 150);
  // The simulated network is set up before the splash scene starts the ad service: it fills
  // requests after 0.1 seconds and plays each rewarded video to its end in half a second.
  ASSERT_EQ(kb::adnet::simulated_networks()->configure(
                {{"primary",
                  {{"rewarded", {{"fill", true}, {"latency", 0.1}}},
                   {"player", "finish"},
                   {"show_seconds", 0.5}}}}),
            "");
  ASSERT_EQ(t.load("Splash"), "");  // the ad service starts there and stays
  t.step();
  ASSERT_EQ(t.load("MainMenu"), "");
  t.step();
  t.find("Canvas/MainMenu")->set_active(false);
  t.run(0.5);
  kb::GameObject& button = *t.find(kUi + "TopBar/RewardButton");
  // Without a network the button still takes the click, but no video is shown and no coins are
  // paid, even after a second.
  t->app().set_network_override(false);
  ASSERT_EQ(t->ui().click(button), "");
  t.run(1);
  EXPECT_EQ(t.prefs().get_int("Coins"), 150);
  EXPECT_EQ(rewarded_shows(), 0);
  t->app().set_network_override(true);
  ASSERT_EQ(t->ui().click(button), "");
  // No step lies between the click and this check, so the show has to be recorded within the click
  // itself.
  EXPECT_EQ(rewarded_shows(), 1);
  // Waits for the payment frame by frame, with a limit of 120 so that a missing reward fails the
  // next check instead of hanging. The reward is 200 coins, 150 becoming 350.
  for (int i = 0; i < 120 && t.prefs().get_int("Coins") == 150; ++i) t.step();
  EXPECT_EQ(t.prefs().get_int("Coins"), 350);
  // The label may be refreshed a frame after the coins are stored, hence one more step.
  t.step();
  EXPECT_EQ(t.get<kb::Text>(kUi + "TopBar/CoinBox/CoinText")->text, "350");
}

}  // namespace
