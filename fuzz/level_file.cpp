// Fuzz target: a level file. The input is written as level 0 of a content folder whose other
// files are the real ones; a small gameplay scene copies it as its level template (a prefab
// asset, read when copied), places the first vehicle at its start marker and drives a few
// physics steps.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/FuzzGame.h"

namespace {

constexpr const char* kScene = R"({
  "assets": {"prefabs": {"Level00": {"file": "levels/level_00.json"}}},
  "objects": [
    {"name": "Vehicles",
     "children": [{"include": "prefabs/vehicles/vehicle_0.json", "name": "Car0", "active": false}]},
    {"name": "Manager", "components": [
      {"type": "LevelManagerScript", "Levels": ["Level00"], "Players": ["Vehicles/Car0"]}]}
  ]
})";

// A content folder of links to the real one, with levels/ of its own.
std::filesystem::path content() {
  static std::filesystem::path dir;
  if (dir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kb-fuzz-level-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    for (const char* sub : {"parts", "prefabs", "textures", "scenes"})
      std::filesystem::create_directory_symlink(kbfuzz::real_content() / sub, dir / sub);
    std::filesystem::create_directory(dir / "levels");
    std::filesystem::create_directory_symlink(kbfuzz::real_content() / "levels" / "parts",
                                              dir / "levels" / "parts");
  }
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = content();
  kb::Engine& engine = kbfuzz::game(dir);
  std::filesystem::path level = dir / "levels" / "level_00.json";
  std::ofstream(level, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // Each input gets its own time stamp, so the parsed-file cache never serves the last one.
  static int64_t stamp = 1;
  struct timespec times[2] = {{stamp / 1000000000, stamp % 1000000000},
                              {stamp / 1000000000, stamp % 1000000000}};
  ++stamp;
  utimensat(AT_FDCWD, level.c_str(), times, 0);
  kb::ParseResult r = kb::parse_scene_text(dir, kScene, "content/scenes/FuzzLevel.json");
  if (r.data && engine.load_scene_data(*r.data, "FuzzLevel").ok())
    for (int i = 0; i < 6; ++i) engine.frame(1.0f / 60);
  kbfuzz::forget_log();
  return 0;
}
