// Fuzz target: a scene file. The input is parsed as a scene of the real content folder (its
// includes, prefabs and levels, are the real files), built, and run for a few frames.
#include <cstdint>
#include <string>

#include "fuzz/FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kb::Engine& engine = kbfuzz::game();
  std::string text(reinterpret_cast<const char*>(data), size);
  kb::ParseResult r =
      kb::parse_scene_text(kbfuzz::real_content(), text, "content/scenes/Fuzz.json");
  if (r.data && engine.load_scene_data(*r.data, "Fuzz").ok())
    for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
  kbfuzz::forget_log();
  return 0;
}
