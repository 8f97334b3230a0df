// The ad service's interstitial and rewarded-video paths and their network events.
#include <charconv>

#include "ads/ShowResultLog.h"
#include "ads/TulvaneSDK.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

namespace {

// A number in its shortest round-trip text: 10, 2.5, 0.1.
std::string number_text(double value) {
  // std::to_chars writes no terminating zero, so the string is built from the range that ends at
  // end. The shortest form of a double fits well within 64 characters; std::to_string, with its
  // fixed six decimals, serves only if the conversion reports an error.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

}  // namespace

// ---- interstitial ----

void TulvaneSDK::HandleOnAdLoaded() {
  kb::log::info("HandleAdLoaded event received");
  // ShowInterestitial tests this flag before it shows the interstitial, and HandleOnAdClosed
  // clears it again.
  adLoaded = true;
}

void TulvaneSDK::HandleOnAdFailedToLoad(std::string message) {
  kb::log::info("HandleFailedToReceiveAd event received with message: " + message);
}

void TulvaneSDK::HandleOnAdOpened() { kb::log::info("HandleAdOpened event received"); }

// Gives up the closed interstitial before asking for the next one: destroy needs the pointer, so
// it runs before reset, and adLoaded is cleared so that ShowInterestitial does not take the old ad
// as ready.
void TulvaneSDK::HandleOnAdClosed() {
  kb::log::info("HandleAdClosed event received");
  if (interstitial) interstitial->destroy();
  interstitial.reset();
  adLoaded = false;
  // invoke gets the method as a string, so renaming RequestLateInterstitial means changing this
  // text too.
  invoke("RequestLateInterstitial", 10);
}

void TulvaneSDK::HandleOnAdLeavingApplication() {
  kb::log::info("HandleAdLeavingApplication event received");
}

void TulvaneSDK::RequestLateInterstitial() { RequestInterstitial(); }

void TulvaneSDK::ShowInterestitial() {
  ShowVideoNetAd();
  if (adLoaded) {
    if (interstitial) interstitial->show();
    kb::engine().app().analytics_event("iOS Admob Inerstital : Shown");
  } else {
    ShowVideoNetAd();
    kb::engine().app().analytics_event("iOS Admob Inerstital : Not Shown");
  }
}

void TulvaneSDK::AdBeforeGamePlay() {
  // The preference is read on each call, so a change to it counts from the next call on. Any value
  // other than AdsRemoved lets the ad through.
  if (kb::engine().prefs().get_int(kb::keys::RemoveAds) != kb::keys::AdsRemoved)
    ShowInterestitial();
}

void TulvaneSDK::AdOnLevelComplete() { ShowInterestitial(); }

// ---- video network ----

void TulvaneSDK::ShowVideoNetAd() {
  // Without a network, or with a placement that is not ready, nothing is shown and the caller is
  // not told.
  auto* video = kb::adnet::video_network();
  if (video && video->is_ready(placementIdVideoNet))
    video->show(placementIdVideoNet, show_result_handler());
}

// Does not touch isRewardBasedAd: a caller that wants rewarderVideoEvent to fire must set it
// first, as ShowRewarderVideoAd does.
void TulvaneSDK::ShowVideoNetRewardedAd() {
  auto* video = kb::adnet::video_network();
  if (video && video->is_ready(placementIdRewarded))
    video->show(placementIdRewarded, show_result_handler());
}

void TulvaneSDK::HandleShowResult(kb::adnet::ShowResult result) {
  log_show_result(result);
  // The result does not name its placement, so FireRewardedVideoEvent decides by isRewardBasedAd
  // whether listeners hear of it. Results other than Finished are only logged.
  if (result == kb::adnet::ShowResult::Finished) FireRewardedVideoEvent(true);
}

// ---- rewarded video ----

void TulvaneSDK::ShowRewarderVideoAd() {
  bool loaded = rewardBasedVideo && rewardBasedVideo->is_loaded();
  // Set before either show call, so a result that arrives while the call is still running already
  // finds the flag set.
  isRewardBasedAd = true;
  if (loaded)
    rewardBasedVideo->show();
  else
    ShowVideoNetRewardedAd();
}

// Tries the video network first, then the rewarded video, then a copy of the panel. The flag is
// set only in the two branches that go on to show a video; the panel branch leaves it as it was.
void TulvaneSDK::ShowRewarderVideoAdVideoNetFirst() {
  auto* video = kb::adnet::video_network();
  // ShowVideoNetRewardedAd tests readiness again but returns nothing, so the test is needed here
  // to choose the next branch.
  if (video && video->is_ready(placementIdRewarded)) {
    isRewardBasedAd = true;
    ShowVideoNetRewardedAd();
  } else if (rewardBasedVideo && rewardBasedVideo->is_loaded()) {
    isRewardBasedAd = true;
    rewardBasedVideo->show();
  } else if (kb::GameObject* panel = videoPanelPrefeb.get()) {
    // The template waits inactive under the SDK object; its copy is shown.
    if (kb::GameObject* copy = kb::engine().instantiate(*panel)) copy->set_active(true);
  }
}

void TulvaneSDK::ShowAdmobRewarded() {
  if (rewardBasedVideo && rewardBasedVideo->is_loaded())
    rewardBasedVideo->show();
  else
    ShowInterestitial();
}

// Fires at most once each time isRewardBasedAd is set; a second call before it is set again
// returns at once.
void TulvaneSDK::FireRewardedVideoEvent(bool result) {
  if (!isRewardBasedAd) return;
  // Cleared before the event fires, so a listener that starts another rewarded show sets the flag
  // anew and does not lose it on return.
  isRewardBasedAd = false;
  rewarderVideoEvent.fire(result);
}

void TulvaneSDK::HandleRewardBasedVideoLoaded() {
  kb::log::info("HandleRewardBasedVideoLoaded event received");
}

void TulvaneSDK::HandleRewardBasedVideoFailedToLoad(std::string message) {
  kb::log::info("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void TulvaneSDK::HandleRewardBasedVideoOpened() {
  kb::log::info("HandleRewardBasedVideoOpened event received");
}

void TulvaneSDK::HandleRewardBasedVideoStarted() {
  kb::log::info("HandleRewardBasedVideoStarted event received");
}

void TulvaneSDK::HandleRewardBasedVideoRewarded(kb::adnet::Reward reward) {
  // An amount of 10 with the type "coins" ends the message with "10 coins", not "10.000000 coins".
  kb::log::info("HandleRewardBasedVideoRewarded event received for " + number_text(reward.amount) +
                " " + reward.type);
  // The event fires on the reward itself; HandleRewardBasedVideoClosed only logs.
  FireRewardedVideoEvent(true);
}

void TulvaneSDK::HandleRewardBasedVideoClosed() {
  kb::log::info("HandleRewardBasedVideoClosed event received");
}

void TulvaneSDK::HandleRewardBasedVideoLeftApplication() {
  kb::log::info("HandleRewardBasedVideoLeftApplication event received");
}
