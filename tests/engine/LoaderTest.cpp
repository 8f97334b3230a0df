/*
 * Feeds scene JSON to the loader and checks both outcomes. Bad content must produce one exact
 * error text and leave the earlier scene active; good content must arrive in the matching Probe
 * fields, asset references included. Each row of the bad-content table runs as its own test
 * through the parameterized fixture. A separate test converts Euler angles to a quaternion and
 * back, without loading anything.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "TestEngine.h"

namespace {

struct BadContent {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  const char* json;
  const char* expected;  // the error names the file, the place and what is wrong
};

class Loader : public ::testing::TestWithParam<BadContent> {
 protected:
  // The rows name Probe as a component type, so it has to be registered before any scene is
  // loaded.
  Loader() { kbtest::register_probes(); }
};

TEST_P(Loader, GivesOneClearError) {
  kbtest::TestEngine t;
  // A good scene goes in first so that there is something for the failed load to leave in place.
  ASSERT_EQ(t.load_text(R"({"objects": [{"name": "Before"}]})", "Good"), "");
  // The scene name given here is also the file name in the message: "Bad" appears as "Bad.json".
  std::string err = t.load_text(GetParam().json, "Bad");
  EXPECT_EQ(err, GetParam().expected);
  // The scene before the bad one is still the active one.
  EXPECT_EQ(t->active_scene()->name(), "Good");
  EXPECT_NE(t.find("Before"), nullptr);
}

// Broken syntax is reported by line and column: in the first row, 3:18 is the closing brace after
// the trailing comma. Content that parses but is wrong is reported by its path in the JSON tree,
// with positions counted from 0, so "entry 1" is the second value and /children/1 the second of
// two equal names. Vertex numbers count from 0 as well, which makes 3 the first number past a
// model of three vertices.
INSTANTIATE_TEST_SUITE_P(
    Cases, Loader,
    ::testing::Values(
        BadContent{"Malformed", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
                   "Bad.json:3:18: malformed JSON: syntax error while parsing object key - "
                   "unexpected '}'; expected string literal"},
        BadContent{"UnknownType",
                   R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                   "Bad.json: /objects/0/components/0/type: unknown component type 'Nope'"},
        BadContent{"UnknownField",
                   R"({"objects": [{"name": "A", "components": [{"type": "Probe", "numbr": 1}]}]})",
                   "Bad.json: /objects/0/components/0/numbr: unknown field 'numbr' of Probe"},
        BadContent{
            "WrongType",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": "one"}]}]})",
            "Bad.json: /objects/0/components/0/number: expected an integer, got a string"},
        BadContent{
            "WrongArrayEntry",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "values": [1, "x"]}]}]})",
            "Bad.json: /objects/0/components/0/values: entry 1: expected a number, got a string"},
        BadContent{
            "MissingReference",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "A/Gone"}]}]})",
            "Bad.json: /objects/0/components/0/target: no object at path 'A/Gone'"},
        BadContent{
            "ReferenceWithoutComponent",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": "B"}]}, {"name": "B"}]})",
            "Bad.json: /objects/0/components/0/peer: the object at 'B' has no Probe"},
        BadContent{"DuplicateChildNames",
                   R"({"objects": [{"name": "P", "children": [{"name": "C"}, {"name": "C"}]}]})",
                   "Bad.json: /objects/0/children/1: two children of 'P' are named 'C'"},
        BadContent{"DuplicateRoots", R"({"objects": [{"name": "R"}, {"name": "R"}]})",
                   "Bad.json: /objects/1: two children of the scene are named 'R'"},
        BadContent{"UnknownKey", R"({"objects": [{"name": "A", "colour": 1}]})",
                   "Bad.json: /objects/0/colour: unknown key 'colour'"},
        BadContent{"MissingPrefab",
                   R"({"objects": [{"include": "prefabs/none.json", "name": "A"}]})",
                   "Bad.json: /objects/0/include: no prefab file 'prefabs/none.json'"},
        BadContent{"MissingPrefabAssetFile",
                   R"({"assets": {"prefabs": {"L": {"file": "levels/none.json"}}}, "objects": []})",
                   "Bad.json: /assets/prefabs/L/file: no prefab file 'levels/none.json'"},
        BadContent{"PrefabAssetWithoutTree", R"({"assets": {"prefabs": {"L": {}}}, "objects": []})",
                   "Bad.json: /assets/prefabs/L: a prefab needs a \"file\" or an \"object\", "
                   "not both"},
        BadContent{"PrefabAssetWithABadObject",
                   R"({"assets": {"prefabs": {"L": {"object": {"name": "L", "size": 2}}}}})",
                   "Bad.json: /assets/prefabs/L/object/size: unknown key 'size'"},
        BadContent{
            "UnknownAsset",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mat": "Paint"}]}]})",
            "Bad.json: /objects/0/components/0/mat: no material named 'Paint'"},
        BadContent{"ModelCornerPastItsVertices",
                   R"({"assets": {"models": {"M": {"vertices": [[0,0,0],[1,0,0],[0,1,0]],
                      "faces": [[0, 1, 3]]}}}, "objects": []})",
                   "Bad.json: /assets/models/M/faces/0: vertex 3 of 3"},
        BadContent{"ModelFaceOfTwoCorners",
                   R"({"assets": {"models": {"M": {"vertices": [[0,0,0],[1,0,0]],
                      "faces": [[0, 1]]}}}, "objects": []})",
                   "Bad.json: /assets/models/M/faces/0: a face needs 3 or more corners"},
        BadContent{"ModelNegativeCorner",
                   R"({"assets": {"models": {"M": {"vertices": [[0,0,0],[1,0,0],[0,1,0]],
                      "faces": [[0, -1, 2]]}}}, "objects": []})",
                   "Bad.json: /assets/models/M/faces/0: a corner is a vertex number"},
        BadContent{"ModelVertexOfTwoNumbers",
                   R"({"assets": {"models": {"M": {"vertices": [[0,0]]}}}, "objects": []})",
                   "Bad.json: /assets/models/M/vertices/0: expected [x, y, z]"}),
    [](const auto& info) { return info.param.name; });

// Loads one object that sets Probe fields of many kinds, so a conversion that breaks shows up at
// the field concerned. A new field kind needs an entry in this JSON and a check below.
TEST(LoaderValues, EveryFieldKindReadsFromContent) {
  kbtest::register_probes();
  kbtest::TestEngine t;
  ASSERT_EQ(t.load_text(R"({
    "assets": {"textures": {"T": {"generator": "checker"}},
               "materials": {"M": {"color": "#ff000080", "texture": "T"}}},
    "objects": [{"name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "tag": "Barrier",
      "components": [{"type": "Probe", "number": 3, "speed": 2, "flag": true, "label": "hi",
        "offset": [1, 0, 0], "tint": [0, 0.5, 1], "target": "A", "values": [1, 2.5],
        "mat": "M", "items": ["A", null]}]}]})"),
            "");
  auto* p = t.get<kbtest::Probe>("A");
  EXPECT_EQ(p->number, 3);
  EXPECT_FLOAT_EQ(p->speed, 2);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->label, "hi");
  EXPECT_EQ(p->offset, (kb::Vec3{1, 0, 0}));
  // The content gives three numbers for the tint; the alpha it leaves out becomes 1.
  EXPECT_EQ(p->tint, (kb::Color{0, 0.5f, 1, 1}));
  // A path may lead back to the object that holds the component.
  EXPECT_EQ(p->target.get(), t.find("A"));
  EXPECT_EQ(p->values, (std::vector<float>{1, 2.5f}));
  ASSERT_EQ(p->items.size(), 2u);
  // A null entry keeps its place in the list as an empty reference, so the list still has two
  // entries.
  EXPECT_FALSE(p->items[1]);
  // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128, and 128 / 255 is about
  // 0.502.
  EXPECT_FLOAT_EQ(p->mat->color.a, 128 / 255.0f);
  EXPECT_EQ(p->mat->texture->name(), "T");
  EXPECT_EQ(t.find("A")->tag(), "Barrier");
  // A turn of 90 degrees about y takes forward from +z to +x. This also shows that content gives
  // rotations in degrees.
  kb::Vec3 fwd = t.find("A")->forward();
  EXPECT_NEAR(fwd.x, 1, 1e-5);
  EXPECT_NEAR(fwd.z, 0, 1e-5);
}

TEST(EulerAngles, RoundTrip) {
  // No case has x at 90 or 270 degrees, where different angle triples describe the same rotation
  // and the comparison of single angles below could fail on a correct result.
  const kb::Vec3 cases[] = {{0, 0, 0},     {0, 90, 0},   {30, 45, 0},
                            {10, 200, 15}, {350, 10, 5}, {0, 0, 90}};
  for (kb::Vec3 e : cases) {
    kb::Vec3 back = kb::Quat::euler(e).to_euler();
    // Two perpendicular axes that land in the same place fix the whole rotation, so forward and up
    // together are enough to compare the two quaternions.
    kb::Vec3 fwd1 = kb::Quat::euler(e).rotate({0, 0, 1}),
             fwd2 = kb::Quat::euler(back).rotate({0, 0, 1});
    kb::Vec3 up1 = kb::Quat::euler(e).rotate({0, 1, 0}),
             up2 = kb::Quat::euler(back).rotate({0, 1, 0});
    EXPECT_NEAR((fwd1 - fwd2).length(), 0, 1e-4) << e.x << "," << e.y << "," << e.z;
    EXPECT_NEAR((up1 - up2).length(), 0, 1e-4);
    // The angles themselves must return in the range of the inputs: 350 has to come back as 350,
    // although -10 would pass the axis checks above.
    EXPECT_NEAR(back.x, e.x, 1e-3);
    EXPECT_NEAR(back.y, e.y, 1e-3);
    EXPECT_NEAR(back.z, e.z, 1e-3);
  }
}

}  // namespace
