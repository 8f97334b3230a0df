#pragma once
// The state a recording checks: every object's transform and active flag with its rigid
// body's state, the save file's contents, the scene, the frame and the time. Objects
// are named by path in scene-tree order (siblings of the same name by their place,
// "Cone[2]"), so nothing depends on where things sit in memory or on list orders.
#include <cstdint>
#include <string>
#include <vector>

namespace kb {
class Engine;
}

namespace kb::app {

struct ObjectState {
  std::string path;  // objects kept across loads under "(kept)/"
  uint64_t hash;
};

// What a checkpoint line holds of the state besides the objects.
struct StateSummary {
  uint64_t frame = 0;
  double time = 0;
  double unscaled_time = 0;
  float time_scale = 1;
  std::string scene;  // empty when none is loaded
  uint64_t store = 0;
  uint64_t total = 0;  // all of it, objects included
};

struct StateSnapshot : StateSummary {
  std::vector<ObjectState> objects;  // active scene first, then kept objects
};

StateSnapshot snapshot_state(Engine& engine);

}  // namespace kb::app
