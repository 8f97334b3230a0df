/*
 * Turns what a running engine takes in into recording lines, kept in memory and, while a recording
 * runs, also written to its file. Input reaches add() through the queue observer, ops through
 * note_op(), and network changes, load changes and the frame step through frame_begin().
 * start_recording() writes the header, the kept lines and a first checkpoint, frame_end() adds
 * checkpoints and flushes, and stop_recording() closes the file. The engine is held by reference
 * and must outlive the log.
 */
#include "app/SessionLog.h"

#include <cerrno>
#include <cstring>

#include "app/Fnv.h"
#include "app/StateHash.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

namespace kb::app {
namespace {
SessionLog* g_current = nullptr;
}

rec::StartConditions take_start_conditions(Engine& engine, std::string scene, std::string content) {
  rec::StartConditions s;
  s.content = std::move(content);
  s.scene = std::move(scene);
  s.handheld = engine.input().handheld();
  s.developer = engine.options().developer;
  s.machine_reachable = engine.app().look_at_machine();
  s.net_override = engine.app().network_override();
  if (auto* networks = adnet::simulated_networks()) s.ads = networks->config().to_json();
  s.wall_clock = engine.start_wall_clock();
  s.utc_offset = engine.utc_offset();
  s.prefs = engine.prefs().dump();
  return s;
}

SessionLog::SessionLog(Engine& engine, rec::StartConditions start, bool sampling)
    : engine_(engine), start_(std::move(start)), sampling_(sampling) {
  machine_ = start_.machine_reachable;
  if (sampling_) engine_.app().pin_machine_reachability(machine_);
  engine_.set_frame_observer(this);
  engine_.input().set_queue_observer([this](const InputEvent& e) { add(rec::input_line(e)); });
  g_current = this;
}

SessionLog::~SessionLog() {
  if (file_) stop_recording();
  engine_.set_frame_observer(nullptr);
  engine_.input().set_queue_observer(nullptr);
  if (g_current == this) g_current = nullptr;
}

SessionLog* SessionLog::current() { return g_current; }

void SessionLog::note_op(const nlohmann::json& command) { add(rec::op_line(command)); }

void SessionLog::add(const std::string& line) {
  // Lines carry their own line feed, as they are joined here with nothing between. A recording
  // already running goes on after the kept text is given up; only a new one is refused.
  if (!kept_lost_) {
    kept_ += line;
    if (kept_.size() > kMaxKept) {
      kept_lost_ = true;
      std::string().swap(kept_);
      log::warning(
          "This session's input log went over 64 MiB and is no longer kept: a new "
          "recording needs a new session (start the game with --record)");
    }
  }
  if (file_) write(line);
}

void SessionLog::write(const std::string& text) {
  if (!file_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    // A failed write closes the file, so later calls return at once and this first error stays.
    error_ = std::strerror(errno);
    close_file();
    log::error("The recording " + name_ + " stopped: " + error_);
    return;
  }
  bytes_ += text.size();
}

void SessionLog::close_file() {
  if (!file_) return;
  if (std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
  file_ = nullptr;
}

void SessionLog::frame_begin(float dt) {
  Application& app = engine_.app();
  if (sampling_ && engine_.frame_count() % kSampleFrames == 0)
    app.pin_machine_reachability(app.look_at_machine());
  // Only changes are logged: with samples at frames 30 and 60, a network lost for good at frame 35
  // gives one line, at frame 60.
  if (bool now = app.machine_reachable(); now != machine_) {
    machine_ = now;
    add(rec::net_line(now));
  }
  if (auto load = engine_.current_async_load(); load && !load->done()) {
    // A new load is compared with an empty view, the same one with what was last logged. The weak
    // pointer tells them apart without keeping a finished load alive.
    LoadView before = load_.lock() == load ? load_view_ : LoadView{};
    if (load->seen() != before) add(rec::load_line(load->seen()));
    load_ = load;
    load_view_ = load->seen();
  }
  // Last, because a replay runs the frame as soon as it reads this line and must have the network
  // and load lines by then.
  add(rec::frame_line(engine_.frame_count(), dt));
}

void SessionLog::frame_end() {
  if (!file_) return;
  if (engine_.frame_count() % static_cast<uint64_t>(every_) == 0) checkpoint();
  // Every frame reaches the file as it ends: a kill keeps all but the frame running.
  if (file_ && std::fflush(file_) != 0) {
    error_ = std::strerror(errno);
    close_file();
    log::error("The recording " + name_ + " stopped: " + error_);
  }
}

void SessionLog::checkpoint() {
  StateSnapshot s = snapshot_state(engine_);
  rec::Checkpoint c;
  c.state = s;
  c.changes = table_.advance(s.objects, c.full);
  write(rec::checkpoint_text(c));
  ++checkpoints_;
  last_hash_ = s.total;
}

// Refusals come before fopen, which would empty an existing file. Started at frame 90 with a
// checkpoint every 60, the file holds 90 frames of lead-in, a checkpoint at 90, then ones at 120
// and 180.
std::string SessionLog::start_recording(const std::string& file, int checkpoint_every) {
  if (file_) return "a recording is already being made into " + name_;
  if (kept_lost_)
    return "this session's input log went over 64 MiB and is no longer kept; start the game "
           "with --record to record from its start";
  if (checkpoint_every < 1) return "checkpoints come every 1 frame or more";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return "cannot write " + file + ": " + std::strerror(errno);
  file_ = f;
  name_ = file;
  every_ = checkpoint_every;
  from_frame_ = engine_.frame_count();
  checkpoints_ = 0;
  bytes_ = 0;
  error_.clear();
  table_ = CheckpointTable();
  rec::Header header{start_, from_frame_, every_};
  write(rec::header_text(header));
  write(kept_);
  checkpoint();
  if (file_ && std::fflush(file_) != 0) error_ = std::strerror(errno);
  if (!error_.empty()) {
    close_file();
    return "cannot write " + file + ": " + error_;
  }
  return {};
}

SessionLog::Recording SessionLog::stop_recording() {
  Recording r;
  r.file = name_;
  r.from_frame = from_frame_;
  r.to_frame = engine_.frame_count();
  if (file_) {
    checkpoint();
    write(rec::end_line(engine_.frame_count()));
    close_file();
  }
  r.checkpoints = checkpoints_;
  r.bytes = bytes_;
  r.hash = hex64(last_hash_);
  // Copied after close_file(), since fclose can still fail on buffered text and set error_.
  r.error = error_;
  name_.clear();
  return r;
}

void SessionLog::end_recording() {
  // Tests the name rather than the file: a failed write closes the file but leaves the name, so
  // the early stop is still told.
  if (name_.empty()) return;
  Recording r = stop_recording();
  if (!r.error.empty())
    log::error("The recording " + r.file + " stopped early: " + r.error);
  else
    log::info("Recorded frames " + std::to_string(r.from_frame) + " to " +
              std::to_string(r.to_frame) + " into " + r.file + " (" + std::to_string(r.bytes) +
              " bytes, state " + r.hash + ")");
}

}  // namespace kb::app
