#pragma once
// A rewarded-coin button: pressing it plays a rewarded video; while enabled it pays 200
// coins for every reward the ad service reports, whichever screen asked for the video.
#include "platform/engine/Describe.h"

class Rewarder_Ad : public kb::Component {
  KB_COMPONENT(Rewarder_Ad)
 public:
  static constexpr int kRewardCoins = 200;

  void on_enable() override;
  void on_disable() override;
  void describe(kb::Describer& d) override;

  void ShowRewardedAd();
  void OnGiveReward(bool result);
};
