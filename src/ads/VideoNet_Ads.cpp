/*
 * Drives the video network directly: start sends the consent before it initialises the network,
 * update turns the readiness of both placements into label texts, and the two public show methods
 * go through show, whose callback ends in HandleShowResult. The network pointer is fetched anew at
 * each use and may be null, which leaves the screen running without ads.
 */
#include "ads/VideoNet_Ads.h"

#include "ads/AdDescribe.h"
#include "ads/ShowResultLog.h"
#include "ads/VideoConsent.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"

kb::Ref<VideoNet_Ads> VideoNet_Ads::instance;

void VideoNet_Ads::awake() { instance = this; }

void VideoNet_Ads::start() {
  auto* video = kb::adnet::video_network();
  if (!video) return;
  // Consent follows the player's stored answer, as for the ad service.
  send_video_consent(*video, kb::engine().prefs());
  if (video->is_supported()) {
    video->initialize(videoNetAdsId, false);
    kb::log::info("Advertiesment Supported");
  } else {
    kb::log::info("Advertiesment NOT Supported");
  }
}

void VideoNet_Ads::update() {
  auto* video = kb::adnet::video_network();
  // A missing network counts as not ready, so the labels then show the "NOT" texts rather than
  // keep an old state.
  bool rewarded = video && video->is_ready(placementIdRewarded);
  bool skippable = video && video->is_ready(placementIdVideoNet);
  if (kb::Text* t = rew_status.get())
    t->text = rewarded ? "Rewarded Ad Available" : "Rewarded Ad NOT Available";
  if (kb::Text* t = va_status.get())
    t->text = skippable ? "Video Ad Available" : "Video NOT Ad Available";
}

void VideoNet_Ads::show(const std::string& placement) {
  auto* video = kb::adnet::video_network();
  // A press while the placement is not ready is dropped, not queued for later.
  if (!video || !video->is_ready(placement)) return;
  // The callback keeps a kb::Ref instead of a raw this and resolves it when the result arrives; if
  // that gives null, the result is ignored.
  video->show(placement, [self = kb::Ref<VideoNet_Ads>(this)](kb::adnet::ShowResult r) {
    if (VideoNet_Ads* v = self.get()) v->HandleShowResult(r);
  });
}

void VideoNet_Ads::ShowVideoNetRewardedAd() { show(placementIdRewarded); }
void VideoNet_Ads::ShowVideoNetAd() { show(placementIdVideoNet); }

void VideoNet_Ads::HandleShowResult(kb::adnet::ShowResult result) { log_show_result(result); }

void VideoNet_Ads::Reload_Scene() { kb::engine().load_scene(0); }

void VideoNet_Ads::describe(kb::Describer& d) {
  KB_FIELD(d, placementIdRewarded);
  KB_FIELD(d, placementIdVideoNet);
  KB_FIELD(d, videoNetAdsId);
  KB_FIELD(d, va_status);
  KB_FIELD(d, rew_status);
  d.method("ShowVideoNetRewardedAd", &VideoNet_Ads::ShowVideoNetRewardedAd);
  d.method("ShowVideoNetAd", &VideoNet_Ads::ShowVideoNetAd);
  d.method("HandleShowResult", &VideoNet_Ads::HandleShowResult);
  d.method("Reload_Scene", &VideoNet_Ads::Reload_Scene);
}
