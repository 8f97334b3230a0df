#pragma once
// Client of the primary ad network: banner views, interstitials and the shared
// rewarded-video object. Its events are raised on a thread of the client's own; a
// caller that needs them on the main thread hands them over itself (MainThread.h).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/adnet/Event.h"

namespace kb::adnet {

// The network's standard banner sizes.
struct AdSize {
  int width = 0;
  int height = 0;
  bool smart = false;  // full screen width, height chosen by the network

  static constexpr AdSize banner() { return {320, 50, false}; }
  static constexpr AdSize medium_rectangle() { return {300, 250, false}; }
  static constexpr AdSize iab_banner() { return {468, 60, false}; }
  static constexpr AdSize leaderboard() { return {728, 90, false}; }
  static constexpr AdSize smart_banner() { return {0, 0, true}; }
  constexpr bool operator==(const AdSize&) const = default;
};

// Where a banner view is attached to the screen.
enum class AdPosition : int {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6,
};

// A default request with no options; a fresh one is built for every load.
struct AdRequest {
  uint64_t id = 0;  // 0: no request
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load(const AdRequest& request) = 0;
  // Showing a visible banner again changes nothing.
  virtual void show() = 0;
  virtual void hide() = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  Event<> on_loaded;
  Event<std::string> on_failed_to_load;  // the network's message
  Event<> on_opening;
  Event<> on_closed;
  Event<> on_leaving_application;

  // The loaded or the failed-to-load event follows later.
  virtual void load(const AdRequest& request) = 0;
  // Full screen if it has finished loading; otherwise nothing. The opening event
  // follows the show, the closed event its dismissal.
  virtual void show() = 0;
  // Releases the handle: no event follows.
  virtual void destroy() = 0;
};

struct Reward {
  std::string type;
  double amount = 0;
};

// The network's single rewarded-video object for the whole run.
class RewardedVideoAd {
 public:
  virtual ~RewardedVideoAd() = default;
  Event<> on_loaded;
  Event<std::string> on_failed_to_load;
  Event<> on_opening;
  Event<> on_started;
  Event<Reward> on_rewarded;  // the player has earned the reward
  Event<> on_closed;
  Event<> on_leaving_application;

  virtual void load(const AdRequest& request, std::string_view unit_id) = 0;
  // True when a video can be shown now.
  virtual bool is_loaded() const = 0;
  virtual void show() = 0;
};

class PrimaryAdNetwork {
 public:
  virtual ~PrimaryAdNetwork() = default;
  virtual void initialize(std::string_view app_id) = 0;
  virtual AdRequest build_request() = 0;
  virtual std::shared_ptr<BannerView> create_banner_view(std::string_view unit_id, AdSize size,
                                                         AdPosition position) = 0;
  // A new handle; subscribe to its events before loading it.
  virtual std::shared_ptr<InterstitialAd> create_interstitial(std::string_view unit_id) = 0;
  virtual std::shared_ptr<RewardedVideoAd> rewarded_video() = 0;
};

}  // namespace kb::adnet
