// Prefab assets: a tree in a content file that a scene names and copies on demand. The file
// is read when first copied and its converted objects kept while the files they came from
// are unchanged; included prefabs keep their converted objects across loads too, while
// their assets are made afresh for every load.
#include <gtest/gtest.h>

#include <chrono>

#include "Probe.h"
#include "TestEngine.h"
#include "TempDir.h"

using kb::test::write_bytes;
using kbtest::Probe;
using kbtest::trace;

namespace {

constexpr const char* kCourse = R"({"object": {
  "name": "Course", "position": [10, 0, 0], "rotation": [0, 90, 0],
  "components": [{"type": "Probe", "target": "Start", "peer": "Cone", "items": ["/Outside"],
                  "mat": "Paint"}],
  "children": [
    {"name": "Start", "position": [0, 0, 5]},
    {"include": "parts/cone.json", "name": "Cone", "position": [0, 0, 9]}]}})";

std::string cone(int number) {
  return R"({"object": {"name": "Cone", "tag": "fail", "components": [{"type": "Probe", "number": )" +
         std::to_string(number) + "}]}}";
}

constexpr const char* kScene = R"({
  "assets": {"materials": {"Paint": {"color": [1, 0, 0]}},
             "prefabs": {"Course": {"file": "levels/course.json"}}},
  "objects": [{"name": "Outside"}]})";

// Writes a content file and moves its time on, so a rewrite within one clock tick still
// reads as a change.
void put(const std::filesystem::path& path, const std::string& text) {
  static auto tick = std::filesystem::file_time_type::clock::now();
  std::filesystem::create_directories(path.parent_path());
  write_bytes(path.string(), text);
  tick += std::chrono::seconds(1);
  std::filesystem::last_write_time(path, tick);
}

struct PrefabAssets : ::testing::Test {
  PrefabAssets() {
    kbtest::register_probes();
    trace().clear();
    put(dir.path() / "levels/course.json", kCourse);
    put(dir.path() / "parts/cone.json", cone(7));
  }
  kb::Engine::Options options() const {
    kb::Engine::Options o;
    o.content_dir = dir.path();
    return o;
  }
  const kb::Prefab& course(kbtest::TestEngine& t) {
    return *std::static_pointer_cast<kb::Prefab>(
        t->active_scene()->assets().find(kb::AssetKind::Prefab, "Course"));
  }
  kb::test::TempDir dir;
};

TEST_F(PrefabAssets, ACopyStandsAtThePrefabsPoseWithItsReferencesResolvedFromItsRoot) {
  kbtest::TestEngine t(options());
  ASSERT_EQ(t.load_text(kScene), "");
  EXPECT_EQ(t.find("Course"), nullptr) << "nothing is built until a copy is asked for";

  kb::GameObject* copy = t->instantiate(course(t));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Course(Clone)");
  EXPECT_TRUE(copy->active());
  EXPECT_NEAR((copy->child(0)->world_position() - kb::Vec3{15, 0, 0}).length(), 0, 1e-4);
  EXPECT_NEAR(copy->world_rotation().to_euler().y, 90, 1e-3);

  auto* probe = copy->get_component<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->target.get(), copy->find("Start"));
  EXPECT_EQ(probe->peer.get(), copy->find("Cone")->get_component<Probe>());
  EXPECT_EQ(probe->peer->number, 7);
  ASSERT_EQ(probe->items.size(), 1u);
  EXPECT_EQ(probe->items[0].get(), t.find("Outside"));
  EXPECT_EQ(probe->mat.get(),
            t->active_scene()->assets().find(kb::AssetKind::Material, "Paint").get());
  EXPECT_EQ(trace(), (std::vector<std::string>{"Course(Clone):awake", "Course(Clone):enable",
                                               "Cone:awake", "Cone:enable"}));
  t.step();
  EXPECT_EQ(trace().back(), "Cone:update");

  kb::GameObject* second = t->instantiate(course(t));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, copy);
  EXPECT_EQ(second->get_component<Probe>()->target.get(), second->find("Start"));
}

TEST_F(PrefabAssets, TheFileIsReadWhenCopiedAndKeptWhileItsFilesAreUnchanged) {
  put(dir.path() / "levels/course.json", "{\"object\": {\"name\": \"Course\",}}");
  kbtest::TestEngine t(options());
  ASSERT_EQ(t.load_text(kScene), "") << "the scene load only checks that the file is there";
  EXPECT_EQ(t->instantiate(course(t)), nullptr);
  EXPECT_TRUE(t.logged(
      "copy of prefab 'Course': content/levels/course.json:1:30: malformed JSON: syntax error "
      "while parsing object key - unexpected '}'; expected string literal"));

  put(dir.path() / "levels/course.json", kCourse);
  std::string error;
  auto first = kb::load_prefab(dir.path(), course(t), error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(kb::load_prefab(dir.path(), course(t), error), first) << "not converted again";

  // A change to a file it includes is a change to the prefab.
  put(dir.path() / "parts/cone.json", cone(8));
  auto changed = kb::load_prefab(dir.path(), course(t), error);
  ASSERT_NE(changed, nullptr) << error;
  EXPECT_NE(changed, first);
  kb::GameObject* copy = t->instantiate(course(t));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->find("Cone")->get_component<Probe>()->number, 8);
}

// An included prefab's converted objects are kept between loads; its assets, and those of
// the prefabs inside it, are the scene's own each time. A colour the game gave a shared
// material lasts for the run, the file's colour kept beside it.
TEST_F(PrefabAssets, IncludedPrefabsBringTheirAssetsToEveryLoadWithTheColoursOfTheRun) {
  put(dir.path() / "prefabs/painted.json", R"({
    "assets": {"materials": {"Gloss": {"color": [0, 1, 0]}}},
    "object": {"name": "Painted", "components": [{"type": "Probe", "mat": "Gloss"}],
               "children": [{"include": "prefabs/inner.json", "name": "Inner"}]}})");
  put(dir.path() / "prefabs/inner.json", R"({
    "assets": {"materials": {"Matte": {"color": [0, 0, 1]}}},
    "object": {"name": "Inner", "components": [{"type": "Probe", "mat": "Matte"}]}})");
  const std::string scene = R"({"objects": [{"include": "prefabs/painted.json", "name": "P"}]})";
  kbtest::TestEngine t(options());
  ASSERT_EQ(t.load_text(scene), "");
  kb::Material* gloss = t.get<Probe>("P")->mat.get();
  gloss->color = {1, 1, 1, 1};

  ASSERT_EQ(t.load_text(scene), "");
  kb::Material* again = t.get<Probe>("P")->mat.get();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->color, (kb::Color{1, 1, 1, 1}));
  EXPECT_EQ(again->authored_color, (kb::Color{0, 1, 0, 1}));
  again->color = again->authored_color;  // set back: the file's colour from then on
  ASSERT_EQ(t.load_text(scene), "");
  EXPECT_EQ(t.get<Probe>("P")->mat->color, (kb::Color{0, 1, 0, 1}));
  kb::Material* matte = t.get<Probe>("P/Inner")->mat.get();
  ASSERT_NE(matte, nullptr);
  EXPECT_EQ(matte, t->active_scene()->assets().find(kb::AssetKind::Material, "Matte").get());
}

}  // namespace
