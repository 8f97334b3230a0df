/*
 * Keeps the clock, the queue of timed steps and the list of shown ads that both simulated clients
 * share. Clients queue work with schedule; tick runs each due step's apply on the calling thread,
 * then raises the event it returned, there or on the network thread. Full-screen ads enter through
 * put_on_screen and leave by a timed step, end_showing or remove_from_screen, while their records
 * stay in shows_.
 */
#include "platform/adnet/SimulatedAdNetworks.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/adnet/SimulatedPrimaryNetwork.h"
#include "platform/adnet/SimulatedVideoNetwork.h"

namespace kb::adnet {

std::shared_ptr<SimulatedAdNetworks> SimulatedAdNetworks::create(SimulationConfig config,
                                                                 Post post) {
  return std::shared_ptr<SimulatedAdNetworks>(
      new SimulatedAdNetworks(std::move(config), std::move(post)));
}

// No shared pointer owns this object yet, so a client constructor can keep the reference but would
// get an empty pointer from weak_from_this.
SimulatedAdNetworks::SimulatedAdNetworks(SimulationConfig config, Post post)
    : config_(std::move(config)), post_(std::move(post)) {
  primary_ = std::make_unique<SimulatedPrimaryNetwork>(*this);
  video_ = std::make_unique<SimulatedVideoNetwork>(*this);
}

SimulatedAdNetworks::~SimulatedAdNetworks() = default;

PrimaryAdNetwork& SimulatedAdNetworks::primary() { return *primary_; }
VideoAdNetwork& SimulatedAdNetworks::video() { return *video_; }

std::string SimulatedAdNetworks::configure(const nlohmann::json& changes) {
  return config_.apply(changes);
}

// The delay counts from the clock of the last tick; the sequence number orders steps that are due
// at the same time.
void SimulatedAdNetworks::schedule(double delay, bool on_network_thread,
                                   std::function<Job()> apply) {
  steps_.push_back({now_ + delay, next_seq_++, on_network_thread, std::move(apply)});
}

void SimulatedAdNetworks::tick(double now) {
  // The clock never runs backwards, even if a smaller time is passed in.
  now_ = std::max(now_, now);
  std::vector<Job> batch;
  auto flush = [&] {
    thread_.run(std::move(batch));
    batch.clear();
  };
  // Steps may schedule further steps that are due at once (a show that ends at once);
  // they run in this tick, in (due, order of scheduling).
  for (;;) {
    // Searched afresh each round, because apply may add steps. Steps (due 1.0, seq 3), (1.0, 2)
    // and (0.5, 5) run as 5, 2, 3.
    auto next = steps_.end();
    for (auto it = steps_.begin(); it != steps_.end(); ++it)
      if (it->due <= now_ && (next == steps_.end() || it->due < next->due ||
                              (it->due == next->due && it->seq < next->seq)))
        next = it;
    if (next == steps_.end()) break;
    // Taken out of the list before apply runs: a step scheduled from inside it can reallocate
    // steps_ and invalidate the iterator.
    Step step = std::move(*next);
    steps_.erase(next);
    Job job = step.apply();
    if (!job) continue;
    if (step.on_network_thread) {
      // Raised only at the next flush, so the apply of later steps may already have changed state
      // by then.
      batch.push_back(std::move(job));
    } else {
      flush();  // keep the order of events across both networks
      job();
    }
  }
  flush();
}

uint64_t SimulatedAdNetworks::put_on_screen(std::string network, std::string format,
                                            PlayerAction player, double show_seconds,
                                            std::function<void(PlayerAction)> end) {
  uint64_t id = next_screen_id_++;
  shows_.push_back({std::move(network), std::move(format), {}, now_});
  // Holds an index rather than a pointer, since shows_ may reallocate as it grows.
  screen_.push_back({id, shows_.size() - 1, std::move(end)});
  // With Wait no timer is set and the ad stays until end_showing or remove_from_screen. If the ad
  // has already gone when the timer fires, its id is not found and nothing happens.
  if (player != PlayerAction::Wait)
    schedule(show_seconds, false, [this, id, player]() -> Job {
      end_on_screen(id, player);
      return {};
    });
  return id;
}

void SimulatedAdNetworks::record_failed_show(std::string network, std::string format) {
  shows_.push_back({std::move(network), std::move(format), "fail", now_});
}

void SimulatedAdNetworks::record_banner_show() {
  shows_.push_back({"primary", "banner", {}, now_});
}

bool SimulatedAdNetworks::on_screen(uint64_t id) const {
  return std::any_of(screen_.begin(), screen_.end(), [&](auto& s) { return s.id == id; });
}

// Drops the end callback uncalled, so the ad's owner hears nothing; the record still reads
// "close".
void SimulatedAdNetworks::remove_from_screen(uint64_t id) {
  auto it = std::find_if(screen_.begin(), screen_.end(), [&](auto& s) { return s.id == id; });
  if (it == screen_.end()) return;
  shows_[it->record].ended = "close";
  screen_.erase(it);
}

void SimulatedAdNetworks::end_on_screen(uint64_t id, PlayerAction how) {
  auto it = std::find_if(screen_.begin(), screen_.end(), [&](auto& s) { return s.id == id; });
  if (it == screen_.end()) return;
  shows_[it->record].ended = player_action_name(how);
  // The entry is removed before the callback runs, so the callback sees the ad off the screen and
  // may itself change screen_.
  auto end = std::move(it->end);
  screen_.erase(it);
  end(how);
}

// The pointer leads into shows_, so it must not be kept across the next recorded show.
const SimulatedAdNetworks::ShowRecord* SimulatedAdNetworks::showing() const {
  return screen_.empty() ? nullptr : &shows_[screen_.back().record];
}

bool SimulatedAdNetworks::end_showing(PlayerAction how) {
  if (screen_.empty() || how == PlayerAction::Wait) return false;
  end_on_screen(screen_.back().id, how);
  return true;
}

nlohmann::json SimulatedAdNetworks::state_json() const {
  using nlohmann::json;
  json out = json::object();
  primary_->add_state(out);
  video_->add_state(out);
  const ShowRecord* top = showing();
  out["showing"] = top ? json{{"network", top->network}, {"format", top->format}} : json(nullptr);
  json shows = json::array();
  for (auto& s : shows_)
    shows.push_back({{"network", s.network},
                     {"format", s.format},
                     {"ended", s.ended.empty() ? json(nullptr) : json(s.ended)}});
  out["shows"] = shows;
  return out;
}

}  // namespace kb::adnet
