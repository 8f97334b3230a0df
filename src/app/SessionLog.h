#pragma once
// The log of the running session, kept from its start: its start conditions, then
// everything the engine takes in (input events where they are queued, the driver's and
// the window's ops that change the game, samples of the machine's network, what frames
// see of background loads) and every frame's step. A recording writes it to a file:
// started at any frame, the file holds the whole session so far (the lead-in, replayed
// but not checked), then the frames as they run with a checkpoint of the state every N
// frames, at the start and at the stop. Each frame reaches the file as it ends, so a
// file cut short by a kill still replays up to its last whole frame.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "app/CheckpointTable.h"
#include "app/RecordingFormat.h"
#include "platform/engine/Engine.h"

namespace kb::app {

// Start conditions of a session on this engine, taken before its first scene is built.
rec::StartConditions take_start_conditions(Engine& engine, std::string scene, std::string content);

class SessionLog : public FrameObserver {
 public:
  // Keeps the engine's session from now on. With sampling, the machine's network is
  // looked at every kSampleFrames frames and the game sees the samples; without, the
  // game sees what is pinned from outside (a replay).
  SessionLog(Engine& engine, rec::StartConditions start, bool sampling = true);
  ~SessionLog() override;  // a recording still running is stopped
  SessionLog(const SessionLog&) = delete;
  SessionLog& operator=(const SessionLog&) = delete;

  // The log of the running game, or null.
  static SessionLog* current();

  void note_op(const nlohmann::json& command);
  void set_sampling(bool on) { sampling_ = on; }

  // Starts writing a recording; returns the error, empty when started.
  std::string start_recording(const std::string& file, int checkpoint_every = 60);
  struct Recording {
    std::string file;
    uint64_t from_frame = 0;
    uint64_t to_frame = 0;
    size_t checkpoints = 0;
    uint64_t bytes = 0;
    std::string hash;   // the state at the stop
    std::string error;  // set when the file could not be written to the end
  };
  // Ends the recording with a checkpoint and the end line.
  Recording stop_recording();
  // Stops a recording still being made, saying in the log where it went.
  void end_recording();
  bool recording() const { return file_ != nullptr; }
  const std::string& recording_file() const { return name_; }

  void frame_begin(float dt) override;
  void frame_end() override;

  static constexpr size_t kMaxKept = 64u << 20;
  static constexpr uint64_t kSampleFrames = 30;

 private:
  void add(const std::string& line);
  void write(const std::string& text);
  void checkpoint();
  void close_file();

  Engine& engine_;
  rec::StartConditions start_;
  bool sampling_;
  std::string kept_;  // the session's lines so far
  bool kept_lost_ = false;
  // The recording.
  std::FILE* file_ = nullptr;
  std::string name_;
  int every_ = 60;
  uint64_t from_frame_ = 0;
  size_t checkpoints_ = 0;
  uint64_t bytes_ = 0;
  uint64_t last_hash_ = 0;
  std::string error_;
  CheckpointTable table_;
  // What the log last said of the machine's network and of the background load.
  bool machine_ = true;
  std::weak_ptr<AsyncSceneLoad> load_;
  LoadView load_view_;
};

}  // namespace kb::app
