#pragma once
// Simulated clients of both ad networks, as the game sees them on a device: loads that
// fill or fail after a latency, video placements that become ready after initialising,
// and shown ads that stay on screen until the player finishes, skips, closes or leaves
// them (or the show fails). Behaviour comes from a SimulationConfig.
//
// Time is the clock given to tick() (the engine's unscaled time, advanced once per
// frame), so a headless run is the same every time. The primary network raises its
// events on its own thread: each tick hands the due events to that thread and waits until
// they are raised. Video results are handed to the main thread through `post`.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/adnet/NetworkThread.h"
#include "platform/adnet/PrimaryAdNetwork.h"
#include "platform/adnet/SimulationConfig.h"
#include "platform/adnet/VideoAdNetwork.h"

namespace kb::adnet {

class SimulatedPrimaryNetwork;
class SimulatedVideoNetwork;

class SimulatedAdNetworks : public std::enable_shared_from_this<SimulatedAdNetworks> {
 public:
  using Job = std::function<void()>;
  // Hands a call to the main thread (Engine::post).
  using Post = std::function<void(Job)>;

  static std::shared_ptr<SimulatedAdNetworks> create(SimulationConfig config, Post post);
  ~SimulatedAdNetworks();

  PrimaryAdNetwork& primary();
  VideoAdNetwork& video();

  const SimulationConfig& config() const { return config_; }
  // Applies to loads and shows from then on. Returns the error, empty when applied.
  std::string configure(const nlohmann::json& changes);
  // Replaces the whole configuration (a replay's recorded one).
  void set_config(SimulationConfig config) { config_ = std::move(config); }

  // Main thread: advances the clock to `now` (seconds) and raises everything due.
  void tick(double now);
  double now() const { return now_; }

  // A full-screen ad shown so far. `ended` is empty while it is on screen, then the
  // action that ended it ("finish", "skip", "close", "fail", "leave").
  struct ShowRecord {
    std::string network;  // "primary" or "video"
    std::string format;   // "banner", "interstitial", "rewarded" or the video placement
    std::string ended;
    double shown_at = 0;  // the networks' clock (real seconds) when it went on screen
  };
  const std::vector<ShowRecord>& shows() const { return shows_; }
  // The ad on top of the screen, or null.
  const ShowRecord* showing() const;
  // Ends the ad on top as the player would. False when no ad is on screen.
  bool end_showing(PlayerAction how);

  // ads.state of the driver, the networks' part: banner, showing, interstitial,
  // rewarded_loaded, video, primary, shows.
  nlohmann::json state_json() const;
  std::thread::id network_thread_id() const { return thread_.id(); }

  // ---- used by the simulated clients ----
  // A step due `delay` seconds from now: `apply` runs on the main thread when it is due
  // and returns the event to raise (empty: none), which runs on the network thread or,
  // when on_network_thread is false, on the main thread during the tick.
  void schedule(double delay, bool on_network_thread, std::function<Job()> apply);
  // Puts an ad on screen; `end` is called once with the action that ends it. The action
  // configured for the network ends it after show_seconds unless it is Wait.
  uint64_t put_on_screen(std::string network, std::string format, PlayerAction player,
                         double show_seconds, std::function<void(PlayerAction)> end);
  // Records a show that failed at once (nothing on screen).
  void record_failed_show(std::string network, std::string format);
  void record_banner_show();
  // Takes an ad off the screen without ending it (its handle was destroyed).
  void remove_from_screen(uint64_t id);
  bool on_screen(uint64_t id) const;
  void post(Job job) { post_(std::move(job)); }

 private:
  SimulatedAdNetworks(SimulationConfig config, Post post);
  void end_on_screen(uint64_t id, PlayerAction how);

  struct Step {
    double due;
    uint64_t seq;
    bool on_network_thread;
    std::function<Job()> apply;
  };
  struct OnScreen {
    uint64_t id;
    size_t record;
    std::function<void(PlayerAction)> end;
  };

  SimulationConfig config_;
  Post post_;
  double now_ = 0;
  uint64_t next_seq_ = 1;
  uint64_t next_screen_id_ = 1;
  std::vector<Step> steps_;
  std::vector<OnScreen> screen_;  // topmost last
  std::vector<ShowRecord> shows_;
  std::unique_ptr<SimulatedPrimaryNetwork> primary_;
  std::unique_ptr<SimulatedVideoNetwork> video_;
  NetworkThread thread_;
};

}  // namespace kb::adnet
