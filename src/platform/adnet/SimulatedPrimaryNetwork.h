/*
 * Offers the primary ad network's interface without a real service behind it, giving the game
 * shared banner, interstitial and rewarded ad objects. The network keeps shared references of its
 * own, so creation counts and the state report still cover ads the game has let go.
 */
#pragma once
// The simulated primary network (see SimulatedAdNetworks.h).
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/adnet/PrimaryAdNetwork.h"

namespace kb::adnet {

// Forward declarations are enough here: the core is held by reference and the ads by shared_ptr,
// which accepts an incomplete type as a member.
class SimulatedAdNetworks;
class SimBannerView;
class SimInterstitial;
class SimRewardedVideo;

class SimulatedPrimaryNetwork : public PrimaryAdNetwork {
 public:
  explicit SimulatedPrimaryNetwork(SimulatedAdNetworks& core);
  ~SimulatedPrimaryNetwork() override;

  void initialize(std::string_view app_id) override;
  AdRequest build_request() override;
  std::shared_ptr<BannerView> create_banner_view(std::string_view unit_id, AdSize size,
                                                 AdPosition position) override;
  std::shared_ptr<InterstitialAd> create_interstitial(std::string_view unit_id) override;
  std::shared_ptr<RewardedVideoAd> rewarded_video() override;

  bool initialized() const { return initialized_; }
  const std::string& app_id() const { return app_id_; }
  size_t banner_views_created() const { return banners_.size(); }
  size_t interstitials_created() const { return interstitials_.size(); }
  // "requested", "loaded", "failed" or "closed" for the latest interstitial; empty when
  // none was created.
  std::string interstitial_state() const;
  // banner, interstitial, rewarded, primary (see SimulatedAdNetworks::state_json).
  void add_state(nlohmann::json& out) const;

 private:
  // Held by reference, so the core must outlive this network.
  SimulatedAdNetworks& core_;
  bool initialized_ = false;
  std::string app_id_;
  uint64_t next_request_ = 1;
  // Its size is what banner_views_created reports, so dropping an entry would lower that count.
  std::vector<std::shared_ptr<SimBannerView>> banners_;
  std::vector<std::shared_ptr<SimInterstitial>> interstitials_;
  std::shared_ptr<SimRewardedVideo> rewarded_;
};

}  // namespace kb::adnet
