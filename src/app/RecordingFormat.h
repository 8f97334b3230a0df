#pragma once
// The recording file, a versioned text format with one entry a line (docs/replay.md):
// a first line with the format's name and version, a JSON line of start conditions, then
// what the engine took in, in order: input events, driver ops, network samples and
// background-load views, each frame's step after what came before it, checkpoints of the
// state with their object lines, and an end line when the recording was stopped.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CheckpointTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/PrefStore.h"

namespace kb::app::rec {

constexpr std::string_view kMagic = "kerbside-recording";
constexpr int kVersion = 1;

// What a session starts from, taken before its first scene is built.
struct StartConditions {
  std::string content;  // content_hash of the content folder
  std::string scene;    // the first scene
  bool handheld = false;
  bool developer = false;                         // --dev
  bool machine_reachable = true;                  // the machine's own network state at the start
  std::optional<bool> net_override;               // --offline
  nlohmann::json ads = nlohmann::json::object();  // the simulated networks' whole configuration
  double wall_clock = 0;                          // Engine::start_wall_clock
  int utc_offset = 0;                             // Engine::utc_offset
  std::vector<PrefStore::Entry> prefs;            // the save file's contents, sorted by key
};

struct Header {
  StartConditions start;
  uint64_t from_frame = 0;  // frames before it are the lead-in: replayed, not checked
  int checkpoint_every = 60;
};

struct Checkpoint {
  StateSummary state;
  bool full = false;
  std::vector<TableChange> changes;
};

// One line read back (the header's two lines aside).
struct Entry {
  enum class Kind { Input, Op, Net, Load, Frame, Checkpoint, Object, End };
  Kind kind = Kind::End;
  InputEvent input;
  nlohmann::json op;
  bool reachable = false;
  LoadView load;
  uint64_t frame = 0;  // Frame, Checkpoint, End
  float dt = 0;
  Checkpoint checkpoint;  // its object lines follow (`objects` of them)
  size_t objects = 0;
  TableChange object;
};

// The first two lines.
std::string header_text(const Header& header);
// The header's JSON line. Returns what is wrong, empty when it reads.
std::string parse_header(std::string_view line, Header& out);

std::string input_line(const InputEvent& e);
std::string op_line(const nlohmann::json& command);
std::string net_line(bool reachable);
std::string load_line(LoadView view);
std::string frame_line(uint64_t frame, float dt);
// The checkpoint line and its object lines.
std::string checkpoint_text(const Checkpoint& c);
std::string end_line(uint64_t frame);

// One line after the header, without its line feed. Returns what is wrong, empty
// when it reads.
std::string parse_line(std::string_view line, Entry& out);

// Largest sizes a recording may hold, so a file cannot make a replay allocate or nest
// without bound.
constexpr size_t kMaxHeaderLine = 16u << 20;
constexpr size_t kMaxLine = 1u << 20;
constexpr size_t kMaxPrefs = 100'000;
constexpr size_t kMaxKey = 4096;
constexpr int kMaxJsonDepth = 32;

}  // namespace kb::app::rec
