// The rewarded-coin button: subscribed exactly while enabled, 200 coins per reward.
#include <limits>

#include "AdFixture.h"
#include "ads/Rewarder_Ad.h"
#include "platform/engine/PrefStore.h"

using namespace adtest;

namespace {

json button(const char* name, bool enabled = true) {
  return {{"name", name},
          {"components", json::array({{{"type", "Rewarder_Ad"}, {"enabled", enabled}}})}};
}

class RewardButton : public AdTest {
 protected:
  // Arms a reward and reports it as a network would.
  void reward(TulvaneSDK* sdk, bool result = true) {
    sdk->isRewardBasedAd = true;
    sdk->FireRewardedVideoEvent(result);
  }
  // The SDK starts in the first scene; the buttons live in the next one.
  TulvaneSDK* with_buttons(json buttons) {
    TulvaneSDK* sdk = start_sdk();
    EXPECT_EQ(t.load_text(json{{"objects", buttons}}.dump(), "Buttons"), "");
    t.step();
    return sdk;
  }
};

TEST_F(RewardButton, EveryEnabledButtonPaysForEachReward) {
  TulvaneSDK* sdk = with_buttons(json::array({button("A"), button("B"), button("Off", false)}));
  reward(sdk);
  EXPECT_EQ(t.prefs().get_int("Coins"), 400);
  t.get<Rewarder_Ad>("A")->set_enabled(false);
  reward(sdk);
  EXPECT_EQ(t.prefs().get_int("Coins"), 600);
  t.get<Rewarder_Ad>("B")->set_enabled(false);
  reward(sdk);
  EXPECT_EQ(t.prefs().get_int("Coins"), 600);
  EXPECT_EQ(sdk->rewarderVideoEvent.size(), 0u);
}

TEST_F(RewardButton, FalseResultStillPaysAndLogsFalse) {
  TulvaneSDK* sdk = with_buttons(json::array({button("A")}));
  t.prefs().set_int("Coins", 50);
  reward(sdk, false);
  EXPECT_EQ(t.prefs().get_int("Coins"), 250);
  EXPECT_TRUE(kbtest::TestEngine::logged("Reward GivenFalse"));
  reward(sdk, true);
  EXPECT_TRUE(kbtest::TestEngine::logged("Reward GivenTrue"));
}

TEST_F(RewardButton, EnabledBeforeTheSdkRegistersItStaysUnsubscribed) {
  // Both in the first scene: the button is enabled at creation, before the SDK starts.
  TulvaneSDK* sdk = start_sdk({}, json::array({button("A")}));
  reward(sdk);
  EXPECT_EQ(t.prefs().get_int("Coins"), 0);
  auto* a = t.get<Rewarder_Ad>("A");
  a->set_enabled(false);
  a->set_enabled(true);
  reward(sdk);
  EXPECT_EQ(t.prefs().get_int("Coins"), 200);
}

TEST_F(RewardButton, LeavingTheSceneUnsubscribesAndTheButtonPlaysARewardedVideo) {
  TulvaneSDK* sdk = with_buttons(json::array({button("A")}));
  settle();
  t.get<Rewarder_Ad>("A")->ShowRewardedAd();
  EXPECT_TRUE(sdk->isRewardBasedAd);
  ASSERT_EQ(t.load_text(R"({"objects": []})", "Empty"), "");
  t.step();
  EXPECT_EQ(sdk->rewarderVideoEvent.size(), 0u);
  t.run(3);  // the video ends after its scene went: nobody is paid
  EXPECT_EQ(t.prefs().get_int("Coins"), 0);
  EXPECT_FALSE(sdk->isRewardBasedAd);
}

TEST_F(RewardButton, CoinsSaturateAtTheLargestBalance) {
  TulvaneSDK* sdk = with_buttons(json::array({button("A")}));
  t.prefs().set_int("Coins", std::numeric_limits<int32_t>::max() - 100);
  reward(sdk);
  EXPECT_EQ(t.prefs().get_int("Coins"), std::numeric_limits<int32_t>::max());
}

}  // namespace
