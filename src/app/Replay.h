#pragma once
// Replays a recording: a fresh game from the recorded start conditions (an in-memory
// save file holding the recorded contents), fed the recorded input, ops, network samples
// and background-load views before the frames they came before, with the recorded steps.
// Every checkpoint is checked against the replayed state; the first that differs ends
// the replay with the objects that differ. A recording made with other content, or in
// a format version this build does not read, is refused before anything runs.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CheckpointTable.h"
#include "app/LineReader.h"
#include "app/RecordingFormat.h"
#include "platform/engine/Engine.h"

namespace kb::app {

class Replay {
 public:
  // Null, with the reason in error, when the recording cannot be replayed here.
  static std::unique_ptr<Replay> open(const std::filesystem::path& file,
                                      const std::filesystem::path& content_dir, std::string& error);

  const rec::Header& header() const { return header_; }

  // The game at the recorded start, fed from now on by next_frame. No other engine may
  // exist. On an error (the first scene does not build) the engine is still made.
  std::unique_ptr<Engine> start(std::string& error);

  // Feeds what comes before the next recorded frame, runs it, and checks the checkpoint
  // that follows it. False once the recording has no further whole frame, on the first
  // difference, or at an entry that cannot be read.
  bool next_frame();

  struct Difference {
    uint64_t frame = 0;
    std::optional<uint64_t> last_match;  // the frame of the last checkpoint that matched
    std::string what;                    // what differs, in words
    std::vector<std::string> objects;    // the first of the objects that differ
    size_t object_count = 0;
  };
  const std::optional<Difference>& difference() const { return difference_; }
  // An entry that could not be read (its line number and why), or empty.
  const std::string& error() const { return error_; }
  uint64_t frame() const;                          // the engine's frame now
  uint64_t frames() const { return frames_; }      // frames replayed
  size_t checkpoints() const { return checked_; }  // checkpoints that matched
  bool complete() const { return complete_; }      // the recording's end line was reached
  bool cut() const { return cut_; }                // the file ends without its end line
  const std::string& last_hash() const { return last_hash_; }
  // One line saying how the replay went.
  std::string summary() const;

  static constexpr size_t kNamedObjects = 12;

 private:
  Replay() = default;
  enum class Read { Entry, Stop };
  Read read(rec::Entry& entry);
  bool apply(const rec::Entry& entry);
  bool check(const rec::Checkpoint& c);
  void fail(const std::string& why);
  void differ(std::string what);

  std::filesystem::path file_;
  std::filesystem::path content_dir_;
  rec::Header header_;
  LineReader lines_;
  std::optional<rec::Entry> ahead_;
  Engine* engine_ = nullptr;
  CheckpointTable table_;
  std::optional<Difference> difference_;
  std::optional<uint64_t> last_match_;
  std::string error_;
  uint64_t frames_ = 0;
  size_t checked_ = 0;
  bool complete_ = false;
  bool cut_ = false;
  bool stopped_ = false;
  std::string last_hash_;
};

}  // namespace kb::app
