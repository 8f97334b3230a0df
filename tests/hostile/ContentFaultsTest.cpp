// Hostile content: a copy of the real content folder with one file changed, loaded by the real
// game through the driver. Each fault is refused with an error naming the file and the field,
// or logged where the game can go on; none ends the game.
#include <gtest/gtest.h>

#include <fstream>

#include "hostile/HostileFixture.h"
#include "platform/engine/Assets.h"
#include "platform/render/TextureData.h"

namespace kbtest {
namespace {

using ojson = nlohmann::ordered_json;

// Objects nested `depth` deep as the children of one another.
std::string nested_objects(size_t depth) {
  std::string s;
  for (size_t i = 0; i < depth; ++i) s += R"({"name":"n","children":[)";
  s += R"({"name":"leaf"})";
  for (size_t i = 0; i < depth; ++i) s += "]}";
  return s;
}

ojson& component(ojson& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c;
  throw std::runtime_error("no " + type);
}

struct ContentCase {
  const char* name;
  std::function<void(ContentCopy&)> change;
  const char* scene;  // loaded through the driver
  bool loads;
  std::vector<std::string> has;  // pieces of the load's answer, or of the log when it loads
  int level = 0;                 // the stored level: a level file is read when it is played
};

std::vector<ContentCase> content_cases() {
  const char* level = "levels/level_05.json";
  const char* car = "prefabs/vehicles/vehicle_0.json";
  auto set_car = [car](const char* type, const char* field, double v) {
    return [=](ContentCopy& c) {
      c.edit_json(car, [&](ojson& j) { component(j["object"], type)[field] = v; });
    };
  };
  return {
      // A level's file is read when the level setup copies it: the scene loads and the
      // fault is logged.
      {"objects nested 20,000 deep in a level file",
       [=](ContentCopy& c) { c.write(level, R"({"object":)" + nested_objects(20000) + "}"); },
       "GamePlay",
       true,
       {"content/levels/level_05.json:1:", "nested deeper than 64 levels"},
       5},
      {"a deep array under a key of a scene file",
       [](ContentCopy& c) {
         std::string t = c.text("scenes/DriverTest.json");
         c.write("scenes/DriverTest.json",
                 "{\"_deep\": " + nested_arrays(30000) + "," + t.substr(t.find('{') + 1));
       },
       "DriverTest",
       false,
       {"content/scenes/DriverTest.json:1:", "nested deeper than 64 levels"}},
      {"a number past the double range in a prefab",
       [=](ContentCopy& c) {
         std::string t = c.text(level);
         c.write(level, t.replace(t.find("\"object\""), 0, "\"_big\": 1e400, "));
       },
       "GamePlay",
       true,
       {"content/levels/level_05.json", "number overflow"},
       5},
      {"a number past the float range in a field",
       set_car("VehicleController", "max_steer", 1e300),
       "GamePlay",
       false,
       {"vehicle_0.json", "max_steer", "float range"}},
      {"a mutual include cycle",
       [](ContentCopy& c) {
         c.write("prefabs/a.json", R"({"object": {"include": "prefabs/b.json"}})");
         c.write("prefabs/b.json", R"({"object": {"include": "prefabs/a.json"}})");
         c.edit_json("scenes/DriverTest.json", [](ojson& j) {
           j["objects"].push_back({{"include", "prefabs/a.json"}, {"name", "Loop"}});
         });
       },
       "DriverTest",
       false,
       {"prefabs include each other: 'prefabs/a.json' -> 'prefabs/b.json' -> 'prefabs/a.json'"}},
      {"a start marker at 1e38",
       [=](ContentCopy& c) {
         c.edit_json(level, [](ojson& j) {
           j["object"]["children"][0]["position"] = {0, 1e38, 0};
         });
       },
       "GamePlay",
       true,
       {"content/levels/level_05.json", "/object/children/0/position",
        "a coordinate beyond 100000 m"},
       5},
      {"a wheel radius of 0",
       set_car("VehicleController", "wheel_radius", 0),
       "GamePlay",
       false,
       {"content/prefabs/vehicles/vehicle_0.json", "wheel_radius", "0 is out of range"}},
      {"a mass of 0",
       set_car("Rigidbody", "mass", 0),
       "GamePlay",
       false,
       {"vehicle_0.json", "/mass", "out of range"}},
      {"a mass of -1e30",
       set_car("Rigidbody", "mass", -1e30),
       "GamePlay",
       false,
       {"vehicle_0.json", "/mass", "out of range"}},
      {"an engine force of 3.4e38",
       set_car("VehicleController", "engine_force", 3.4e38),
       "GamePlay",
       false,
       {"vehicle_0.json", "engine_force", "out of range"}},
      {"a level without its start marker",
       [=](ContentCopy& c) {
         c.edit_json("levels/level_00.json",
                     [](ojson& j) { j["object"]["children"][0]["name"] = "NotAStart"; });
       },
       "GamePlay",
       true,
       {"level 'Level00(Clone)' has no start marker"}},
  };
}

TEST(ContentFaults, EachReproducerIsRefusedWithTheFileAndField) {
  for (const ContentCase& c : content_cases()) {
    SCOPED_TRACE(c.name);
    ContentCopy content;
    c.change(content);
    ProcessResult r = drive({"--content", content.path().string(), "--prefs", ":memory:", "--scene",
                             "DriverTest", "--log-level", "error"},
                            {R"({"op":"prefs.set","key":"NewCurrentLevel","type":"int","value":)" +
                                 std::to_string(c.level) + "}",
                             R"({"op":"load","scene":")" + std::string(c.scene) + R"("})",
                             R"({"op":"step","frames":2})", R"({"op":"log"})", R"({"op":"quit"})"});
    // DriverTest itself may be the broken scene: the game then refuses to start, with the reason.
    if (std::string(c.scene) == "DriverTest") {
      EXPECT_EQ(r.exit_code, 1) << r.err;
      for (auto& piece : c.has) EXPECT_NE(r.err.find(piece), std::string::npos) << r.err;
      continue;
    }
    ASSERT_EQ(r.exit_code, 0) << r.err;
    nlohmann::json load = answer_at(r, 1);
    EXPECT_EQ(load["ok"], c.loads) << load.dump();
    std::string seen = c.loads ? answer_at(r, 3).dump() : load.dump();
    for (auto& piece : c.has) EXPECT_NE(seen.find(piece), std::string::npos) << seen;
  }
}

// From the command line the same fault in a prefab the scene includes ends start-up with the
// reason.
TEST(ContentFaults, AnOverflowingNumberInAPrefabStopsStartUpWithItsFile) {
  ContentCopy content;
  const char* car = "prefabs/vehicles/vehicle_3.json";
  std::string t = content.text(car);
  content.write(car, t.replace(t.find("\"object\""), 0, "\"_big\": -1e999, "));
  ProcessResult r = run_kerbside({"--headless", "--frames", "1", "--prefs", ":memory:", "--content",
                                  content.path().string(), "--scene", "GamePlay"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("content/prefabs/vehicles/vehicle_3.json"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("number overflow"), std::string::npos) << r.err;
}

// A PNG header of 16384 x 16384 pixels: refused from its header, before a gigabyte is decoded.
TEST(ContentFaults, AnImagePastTheSizeCapIsRefusedBeforeDecoding) {
  TempDir dir;
  auto be32 = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  png += be32(13) + "IHDR" + be32(16384) + be32(16384) + std::string("\x08\x06\x00\x00\x00", 5) +
         be32(0);
  std::ofstream(dir.path / "huge.png", std::ios::binary) << png;
  kb::Texture t("Huge");
  t.file = "huge.png";
  kb::render::Pixels p;
  EXPECT_TRUE(logs("16384 x 16384 pixels, more than 4096 on a side",
                   [&] { p = kb::render::texture_pixels(t, dir.path); }));
  EXPECT_LE(size_t(p.width) * p.height, 64u * 64u);
}

}  // namespace
}  // namespace kbtest
