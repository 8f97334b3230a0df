// Ops that record and replay the game: record.start, record.stop, replay.
#include "app/DriverOps.h"
#include "app/Fnv.h"
#include "app/GameSession.h"
#include "app/Replay.h"

namespace kb::app {
namespace {

SessionLog& session_log() {
  SessionLog* log = SessionLog::current();
  if (!log) throw DriverError("this game keeps no session log to record");
  return *log;
}

// file; every: frames between checkpoints (60). The recording holds the session from its
// start, so it replays from there whenever it is started.
json record_start(const json& args) {
  std::string file = string_arg(args, "file");
  int64_t every = int_arg(args, "every", 60);
  if (every < 1 || every > 1'000'000) throw DriverError("\"every\" must be 1 to 1000000 frames");
  SessionLog& log = session_log();
  if (std::string e = log.start_recording(file, static_cast<int>(every)); !e.empty())
    throw DriverError(e);
  return {{"file", file}, {"frame", engine().frame_count()}};
}

json record_stop(const json&) {
  SessionLog& log = session_log();
  if (log.recording_file().empty()) throw DriverError("no recording is being made");
  SessionLog::Recording r = log.stop_recording();
  if (!r.error.empty()) throw DriverError("the recording " + r.file + " stopped early: " + r.error);
  return {{"file", r.file},      {"from_frame", r.from_frame},
          {"frame", r.to_frame}, {"checkpoints", r.checkpoints},
          {"bytes", r.bytes},    {"hash", r.hash}};
}

json difference_answer(const Replay::Difference& d) {
  return {{"frame", d.frame},
          {"last_match", d.last_match ? json(*d.last_match) : json(nullptr)},
          {"what", d.what},
          {"objects", d.objects},
          {"object_count", d.object_count}};
}

// file; until: the frame to stop after (the whole recording when absent). The game so far
// ends and the replayed one takes its place: later commands act on it, and a recording
// started afterwards holds the replayed frames.
json replay(const json& args) {
  std::string file = string_arg(args, "file");
  int64_t until = int_arg(args, "until", -1);
  if (find_arg(args, "until") && until < 0) throw DriverError("\"until\" must not be negative");
  GameSession& game = game_session();
  if (!game.engine) throw DriverError("no game is running");
  std::string error;
  auto r = Replay::open(file, game.engine->options().content_dir, error);
  if (!r) throw DriverError(error);
  game.end();
  game.engine = r->start(error);
  game.log = std::make_unique<SessionLog>(*game.engine, r->header().start, false);
  if (!error.empty()) throw DriverError("the recording's first scene does not build: " + error);
  while ((until < 0 || r->frame() < static_cast<uint64_t>(until)) && r->next_frame()) {
  }
  // From here the game runs on as a headless one does.
  game.engine->set_load_timing(LoadTiming::Settled);
  game.log->set_sampling(true);
  if (!r->error().empty()) throw DriverError(r->summary());
  json out = frame_answer();
  out["frames"] = r->frames();
  out["checkpoints"] = r->checkpoints();
  out["matches"] = !r->difference();
  out["complete"] = r->complete();
  out["cut"] = r->cut();
  out["difference"] = r->difference() ? difference_answer(*r->difference()) : json(nullptr);
  out["summary"] = r->summary();
  return out;
}

}  // namespace

void add_record_ops() {
  add_driver_op("record.start", record_start);
  add_driver_op("record.stop", record_stop);
  add_driver_op("replay", replay);
}

}  // namespace kb::app
