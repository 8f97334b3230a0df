/*
 * Turns the menu's button presses into stored preferences, panel switches and ad requests. start
 * copies the stored state onto the widgets once, and from then on each handler updates what it
 * changes. Panels are opened and closed by activating their objects, and the coin balance lives in
 * the preferences rather than in a member. Handlers are bound by the names given in describe,
 * including PLAY, which PlayBtn reaches through a delayed invoke.
 */
#include "frontend/MainUI.h"

#include "frontend/ScreenActions.h"
#include "frontend/Settings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "state/Coins.h"
#include "state/Keys.h"

using namespace kb;
using frontend::sdk;
using frontend::set_active;

Ref<MainUI> MainUI::instance;

// The strings given to d.method must stay in step with their users: PlayBtn asks for "PLAY" by
// that text, so a rename here alone would leave the menu panel up.
void MainUI::describe(Describer& d) {
  KB_FIELD(d, HideMainMenu);
  KB_FIELD(d, exit);
  KB_FIELD(d, setting);
  KB_FIELD(d, CoinText);
  KB_FIELD(d, UIRewardText);
  KB_FIELD(d, reward);
  KB_FIELD(d, DailyRewardObjectFalg);
  KB_FIELD(d, ButtonSound);
  KB_FIELD(d, Mn);
  KB_FIELD(d, MusicSound1);
  KB_FIELD(d, MusicSound0);
  KB_FIELD(d, Sound1);
  KB_FIELD(d, Sound0);
  KB_FIELD(d, MusicSoundFlag);
  KB_FIELD(d, SoundFlag);
  KB_FIELD(d, MusicSlider);
  KB_FIELD(d, CarSlider);
  KB_FIELD(d, LeftHandSideSteeringCircle);
  KB_FIELD(d, RightHandSideSteeringCircle);
  KB_FIELD(d, CheckLeftRight);
  KB_FIELD(d, CheckSteering);
  d.method("PlayBtn", &MainUI::PlayBtn);
  d.method("PLAY", &MainUI::PLAY);
  d.method("Quit", &MainUI::Quit);
  d.method("Yes", &MainUI::Yes);
  d.method("No", &MainUI::No);
  d.method("Rateus", &MainUI::Rateus);
  d.method("MoreApp", &MainUI::MoreApp);
  d.method("WatchAndEarnFunction", &MainUI::WatchAndEarnFunction);
  d.method("DailyRewardObjectFunction", &MainUI::DailyRewardObjectFunction);
  d.method("ShowCalendar", &MainUI::ShowCalendar);
  d.method("CalendarButtonClicked", &MainUI::CalendarButtonClicked);
  d.method("Setting", &MainUI::Setting);
  d.method("HideSetting", &MainUI::HideSetting);
  d.method("MusicYesFunction", &MainUI::MusicYesFunction);
  d.method("SoundNoFunction", &MainUI::SoundNoFunction);
  d.method("MusicNoFunction", &MainUI::MusicNoFunction);
  d.method("MusicSoundPositiveSliderFunction", &MainUI::MusicSoundPositiveSliderFunction);
  d.method("MusicSoundNegativeSliderFunction", &MainUI::MusicSoundNegativeSliderFunction);
  d.method("CarSoundPositiveSliderFunction", &MainUI::CarSoundPositiveSliderFunction);
  d.method("CarSoundNegativeSliderFunction", &MainUI::CarSoundNegativeSliderFunction);
  d.method("LeftHandDriveFunction", &MainUI::LeftHandDriveFunction);
  d.method("RightHandDriveFunction", &MainUI::RightHandDriveFunction);
  d.method("LeftRightFunction", &MainUI::LeftRightFunction);
  d.method("SteeringFunction", &MainUI::SteeringFunction);
}

// The first menu to wake takes the static reference and a later one leaves it alone. The engine's
// reset hook in Register.cpp empties it, so a menu in the next run can take it again.
void MainUI::awake() {
  if (!instance) instance = Ref<MainUI>(this);
}

void MainUI::start() {
  bool music = frontend::music_on();
  // The source gets full volume or silence from the music switch; the slider value restored below
  // is not applied to it here.
  frontend::set_volume(Mn, music ? 1.0f : 0.0f);
  set_active(MusicSound1, music);
  set_active(MusicSound0, !music);
  PrefStore& p = prefs();
  frontend::show_number(CoinText, p.get_int(keys::Coins));
  // A stored 1 moves on to 2, and other values are left alone, so repeated starts change nothing
  // further.
  if (p.get_int(keys::ShowDailyReward) == 1) p.set_int(keys::ShowDailyReward, 2);
  restore_hand_drive();
  frontend::restore_slider(MusicSlider, keys::MusicVolume);
  frontend::restore_slider(CarSlider, keys::CarSliderValue);
}

// The order of the tests matters, because 0 means that no side was stored yet. With LeftDrive at 0
// the left side is chosen, which stores 2 for left and 1 for right, so the next start takes the
// third branch and just shows left again. With 1 and 2 stored, the last branch shows right.
void MainUI::restore_hand_drive() {
  PrefStore& p = prefs();
  if (p.get_int(keys::LeftDrive) == 0)
    LeftHandDriveFunction();
  else if (p.get_int(keys::RightDrive) == 0)
    p.set_int(keys::RightDrive, keys::HandOther);
  else if (p.get_int(keys::LeftDrive) == keys::HandChosen)
    LeftHandDriveFunction();
  else if (p.get_int(keys::RightDrive) == keys::HandChosen)
    RightHandDriveFunction();
}

void MainUI::click() { frontend::play(ButtonSound); }

// The panel stays up for the delay of 1 after the click, then PLAY hides it.
void MainUI::PlayBtn() {
  click();
  invoke("PLAY", 1);
}

void MainUI::PLAY() { set_active(HideMainMenu, false); }

// Opens the exit dialog and leaves the game running; Yes is what ends it. The dialog opens even
// when there is no ad service yet.
void MainUI::Quit() {
  click();
  set_active(exit, true);
  if (auto* s = sdk()) s->ShowInterestitial();
  set_active(setting, false);
}

void MainUI::Yes() {
  click();
  engine().app().quit();
  set_active(exit, false);
  set_active(setting, false);
  log::info("Quit");
}

void MainUI::No() {
  click();
  set_active(setting, false);
  set_active(exit, false);
}

void MainUI::Rateus() {
  click();
  if (auto* s = sdk()) s->RateUsRUL();
}

void MainUI::MoreApp() {
  click();
  if (auto* s = sdk()) s->MoreGames();
}

// Paid when pressed, whatever the video does; no click, and the coin text stays as it was.
void MainUI::WatchAndEarnFunction() {
  // Without a network nothing is paid and no video is requested. Past this check the coins are
  // stored before the ad service is looked up, so the payment does not depend on it.
  if (!engine().app().network_reachable()) return;
  prefs().set_int(keys::Coins, coins::add(prefs().get_int(keys::Coins), 100));
  if (auto* s = sdk()) s->ShowRewarderVideoAd();
}

void MainUI::DailyRewardObjectFunction() {
  click();
  DailyRewardObjectFalg = !DailyRewardObjectFalg;
}

void MainUI::ShowCalendar() {}

// Does not check the day or the date: DailyCalendar limits which button can be pressed, and
// dayNumber goes to the log alone. Two totals grow: the stored balance, and reward, which counts
// this screen's grants. Rewards of 50 and then 100 make UIRewardText show 150.
void MainUI::CalendarButtonClicked(int dayNumber, int rewardValue, std::string rewardSprite) {
  log::info("Click " + std::to_string(dayNumber) + " " + std::to_string(rewardValue));
  reward = coins::add(reward, rewardValue);
  prefs().set_int(keys::Coins, coins::add(prefs().get_int(keys::Coins), rewardValue));
  frontend::show_number(UIRewardText, reward);
}

// Settings and the exit dialog exclude each other: opening either one closes the other, here and
// in Quit.
void MainUI::Setting() {
  click();
  set_active(setting, true);
  set_active(exit, false);
}

void MainUI::HideSetting() {
  click();
  set_active(setting, false);
  set_active(exit, false);
}
