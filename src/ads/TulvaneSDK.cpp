/*
 * Brings the ad service up, requests its ads and describes its fields and methods to the engine.
 * The constructor fills the fields from the settings, awake and start let a single object become
 * the instance, and start then sets up the primary network, the video network and the rewarded
 * video in turn. The ad handles made on the way are kept in fields that the show and hide
 * operations use. Network events come back through handlers that hold a Ref to this component. A
 * network that is not there is a null pointer, and the steps that need it are skipped.
 */
#include "ads/TulvaneSDK.h"

#include "ads/AdDescribe.h"
#include "ads/ContentSettings.h"
#include "ads/VideoConsent.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/adnet/MainThread.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

kb::Ref<TulvaneSDK> TulvaneSDK::instance;

// The members already hold their defaults here, so the settings overwrite them. The virtual
// describe call made inside resolves to this class's version, because its constructor is the one
// running.
TulvaneSDK::TulvaneSDK() { apply_content_settings(*this, "TulvaneSDK"); }

void TulvaneSDK::awake() {
  // Catches an object created after another has registered. The flag makes start return at once,
  // should it still be called for this object.
  if (instance && instance.get() != this) {
    duplicate_ = true;
    kb::engine().destroy(&game_object());
  }
}

void TulvaneSDK::start() {
  if (duplicate_) return;
  // Comes before the requests below, which read the unit ids it replaces.
  RunTestAds();
  kb::engine().keep_across_loads(&game_object());
  // Checked again because instance is set only in start: two objects created together both pass
  // awake, the first to start registers, and the second stops here before it requests any ads.
  if (instance && instance.get() != this) {
    duplicate_ = true;
    kb::engine().destroy(&game_object());
    return;
  }
  instance = this;
  InitializeAdmob();
  RequestInterstitial();
  if (banner) RequestBanner();
  kb::engine().app().set_sleep_timeout(-1);
  // The stored consent is sent ahead of initialize, so the player's answer is already with the
  // video network when it starts.
  AgreedUserConsentForVideoNetAds();
  InitializeVideoNetAds();
  Admob_Rewarded_Start();
}

// Method and A are spelled out by the caller, since there is no argument to deduce them from: an
// event that carries a text names its handler and std::string.
template <auto Method, class... A>
std::function<void(A...)> TulvaneSDK::main_thread_handler() {
  // A Ref instead of a plain this, because the ad object can keep the handler longer than the
  // component lives. It is resolved when the queued call runs, so an event raised before the
  // component's destruction but delivered after it is dropped.
  kb::Ref<TulvaneSDK> self(this);
  return kb::adnet::on_main_thread<A...>(kb::engine(), std::function<void(A...)>([self](A... args) {
                                           if (TulvaneSDK* sdk = self.get())
                                             (sdk->*Method)(args...);
                                         }));
}

// Calls HandleShowResult directly instead of going through the engine's queue as
// main_thread_handler does. The Ref again drops a result that arrives after the component is gone.
kb::adnet::VideoAdNetwork::ResultHandler TulvaneSDK::show_result_handler() {
  return [self = kb::Ref<TulvaneSDK>(this)](kb::adnet::ShowResult result) {
    if (TulvaneSDK* sdk = self.get()) sdk->HandleShowResult(result);
  };
}

void TulvaneSDK::RunTestAds() {
  // The ids are overwritten in place, so the configured ones are lost to this object. The video
  // network's id is left alone; its test mode is the isTest flag passed to initialize.
  if (!isTest) return;
  bannerID = kTestBannerID;
  interestitialID = kTestInterstitialID;
  admobRewarded = kTestRewardedID;
}

void TulvaneSDK::InitializeAdmob() {
  if (auto* net = kb::adnet::primary_network()) net->initialize(appid);
}

void TulvaneSDK::RequestInterstitial() {
  auto* net = kb::adnet::primary_network();
  if (!net) return;
  // Each call makes a new ad and lets go of the previous one, so the handlers are subscribed anew
  // every time, and before load, so that no event of the load is missed.
  interstitial = net->create_interstitial(interestitialID);
  interstitial->on_loaded.subscribe(main_thread_handler<&TulvaneSDK::HandleOnAdLoaded>());
  interstitial->on_failed_to_load.subscribe(
      main_thread_handler<&TulvaneSDK::HandleOnAdFailedToLoad, std::string>());
  interstitial->on_opening.subscribe(main_thread_handler<&TulvaneSDK::HandleOnAdOpened>());
  interstitial->on_closed.subscribe(main_thread_handler<&TulvaneSDK::HandleOnAdClosed>());
  interstitial->on_leaving_application.subscribe(
      main_thread_handler<&TulvaneSDK::HandleOnAdLeavingApplication>());
  request = net->build_request();
  interstitial->load(request);
  // Not loaded yet, so this shows nothing: interstitials reach the screen only through
  // ShowInterestitial.
  interstitial->show();
}

void TulvaneSDK::RequestBanner() {
  auto* net = kb::adnet::primary_network();
  if (!net) return;
  int anchor = static_cast<int>(bannerPosition);
  // Positions 0 to 6 are passed on; a value outside them, such as -1 or 9, becomes Top.
  // network_size does the same for the size, falling back to the smart banner.
  auto position = anchor >= 0 && anchor <= 6 ? bannerPosition : kb::adnet::AdPosition::Top;
  bannerView = net->create_banner_view(bannerID, network_size(bannerSize), position);
  bannerView->load(net->build_request());
}

void TulvaneSDK::ShowBanner() {
  // The stored flag is read on each call, so a removal made in an earlier run still counts.
  // Without a banner view, as when banner was off at start, the call does nothing.
  if (kb::engine().prefs().get_int(kb::keys::RemoveAds) == kb::keys::AdsRemoved) return;
  if (bannerView) bannerView->show();
}

void TulvaneSDK::HideBanner() {
  if (bannerView) bannerView->hide();
}

void TulvaneSDK::AgreedUserConsentForVideoNetAds() {
  if (auto* video = kb::adnet::video_network()) send_video_consent(*video, kb::engine().prefs());
}

void TulvaneSDK::InitializeVideoNetAds() {
  auto* video = kb::adnet::video_network();
  if (video && video->is_supported()) video->initialize(videoNetIdAndroid, isTest);
}

void TulvaneSDK::Admob_Rewarded_Start() {
  auto* net = kb::adnet::primary_network();
  if (!net) return;
  // The unit id is given with each load and not here, so the subscriptions made below also serve
  // the later loads of this object.
  rewardBasedVideo = net->rewarded_video();
  rewardBasedVideo->on_loaded.subscribe(
      main_thread_handler<&TulvaneSDK::HandleRewardBasedVideoLoaded>());
  rewardBasedVideo->on_failed_to_load.subscribe(
      main_thread_handler<&TulvaneSDK::HandleRewardBasedVideoFailedToLoad, std::string>());
  rewardBasedVideo->on_opening.subscribe(
      main_thread_handler<&TulvaneSDK::HandleRewardBasedVideoOpened>());
  rewardBasedVideo->on_started.subscribe(
      main_thread_handler<&TulvaneSDK::HandleRewardBasedVideoStarted>());
  rewardBasedVideo->on_rewarded.subscribe(
      main_thread_handler<&TulvaneSDK::HandleRewardBasedVideoRewarded, kb::adnet::Reward>());
  rewardBasedVideo->on_closed.subscribe(
      main_thread_handler<&TulvaneSDK::HandleRewardBasedVideoClosed>());
  rewardBasedVideo->on_leaving_application.subscribe(
      main_thread_handler<&TulvaneSDK::HandleRewardBasedVideoLeftApplication>());
  RequestRewardedVideo();
}

void TulvaneSDK::RequestRewardedVideo() {
  auto* net = kb::adnet::primary_network();
  // The handle is null until Admob_Rewarded_Start has run, and then nothing is loaded.
  if (net && rewardBasedVideo) rewardBasedVideo->load(net->build_request(), admobRewarded);
}

void TulvaneSDK::RemoveAds() {
  // The stored flag makes later ShowBanner calls return early, in this run and the next; the hide
  // below takes down a banner that is already on screen.
  kb::engine().prefs().set_int(kb::keys::RemoveAds, kb::keys::AdsRemoved);
  banner = false;
  if (bannerView) bannerView->hide();
}

// Clears the values in memory only: the settings file is untouched and ads already created keep
// their ids. Links and requests made afterwards use the empty texts.
void TulvaneSDK::RemoveAndroidIDs() {
  moreGames.clear();
  bundleIdentifier.clear();
  bannerID.clear();
  interestitialID.clear();
}

void TulvaneSDK::RemoveITunesIDs() {
  moreGamesIOS.clear();
  bannerIdIOS.clear();
  interestitialIdIOS.clear();
}

// The names given here are the keys that settings.json is matched against. A renamed field makes
// its old key an unknown one, which is logged, and the field keeps its default.
void TulvaneSDK::describe(kb::Describer& d) {
  KB_FIELD(d, banner);
  KB_FIELD(d, bannerSize);
  KB_FIELD(d, bannerPosition);
  KB_FIELD(d, moreGames);
  KB_FIELD(d, bundleIdentifier);
  KB_FIELD(d, appid);
  KB_FIELD(d, bannerID);
  KB_FIELD(d, interestitialID);
  KB_FIELD(d, admobRewarded);
  KB_FIELD(d, videoNetIdAndroid);
  KB_FIELD(d, moreGamesIOS);
  KB_FIELD(d, rateUsIosId);
  KB_FIELD(d, appidIOS);
  KB_FIELD(d, bannerIdIOS);
  KB_FIELD(d, interestitialIdIOS);
  KB_FIELD(d, admobRewardedIOS);
  KB_FIELD(d, videoNetIdIOS);
  KB_FIELD(d, videoPanelPrefeb);
  KB_FIELD(d, isTest);
  // The ad handles and the request can be read, but their traits refuse a set, so a settings key
  // that names one is logged and skipped.
  KB_FIELD(d, interstitial);
  KB_FIELD(d, bannerView);
  KB_FIELD(d, request);
  KB_FIELD(d, rewarderVideoEvent);
  KB_FIELD(d, isRewardBasedAd);
  KB_FIELD(d, adLoaded);
  KB_FIELD(d, placementIdRewarded);
  KB_FIELD(d, placementIdVideoNet);
  KB_FIELD(d, rewardBasedVideo);
  KB_FIELD(d, store_web_origin);
  KB_FIELD(d, first_social_address);
  KB_FIELD(d, second_social_address);
  KB_FIELD(d, contact_address);

  // Methods are called by these names. Private ones can be listed as well, because describe is a
  // member and may take their addresses.
  d.method("ShowBanner", &TulvaneSDK::ShowBanner);
  d.method("HideBanner", &TulvaneSDK::HideBanner);
  d.method("ShowInterestitial", &TulvaneSDK::ShowInterestitial);
  d.method("AdBeforeGamePlay", &TulvaneSDK::AdBeforeGamePlay);
  d.method("AdOnLevelComplete", &TulvaneSDK::AdOnLevelComplete);
  d.method("ShowRewarderVideoAd", &TulvaneSDK::ShowRewarderVideoAd);
  d.method("ShowRewarderVideoAdVideoNetFirst", &TulvaneSDK::ShowRewarderVideoAdVideoNetFirst);
  d.method("ShowAdmobRewarded", &TulvaneSDK::ShowAdmobRewarded);
  d.method("FireRewardedVideoEvent", &TulvaneSDK::FireRewardedVideoEvent);
  d.method("RemoveAds", &TulvaneSDK::RemoveAds);
  d.method("RemoveAndroidIDs", &TulvaneSDK::RemoveAndroidIDs);
  d.method("RemoveITunesIDs", &TulvaneSDK::RemoveITunesIDs);
  d.method("MoreGames", &TulvaneSDK::MoreGames);
  d.method("RateUsRUL", &TulvaneSDK::RateUsRUL);
  d.method("FaceBook", &TulvaneSDK::FaceBook);
  d.method("Twitter", &TulvaneSDK::Twitter);
  d.method("Gmail", &TulvaneSDK::Gmail);
  d.method("SendEmail", &TulvaneSDK::SendEmail);
  d.method("MyEscapeURL", &TulvaneSDK::MyEscapeURL);
  d.method("AgreedUserConsentForVideoNetAds", &TulvaneSDK::AgreedUserConsentForVideoNetAds);
  d.method("RunTestAds", &TulvaneSDK::RunTestAds);
  d.method("InitializeAdmob", &TulvaneSDK::InitializeAdmob);
  d.method("RequestInterstitial", &TulvaneSDK::RequestInterstitial);
  d.method("RequestBanner", &TulvaneSDK::RequestBanner);
  d.method("InitializeVideoNetAds", &TulvaneSDK::InitializeVideoNetAds);
  d.method("Admob_Rewarded_Start", &TulvaneSDK::Admob_Rewarded_Start);
  d.method("RequestRewardedVideo", &TulvaneSDK::RequestRewardedVideo);
  d.method("RequestLateInterstitial", &TulvaneSDK::RequestLateInterstitial);
  d.method("ShowVideoNetAd", &TulvaneSDK::ShowVideoNetAd);
  d.method("ShowVideoNetRewardedAd", &TulvaneSDK::ShowVideoNetRewardedAd);
  // The argument arrives as a number and is converted through Arg: 2 becomes Finished, and 3 is
  // refused with a message.
  d.method("HandleShowResult", &TulvaneSDK::HandleShowResult);
  d.method("HandleOnAdLoaded", &TulvaneSDK::HandleOnAdLoaded);
  d.method("HandleOnAdFailedToLoad", &TulvaneSDK::HandleOnAdFailedToLoad);
  d.method("HandleOnAdOpened", &TulvaneSDK::HandleOnAdOpened);
  d.method("HandleOnAdClosed", &TulvaneSDK::HandleOnAdClosed);
  d.method("HandleOnAdLeavingApplication", &TulvaneSDK::HandleOnAdLeavingApplication);
  d.method("HandleRewardBasedVideoLoaded", &TulvaneSDK::HandleRewardBasedVideoLoaded);
  d.method("HandleRewardBasedVideoFailedToLoad", &TulvaneSDK::HandleRewardBasedVideoFailedToLoad);
  d.method("HandleRewardBasedVideoOpened", &TulvaneSDK::HandleRewardBasedVideoOpened);
  d.method("HandleRewardBasedVideoStarted", &TulvaneSDK::HandleRewardBasedVideoStarted);
  // Takes an object such as {"type": "coins", "amount": 10}; if either key is missing or of the
  // wrong kind, the conversion returns an error text.
  d.method("HandleRewardBasedVideoRewarded", &TulvaneSDK::HandleRewardBasedVideoRewarded);
  d.method("HandleRewardBasedVideoClosed", &TulvaneSDK::HandleRewardBasedVideoClosed);
  d.method("HandleRewardBasedVideoLeftApplication",
           &TulvaneSDK::HandleRewardBasedVideoLeftApplication);
}
