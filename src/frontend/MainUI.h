#pragma once
// kb_frontend: the screens around play (splash, main menu, levels, settings, loading,
// daily calendar). It uses the state, the ads, the vehicle kit, the tweens and the
// engine; only the app uses it.
//
// The main menu, laid over the showroom: coin balance, start, watch-and-earn, the quit
// dialog with its interstitial, the daily calendar's rewards, rate-us and more-apps, and
// the menu's settings panel (music, sound, volumes, hand drive, control style).
#include <string>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Ui.h"

class MainUI : public kb::Component {
  KB_COMPONENT(MainUI)
 public:
  static kb::Ref<MainUI> instance;

  kb::Ref<kb::GameObject> HideMainMenu;
  kb::Ref<kb::GameObject> exit;
  kb::Ref<kb::GameObject> setting;
  kb::Ref<kb::Text> CoinText;
  kb::Ref<kb::Text> UIRewardText;
  bool DailyRewardObjectFalg = false;
  kb::Ref<kb::AudioSource> ButtonSound;
  kb::Ref<kb::AudioSource> Mn;

  // Settings panel.
  kb::Ref<kb::GameObject> MusicSound1, MusicSound0;
  kb::Ref<kb::GameObject> Sound1, Sound0;
  bool MusicSoundFlag = false;
  bool SoundFlag = false;
  kb::Ref<kb::Slider> MusicSlider, CarSlider;
  kb::Ref<kb::GameObject> LeftHandSideSteeringCircle, RightHandSideSteeringCircle;
  kb::Ref<kb::GameObject> CheckLeftRight, CheckSteering;

  void describe(kb::Describer& d) override;
  void awake() override;
  void start() override;

  void PlayBtn();
  void PLAY();
  void Quit();
  void Yes();
  void No();
  void Rateus();
  void MoreApp();
  void WatchAndEarnFunction();
  void DailyRewardObjectFunction();
  void ShowCalendar();
  // rewardSprite names the day's picture; it is passed along and not used.
  void CalendarButtonClicked(int dayNumber, int rewardValue, std::string rewardSprite);
  void Setting();
  void HideSetting();

  void MusicYesFunction();
  void SoundNoFunction();
  void MusicNoFunction();
  void MusicSoundPositiveSliderFunction();
  void MusicSoundNegativeSliderFunction();
  void CarSoundPositiveSliderFunction();
  void CarSoundNegativeSliderFunction();
  void LeftHandDriveFunction();
  void RightHandDriveFunction();
  void LeftRightFunction();
  void SteeringFunction();

 private:
  void click();
  void restore_hand_drive();

  int reward = 0;  // calendar rewards granted on this screen
};
