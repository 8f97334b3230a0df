/*
 * Starts rewarded videos through the ad service and adds coins to the stored balance when the
 * service's event calls back. ShowRewardedAd pays nothing itself: the payment is made in
 * OnGiveReward, which is subscribed between on_enable and on_disable.
 */
#include "ads/Rewarder_Ad.h"

#include <cstdint>
#include <limits>

#include "ads/TulvaneSDK.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

void Rewarder_Ad::on_enable() {
  // With no service registered at this moment nothing is subscribed, and the next try is the next
  // enable.
  if (TulvaneSDK* sdk = TulvaneSDK::instance.get())
    sdk->rewarderVideoEvent += RewarderVideoEvent::of<&Rewarder_Ad::OnGiveReward>(*this);
}

void Rewarder_Ad::on_disable() {
  if (TulvaneSDK* sdk = TulvaneSDK::instance.get())
    sdk->rewarderVideoEvent -= RewarderVideoEvent::of<&Rewarder_Ad::OnGiveReward>(*this);
}

void Rewarder_Ad::ShowRewardedAd() {
  if (TulvaneSDK* sdk = TulvaneSDK::instance.get()) sdk->ShowRewarderVideoAd();
}

void Rewarder_Ad::OnGiveReward(bool result) {
  kb::log::info(std::string("Reward Given") + (result ? "True" : "False"));
  kb::PrefStore& prefs = kb::engine().prefs();
  // Saturates instead of wrapping negative.
  int64_t coins = int64_t{prefs.get_int(kb::keys::Coins)} + kRewardCoins;
  // The sum is made in 64 bits: 2147483600 + 200 gives 2147483800, which is stored as 2147483647.
  if (coins > std::numeric_limits<int32_t>::max()) coins = std::numeric_limits<int32_t>::max();
  prefs.set_int(kb::keys::Coins, static_cast<int32_t>(coins));
}

void Rewarder_Ad::describe(kb::Describer& d) {
  d.method("ShowRewardedAd", &Rewarder_Ad::ShowRewardedAd);
  d.method("OnGiveReward", &Rewarder_Ad::OnGiveReward);
}
