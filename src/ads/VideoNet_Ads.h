#pragma once
// The video-network test screen: it initialises the video network itself, shows the
// readiness of its two placements every frame and plays them on button presses,
// without the ad service.
#include <string>

#include "platform/adnet/VideoAdNetwork.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Ui.h"

class VideoNet_Ads : public kb::Component {
  KB_COMPONENT(VideoNet_Ads)

  std::string placementIdRewarded = "rewardedVideo";
  std::string placementIdVideoNet = "video";

 public:
  std::string videoNetAdsId;
  // The component created last.
  static kb::Ref<VideoNet_Ads> instance;
  kb::Ref<kb::Text> va_status;   // readiness of the skippable placement
  kb::Ref<kb::Text> rew_status;  // readiness of the rewarded placement

  void awake() override;
  void start() override;
  void update() override;
  void describe(kb::Describer& d) override;

  void ShowVideoNetRewardedAd();
  void ShowVideoNetAd();
  void HandleShowResult(kb::adnet::ShowResult result);
  void Reload_Scene();

 private:
  void show(const std::string& placement);
};
