#pragma once
// kb_ads: the game's advertising (which network is asked for each ad, rewards, the
// remove-ads flag, the ad test screens). It uses the ad network clients and the engine;
// the gameplay, the showroom and the front end use it.
//
// The game's advertising component: one object for the whole run, reached through
// TulvaneSDK::instance. It owns the clients of the two ad networks (primary: banner,
// interstitial, rewarded video; video network: a skippable and a rewarded placement),
// decides which network is asked for every ad, reports rewards to rewarderVideoEvent,
// honours the stored remove-ads flag and carries the promotion and contact links.
// Every handler runs on the main thread; primary network events are handed over
// through the engine's queue in the order they were raised.
#include <memory>
#include <string>

#include "ads/BannerSize.h"
#include "ads/RewarderVideoEvent.h"
#include "platform/adnet/PrimaryAdNetwork.h"
#include "platform/adnet/VideoAdNetwork.h"
#include "platform/engine/Describe.h"

class TulvaneSDK : public kb::Component {
  KB_COMPONENT(TulvaneSDK)
 public:
  // Authored values come from content/settings.json ("TulvaneSDK"); a scene or the
  // driver's load may still override them.
  TulvaneSDK();

  bool banner = false;
  BannerSize bannerSize = BannerSize::SmartBanner;
  kb::adnet::AdPosition bannerPosition = kb::adnet::AdPosition::Top;
  std::string moreGames;
  std::string bundleIdentifier;
  std::string appid;
  std::string bannerID;
  std::string interestitialID;
  std::string admobRewarded;
  std::string videoNetIdAndroid;

 private:
  // The other mobile platform's settings: nothing here reads them.
  std::string moreGamesIOS;
  std::string rateUsIosId;
  std::string appidIOS;
  std::string bannerIdIOS;
  std::string interestitialIdIOS;
  std::string admobRewardedIOS;
  std::string videoNetIdIOS;

 public:
  // The no-video panel, copied into the current scene when no rewarded video is ready.
  kb::Ref<kb::GameObject> videoPanelPrefeb;
  bool isTest = false;
  // The registered live SDK; empty until the first SDK object starts.
  static kb::Ref<TulvaneSDK> instance;
  std::shared_ptr<kb::adnet::InterstitialAd> interstitial;
  std::shared_ptr<kb::adnet::BannerView> bannerView;
  kb::adnet::AdRequest request;
  RewarderVideoEventList rewarderVideoEvent;
  // A rewarded show was asked for and its result not yet reported.
  bool isRewardBasedAd = false;
  // The current interstitial has loaded and not closed since.
  bool adLoaded = false;
  std::string placementIdRewarded = "rewardedVideo";
  std::string placementIdVideoNet = "video";
  std::shared_ptr<kb::adnet::RewardedVideoAd> rewardBasedVideo;

  // Link settings: scheme and host of the store's web site, two social-network pages
  // and the studio's contact e-mail address.
  std::string store_web_origin;
  std::string first_social_address;
  std::string second_social_address;
  std::string contact_address;

  // The primary network's public test units, written over the unit ids in test mode.
  static constexpr const char* kTestBannerID = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kTestInterstitialID = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* kTestRewardedID = "ca-app-pub-3940256099942544/5224354917";

  void awake() override;
  void start() override;
  void describe(kb::Describer& d) override;

  // ---- operations of the screens ----
  void ShowBanner();
  void HideBanner();
  void ShowInterestitial();
  void AdBeforeGamePlay();
  void AdOnLevelComplete();
  void ShowRewarderVideoAd();
  void ShowRewarderVideoAdVideoNetFirst();
  void ShowAdmobRewarded();
  void FireRewardedVideoEvent(bool result);
  void RemoveAds();
  void RemoveAndroidIDs();
  void RemoveITunesIDs();

  // ---- promotion and contact links ----
  void MoreGames();
  void RateUsRUL();
  void FaceBook();
  void Twitter();
  void Gmail();
  void SendEmail();
  std::string MyEscapeURL(std::string url);

  // Tells the video network the player's consent as stored ("Agree" not 0: "true",
  // otherwise "false"). Start-up calls it, and the splash calls it again at once when
  // the player agrees.
  void AgreedUserConsentForVideoNetAds();

 private:
  // Start-up steps, in order.
  void RunTestAds();
  void InitializeAdmob();
  void RequestInterstitial();
  void RequestBanner();
  void InitializeVideoNetAds();
  void Admob_Rewarded_Start();
  void RequestRewardedVideo();

  void RequestLateInterstitial();
  void ShowVideoNetAd();
  void ShowVideoNetRewardedAd();
  void HandleShowResult(kb::adnet::ShowResult result);

  // Interstitial events.
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(std::string message);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleOnAdLeavingApplication();

  // Rewarded-video events.
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(std::string message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(kb::adnet::Reward reward);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

  // A handler for a primary network event: called on the network's thread, it runs the
  // method on the main thread while this component lives.
  template <auto Method, class... A>
  std::function<void(A...)> main_thread_handler();
  // The result handler given to the video network.
  kb::adnet::VideoAdNetwork::ResultHandler show_result_handler();
  void apply_settings();

  bool duplicate_ = false;  // a second SDK object: destroyed at creation, takes no part
};
