#pragma once
// A scene file after parsing: checked against the registered types, prefabs included,
// assets created. Building it into live objects happens on the main thread.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Describe.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Status.h"
#include "platform/engine/Value.h"

namespace kb {

struct FieldData {
  const FieldInfo* field;
  Value value;
  // File and JSON pointer, for errors; shared by every copy of an included prefab.
  std::shared_ptr<const std::string> where;
};

struct ComponentData {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<FieldData> fields;
};

struct ObjectData {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  Vec3 position{};
  Vec3 rotation{};  // Euler degrees
  Vec3 scale{1, 1, 1};
  // Paths in this object's subtree resolve from here (the root of an included prefab).
  bool frame_root = false;
  std::vector<ComponentData> components;
  std::vector<ObjectData> children;
};

// A prefab's tree after parsing, with the assets its files declare (shared by its copies).
struct PrefabData {
  std::shared_ptr<const ObjectData> root;
  AssetTable assets;
};

struct SceneData {
  std::string name;
  std::string file;
  AssetTable assets;
  std::vector<ObjectData> roots;
  size_t object_count = 0;
};

struct ParseResult {
  std::shared_ptr<SceneData> data;
  std::string error;  // one clear line: file, place, what is wrong
};

// Reads and checks a scene file. Thread-safe (reads only the type registry).
// progress, when given, moves from 0 to 1 as the work is done.
ParseResult parse_scene_file(const std::filesystem::path& content_dir, const std::string& scene,
                             std::atomic<float>* progress = nullptr);

// The same work in pieces, for a background load (Job): the scene's own file, the files it
// includes, then the walk that checks everything and makes the scene's data.
class SceneParse {
 public:
  SceneParse(std::filesystem::path content_dir, std::string scene,
             std::atomic<float>* progress = nullptr);
  ~SceneParse();
  // Does the next piece: the included files one at a time for about budget_ms, or with no
  // budget (0) all of them, several at once. False once the result is ready.
  bool step(double budget_ms);
  ParseResult result();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
// Parses scene JSON text (tests); `file` names it in errors.
ParseResult parse_scene_text(const std::filesystem::path& content_dir, const std::string& text,
                             const std::string& file);

// Included files are kept parsed while unchanged on disk; this forgets them (benchmarks).
void clear_content_cache();

// The tree of a prefab asset: its file is parsed when first asked for and kept while the
// files it was made from are unchanged. Null, with the error (file, place, what), when it
// cannot be read. Thread-safe.
std::shared_ptr<const PrefabData> load_prefab(const std::filesystem::path& content_dir,
                                              const Prefab& prefab, std::string& error);

// Builds the objects of data into scene (not yet live). On error nothing is left in
// the scene and the error names the file and place.
Status build_scene(const SceneData& data, Scene& scene);
// Builds a copy of a prefab's tree into scene, under parent or as a root, its references
// resolved from its own root (its assets before the scene's). The copy does not go live
// here. Null with the error when a field cannot be set; nothing is left then.
GameObject* build_prefab(const PrefabData& data, Scene& scene, GameObject* parent,
                         std::string& error);

// Reads content/scenes/index.json: the build list and aliases.
struct BuildIndex {
  std::vector<std::string> build;
  std::vector<std::pair<std::string, std::string>> aliases;
  std::string error;
};
BuildIndex read_build_index(const std::filesystem::path& content_dir);

}  // namespace kb
