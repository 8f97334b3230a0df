// The save file's cost to a frame. Targets: end_frame with 10 changed keys at most 20 us on the
// main thread; a frame with no change does no I/O at all. The writer thread's commit time for
// the same batch is measured and reported (it never holds up a frame).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"

namespace {

class BenchDir {
 public:
  BenchDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kb-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file() const { return (path_ / "prefs.sqlite3").string(); }

 private:
  std::filesystem::path path_;
};

// Ten keys a busy frame might change: the showroom's sliders and a completion payout.
std::vector<std::string> frame_keys() {
  std::vector<std::string> keys = {"Coins",         "Coin",        "OpenLevels",
                                   "CarSpeedValue", "MusicVolume", "CarSliderValue"};
  for (int n = 0; n < 2; ++n) {
    keys.push_back(std::to_string(n) + "FrountSuspension");
    keys.push_back(std::to_string(n) + "RareSuspension");
  }
  return keys;
}

void change_all(kb::PrefStore& store, const std::vector<std::string>& keys, int frame) {
  for (size_t k = 0; k < keys.size(); ++k) {
    if (k < 4) {
      store.set_int(keys[k], frame + static_cast<int>(k));
    } else {
      store.set_float(keys[k], static_cast<float>(frame % 1000) / 1000.0f);
    }
  }
}

// Main thread: end_frame alone, with ten changed keys. The writer runs alongside, as in play.
void BM_EndFrameTenChangedKeys(benchmark::State& state) {
  kb::log::set_printing(false);
  BenchDir dir;
  kb::PrefStore store(dir.file());
  auto keys = frame_keys();
  int frame = 0;
  for (auto _ : state) {
    change_all(store, keys, ++frame);
    auto t0 = std::chrono::steady_clock::now();
    store.end_frame();
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  store.flush();
  auto stats = store.commit_stats();
  state.counters["handed"] = static_cast<double>(store.handed_batches());
  state.counters["commits"] = static_cast<double>(stats.commits);
}
BENCHMARK(BM_EndFrameTenChangedKeys)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Writer thread: the commit of one ten-key batch, timed inside the writer. Each batch is waited
// for, so every commit holds exactly one frame's keys. WAL checkpoints land in the max.
void BM_WriterCommitTenKeys(benchmark::State& state) {
  kb::log::set_printing(false);
  BenchDir dir;
  kb::PrefStore store(dir.file());
  auto keys = frame_keys();
  int frame = 0;
  auto before = store.commit_stats();
  for (auto _ : state) {
    change_all(store, keys, ++frame);
    store.end_frame();
    store.flush();  // hand-off, wake-up, commit, notify: the round trip
  }
  auto stats = store.commit_stats();
  uint64_t commits = stats.commits - before.commits;
  state.counters["commits"] = static_cast<double>(commits);
  state.counters["commit_avg_us"] =
      commits ? (stats.total_ns - before.total_ns) / 1000.0 / commits : 0.0;
  state.counters["commit_max_us"] = stats.max_ns / 1000.0;
}
BENCHMARK(BM_WriterCommitTenKeys)->Unit(benchmark::kMicrosecond);

// A frame whose writes all repeat stored values: nothing handed over, nothing committed.
void BM_FrameWithNoChange(benchmark::State& state) {
  kb::log::set_printing(false);
  BenchDir dir;
  kb::PrefStore store(dir.file());
  auto keys = frame_keys();
  change_all(store, keys, 1);
  store.end_frame();
  store.flush();
  uint64_t handed = store.handed_batches();
  uint64_t commits = store.commit_stats().commits;
  for (auto _ : state) {
    change_all(store, keys, 1);  // same values as stored
    store.end_frame();
  }
  store.flush();
  state.counters["handoffs"] = static_cast<double>(store.handed_batches() - handed);
  state.counters["commits"] = static_cast<double>(store.commit_stats().commits - commits);
  if (store.handed_batches() != handed) state.SkipWithError("a frame with no change was handed");
}
BENCHMARK(BM_FrameWithNoChange)->Unit(benchmark::kNanosecond);

}  // namespace
