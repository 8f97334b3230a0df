/*
 * Rebuilds a recorded session by feeding a fresh engine the recording's entries and comparing
 * states at its checkpoints. open() refuses a recording before an engine exists, start() makes the
 * engine and sets the recorded conditions, and next_frame() is then called until it returns false.
 * Inside it read() turns lines into entries, apply() hands them to the engine and check() compares
 * states. fail() marks a file that cannot be followed and differ() a game that went another way;
 * both set stopped_, after which read() gives nothing more.
 */
#include "app/Replay.h"

#include <charconv>

#include "app/ContentHash.h"
#include "app/DriverOps.h"
#include "app/Fnv.h"
#include "app/GameSession.h"
#include "app/SessionOps.h"
#include "app/StateHash.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/engine/Application.h"
#include "platform/engine/PrefStore.h"

namespace kb::app {
namespace {

// "kerbside-recording 1": the version, or -1 when the line is not a recording's first.
int format_version(std::string_view line) {
  std::string magic = std::string(rec::kMagic) + " ";
  if (!line.starts_with(magic)) return -1;
  std::string_view v = line.substr(magic.size());
  int version = -1;
  auto r = std::from_chars(v.data(), v.data() + v.size(), version);
  // The number must fill the rest of the line: "1" gives 1, while "1x", an empty rest or a number
  // too large for int gives -1.
  return r.ec == std::errc() && r.ptr == v.data() + v.size() ? version : -1;
}

std::string frame_words(uint64_t frame) { return "frame " + std::to_string(frame); }

}  // namespace

std::unique_ptr<Replay> Replay::open(const std::filesystem::path& file,
                                     const std::filesystem::path& content_dir, std::string& error) {
  std::unique_ptr<Replay> r(new Replay());
  r->file_ = file;
  r->content_dir_ = content_dir;
  if (error = r->lines_.open(file); !error.empty()) return nullptr;
  std::string line;
  LineReader::Result got = r->lines_.next(line, 256);
  int version = got == LineReader::Result::Line ? format_version(line) : -1;
  if (version < 0) {
    error = file.string() + " is not a Kerbside recording (its first line is not \"" +
            std::string(rec::kMagic) + " VERSION\")";
    return nullptr;
  }
  // Checked before the JSON line is read, as another version may lay that line out differently.
  if (version != rec::kVersion) {
    error = file.string() + " is a recording in format version " + std::to_string(version) +
            "; this build reads version " + std::to_string(rec::kVersion);
    return nullptr;
  }
  if (r->lines_.next(line, rec::kMaxHeaderLine) != LineReader::Result::Line) {
    error = file.string() + " ends before its start conditions";
    return nullptr;
  }
  if (std::string e = rec::parse_header(line, r->header_); !e.empty()) {
    error = file.string() + ": " + e;
    return nullptr;
  }
  std::string content = content_hash(content_dir, error);
  if (content.empty()) return nullptr;
  if (content != r->header_.start.content) {
    error = file.string() + " was recorded with other content (content " +
            r->header_.start.content + "; " + content_dir.string() + " is " + content + ")";
    return nullptr;
  }
  BuildIndex index = read_build_index(content_dir);
  bool known = false;
  for (auto& s : index.build) known |= s == r->header_.start.scene;
  if (!index.error.empty() || !known) {
    error = file.string() + " starts in scene \"" + r->header_.start.scene +
            "\", which the build list does not hold";
    return nullptr;
  }
  // Applied to a config that is thrown away, only to learn whether it reads; start() applies the
  // same JSON again and relies on this.
  adnet::SimulationConfig ads;
  if (std::string e = ads.apply(r->header_.start.ads); !e.empty()) {
    error = file.string() + ": its ad network configuration: " + e;
    return nullptr;
  }
  return r;
}

std::unique_ptr<Engine> Replay::start(std::string& error) {
  GameSetup setup;
  setup.content_dir = content_dir_;
  setup.handheld = header_.start.handheld;
  setup.developer = header_.start.developer;
  setup.load_timing = LoadTiming::Given;
  auto engine = make_game_engine(setup, read_build_index(content_dir_));
  PrefStore& store = engine->prefs();
  for (const PrefStore::Entry& e : header_.start.prefs) {
    if (e.kind == PrefStore::Kind::Int)
      store.set_int(e.key, static_cast<int32_t>(e.value));
    else
      store.set_float(e.key, static_cast<float>(e.value));
  }
  // The network state, ad configuration and clock all go in before load_scene_now, since scene
  // code may read them while the scene is built.
  engine->app().set_network_override(header_.start.net_override);
  engine->app().pin_machine_reachability(header_.start.machine_reachable);
  if (auto* networks = adnet::simulated_networks()) {
    adnet::SimulationConfig ads;
    ads.apply(header_.start.ads);  // checked when the file was opened
    networks->set_config(std::move(ads));
  }
  engine->set_start_clock(header_.start.wall_clock, header_.start.utc_offset);
  install_driver_ops();
  // A plain pointer: the caller owns the engine and must keep it alive for next_frame(), frame()
  // and summary(), which calls frame(). Set before the scene loads, so frame() works even when
  // that load fails.
  engine_ = engine.get();
  error = engine->load_scene_now(header_.start.scene).message();
  if (!error.empty()) stopped_ = true;
  return engine;
}

uint64_t Replay::frame() const { return engine_ ? engine_->frame_count() : 0; }

// Keeps the first reason only. ahead_ is dropped as well because read() hands it out before it
// looks at stopped_.
void Replay::fail(const std::string& why) {
  if (error_.empty()) error_ = "line " + std::to_string(lines_.line_number()) + ": " + why;
  stopped_ = true;
  ahead_.reset();
}

void Replay::differ(std::string what) {
  Difference d;
  d.frame = frame();
  d.last_match = last_match_;
  d.what = std::move(what);
  difference_ = std::move(d);
  stopped_ = true;
  ahead_.reset();
}

// Gives the entry put back by next_frame() if there is one, else the next from the file; a
// checkpoint comes back whole, with its object lines collected in changes.
Replay::Read Replay::read(rec::Entry& entry) {
  if (ahead_) {
    entry = std::move(*ahead_);
    ahead_.reset();
    return Read::Entry;
  }
  if (stopped_) return Read::Stop;
  auto next_line = [&](std::string& line) {
    switch (lines_.next(line, rec::kMaxLine)) {
      case LineReader::Result::Line:
        return true;
      case LineReader::Result::End:
      case LineReader::Result::Cut:
        cut_ = true;
        stopped_ = true;
        return false;
      case LineReader::Result::TooLong:
        fail("longer than a recording's lines may be");
        return false;
      case LineReader::Result::Failed:
        fail("cannot be read");
        return false;
    }
    return false;
  };
  std::string line;
  if (!next_line(line)) return Read::Stop;
  entry = rec::Entry();
  if (std::string e = rec::parse_line(line, entry); !e.empty()) {
    fail(e);
    return Read::Stop;
  }
  if (entry.kind != rec::Entry::Kind::Checkpoint) return Read::Entry;
  // Its object lines; a checkpoint cut short by the end of the file is dropped.
  size_t bytes = 0;
  for (size_t i = 0; i < entry.objects; ++i) {
    rec::Entry object;
    if (!next_line(line)) return Read::Stop;
    if (std::string e = rec::parse_line(line, object); !e.empty()) {
      fail(e);
      return Read::Stop;
    }
    if (object.kind != rec::Entry::Kind::Object) {
      fail("a checkpoint has fewer object lines than it says");
      return Read::Stop;
    }
    bytes += object.object.path.size();
    if (bytes > CheckpointTable::kMaxPathBytes) {
      fail("a checkpoint names more objects than a recording may hold");
      return Read::Stop;
    }
    entry.checkpoint.changes.push_back(std::move(object.object));
  }
  return Read::Entry;
}

// Takes entries until one frame has run, so a call runs at most one. Input, ops, network and load
// entries reach the engine as they are met, ahead of the frame they were recorded before.
bool Replay::next_frame() {
  if (!engine_) return false;
  rec::Entry e;
  while (read(e) == Read::Entry) {
    if (e.kind != rec::Entry::Kind::Frame) {
      if (!apply(e) || complete_) return false;
      continue;
    }
    // With 41 frames run only frame 42 may follow; a gap or a repeat means the steps no longer
    // line up with the recording.
    if (e.frame != engine_->frame_count() + 1) {
      fail(frame_words(e.frame) + " comes after " + frame_words(engine_->frame_count()));
      return false;
    }
    engine_->frame(e.dt);
    ++frames_;
    // The checkpoint of this frame, when one follows it at once.
    if (read(e) == Read::Entry) {
      // Checked in this same call, so a difference ends the replay at this frame; any other entry
      // waits in ahead_ for the next call.
      if (e.kind == rec::Entry::Kind::Checkpoint)
        check(e.checkpoint);
      else
        ahead_ = std::move(e);
    }
    // The file ending here still gives true, since this frame ran whole; the next call finds
    // stopped_ set and gives false.
    return error_.empty() && !difference_;
  }
  return false;
}

bool Replay::apply(const rec::Entry& e) {
  using Kind = rec::Entry::Kind;
  switch (e.kind) {
    case Kind::Input:
      engine_->input().queue(e.input);
      return true;
    case Kind::Op:
      try {
        // An op that fails here counts as the game going another way, not as an unreadable file,
        // so the frame and the last match are reported with it.
        run_session_op(e.op);
      } catch (const DriverError& err) {
        differ("the recorded op " + e.op.dump() + " fails in the replay: " + err.what());
        return false;
      }
      return true;
    case Kind::Net:
      engine_->app().pin_machine_reachability(e.reachable);
      return true;
    case Kind::Load:
      engine_->give_load_view(e.load);
      return true;
    // Reached by a checkpoint with no frame line just before it: the one at the start of a
    // recording from frame 0, or a second one for the same frame, as when a recording stops at
    // frame 120 with checkpoints every 60.
    case Kind::Checkpoint:
      return check(e.checkpoint);
    case Kind::End:
      if (e.frame != engine_->frame_count()) {
        fail("the end of " + frame_words(e.frame) + " comes at " + frame_words(frame()));
        return false;
      }
      complete_ = true;
      stopped_ = true;
      return true;
    case Kind::Object:
    case Kind::Frame:
      break;
  }
  fail("an object line outside a checkpoint");
  return false;
}

bool Replay::check(const rec::Checkpoint& checkpoint) {
  const StateSummary& c = checkpoint.state;
  if (c.frame != engine_->frame_count()) {
    fail("a checkpoint of " + frame_words(c.frame) + " at " + frame_words(frame()));
    return false;
  }
  // Brought up to date even when the totals turn out equal, because a later mismatch is told
  // object by object from this table.
  if (std::string e = table_.apply(checkpoint.changes, checkpoint.full); !e.empty()) {
    fail(e);
    return false;
  }
  StateSnapshot s = snapshot_state(*engine_);
  if (s.total == c.total) {
    ++checked_;
    last_match_ = c.frame;
    last_hash_ = hex64(s.total);
    return true;
  }
  std::vector<std::string> objects = table_.differences(s.objects);
  std::string what;
  auto add = [&](const std::string& part) { what += (what.empty() ? "" : "; ") + part; };
  if (!objects.empty()) {
    std::string names;
    // With 15 differing objects the text says 15, names the first 12 and ends in ", ...".
    for (size_t i = 0; i < objects.size() && i < kNamedObjects; ++i)
      names += (i ? ", " : "") + objects[i];
    if (objects.size() > kNamedObjects) names += ", ...";
    add(std::to_string(objects.size()) +
        (objects.size() == 1 ? " object differs: " : " objects differ: ") + names);
  }
  if (s.scene != c.scene) add("the scene is \"" + s.scene + "\", recorded \"" + c.scene + "\"");
  if (s.store != c.store) add("the save file's contents differ");
  if (s.time != c.time || s.unscaled_time != c.unscaled_time || s.time_scale != c.time_scale)
    add("the time differs");
  if (what.empty()) add("the state differs");
  differ(what);
  // differ() has just made difference_, so these fields can only be filled in after it. The count
  // is taken before the list is cut: 15 and 12 in the case above.
  difference_->object_count = objects.size();
  objects.resize(std::min(objects.size(), kNamedObjects));
  difference_->objects = std::move(objects);
  return false;
}

// A difference is told first, then a reading error, then success; a recording cut short still
// counts as success.
std::string Replay::summary() const {
  std::string done = "replayed " + std::to_string(frames_) + " frames to " + frame_words(frame());
  if (difference_) {
    std::string last = difference_->last_match ? "the last checkpoint that matched was at " +
                                                     frame_words(*difference_->last_match)
                                               : "no checkpoint matched before it";
    return "the replay differs from the recording at " + frame_words(difference_->frame) + " (" +
           last + "): " + difference_->what;
  }
  if (!error_.empty()) return file_.string() + " cannot be read further, " + error_ + "; " + done;
  std::string out = done + ", " + std::to_string(checked_) + " checkpoints match";
  if (!last_hash_.empty()) out += ", state " + last_hash_ + " at the last";
  if (cut_)
    out +=
        "; the recording ends without its end line (cut short), replayed up to its last whole "
        "frame";
  return out;
}

}  // namespace kb::app
