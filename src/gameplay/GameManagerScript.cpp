/*
 * Runs one level from its opening sounds to a single end and keeps the read-outs current. start
 * chains two delayed calls; update counts Seconds down against an entry of Minuts while TimerOn is
 * set, and calls FailMethod when both run out. FailMethod and CompeleteMethod share level_ended_,
 * so whichever comes first decides the level. Level number, coins, hand drive and music switch
 * live in the preference store, which carries them between scenes.
 */
#include "gameplay/GameManagerScript.h"

#include <string>

#include "ads/TulvaneSDK.h"
#include "gameplay/LevelManagerScript.h"
#include "gameplay/Levels.h"
#include "gameplay/SceneActions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using namespace kb;
using gameplay::play;
using gameplay::sdk;
using gameplay::set_active;

Ref<GameManagerScript> GameManagerScript::instance;

namespace {
void show_text(const Ref<Text>& t, long long n) {
  if (t) t->text = std::to_string(n);
}
}  // namespace

void GameManagerScript::describe(Describer& d) {
  KB_FIELD(d, Seconds);
  KB_FIELD(d, Minuts);
  KB_FIELD(d, TimerOn);
  KB_FIELD(d, ChanceCollision);
  KB_FIELD(d, BackMirrerFlag);
  KB_FIELD(d, PausePanel);
  KB_FIELD(d, CompletePanel);
  KB_FIELD(d, FailPanel);
  KB_FIELD(d, ExitPanel);
  KB_FIELD(d, AllButtonPanel);
  KB_FIELD(d, AllDriveButtonPanel);
  KB_FIELD(d, BackMirrorOfCar);
  KB_FIELD(d, Camera);
  KB_FIELD(d, GearUpButton);
  KB_FIELD(d, GearDownButton);
  KB_FIELD(d, LevelImageText);
  KB_FIELD(d, ChanceCollisionText);
  KB_FIELD(d, SecondText);
  KB_FIELD(d, MinutText);
  KB_FIELD(d, DollarText);
  KB_FIELD(d, TotalCoinText);
  KB_FIELD(d, Mm);
  KB_FIELD(d, EngineStartSound);
  KB_FIELD(d, MusicSound1);
  KB_FIELD(d, MusicSound0);
  KB_FIELD(d, WarningSignImage);
  KB_FIELD(d, WarningSound);
  KB_FIELD(d, ButtonSound);
  KB_FIELD(d, LoadingPanel);
  KB_FIELD(d, LeftController);
  KB_FIELD(d, RightController);
  KB_FIELD(d, ShowCircleLeftHandSideSteering);
  KB_FIELD(d, ShowCircleRightHandSideSteering);
  KB_FIELD(d, Sound1);
  KB_FIELD(d, Sound0);
  KB_FIELD(d, MusicSoundFlag);
  KB_FIELD(d, SoundFlag);
  KB_FIELD(d, MusicSlider);
  KB_FIELD(d, CarSlider);
  KB_FIELD(d, SettingPanel);
  KB_FIELD(d, LeftRightButton);
  KB_FIELD(d, SteeringButton);
  KB_FIELD(d, ShowCircleLeftRightButton);
  KB_FIELD(d, ShowCircleSteeringButton);
  KB_FIELD(d, ControllerChangerFlag);
  // invoke finds delayed methods by these strings, so the names used in start and
  // DelayStartEngineFunction must match the ones registered here.
  d.method("DelayStartEngineFunction", &GameManagerScript::DelayStartEngineFunction);
  d.method("MainMenuSound", &GameManagerScript::MainMenuSound);
  d.method("FailMethod", &GameManagerScript::FailMethod);
  d.method("CompeleteMethod", &GameManagerScript::CompeleteMethod);
  d.method("GearUpFunction", &GameManagerScript::GearUpFunction);
  d.method("GearDownFunction", &GameManagerScript::GearDownFunction);
  d.method("CameraClose", &GameManagerScript::CameraClose);
  d.method("CameraOpen", &GameManagerScript::CameraOpen);
  d.method("AllButtonHandler_Function", &GameManagerScript::AllButtonHandler_Function);
  d.method("LeftDriveFunction", &GameManagerScript::LeftDriveFunction);
  d.method("RightDriveFunction", &GameManagerScript::RightDriveFunction);
  d.method("MusicYesFunction", &GameManagerScript::MusicYesFunction);
  d.method("SoundNoFunction", &GameManagerScript::SoundNoFunction);
  d.method("MusicSoundPositiveSliderFunction",
           &GameManagerScript::MusicSoundPositiveSliderFunction);
  d.method("MusicSoundNegativeSliderFunction",
           &GameManagerScript::MusicSoundNegativeSliderFunction);
  d.method("CarSoundPositiveSliderFunction", &GameManagerScript::CarSoundPositiveSliderFunction);
  d.method("CarSoundNegativeSliderFunction", &GameManagerScript::CarSoundNegativeSliderFunction);
  d.method("LeftRightControll", &GameManagerScript::LeftRightControll);
  d.method("SteeringFunction", &GameManagerScript::SteeringFunction);
  d.method("LeftRightControllerFunction", &GameManagerScript::LeftRightControllerFunction);
  d.method("SteeringControllerFunction", &GameManagerScript::SteeringControllerFunction);
  d.method("ControlllerChangerFunction", &GameManagerScript::ControlllerChangerFunction);
  d.method("SettingPanelFunction", &GameManagerScript::SettingPanelFunction);
  d.method("HideSettingPanelFunction", &GameManagerScript::HideSettingPanelFunction);
}

// The first manager to wake takes the shared slot; a later one leaves it alone while it is filled.
void GameManagerScript::awake() {
  if (!instance) instance = Ref<GameManagerScript>(this);
}

void GameManagerScript::start() {
  // A pause, a failure or the back key leaves the time scale at 0, so a new level has to set it
  // back to 1.
  engine().set_time_scale(1);
  bool music = prefs().get_float(keys::SoundYes) == keys::MusicOn;
  if (Mm) Mm->volume = music ? 1.0f : 0.0f;
  set_active(MusicSound1, music);
  set_active(MusicSound0, !music);
  // The engine sound plays after 1 s; 2 s later MainMenuSound starts the music and shows the
  // driving buttons.
  invoke("DelayStartEngineFunction", 1);
  // Running the handlers again restores the stored layout. The left one also rewrites RightDrive,
  // so the second check sees the value just stored.
  if (prefs().get_int(keys::LeftDrive) == keys::HandChosen) LeftDriveFunction();
  if (prefs().get_int(keys::RightDrive) == keys::HandChosen) RightDriveFunction();
}

void GameManagerScript::DelayStartEngineFunction() {
  if (EngineStartSound) EngineStartSound->play();
  invoke("MainMenuSound", 2);
}

void GameManagerScript::MainMenuSound() {
  if (Mm) Mm->play();
  set_active(AllDriveButtonPanel, true);
}

// Points into Minuts, so update can take minutes off the entry itself; null when Levels is longer
// than Minuts and the level has no entry.
float* GameManagerScript::minutes_entry() {
  // The stored level indexes the minutes like the templates; a missing entry counts as 0.
  int count = LevelManagerScript::instance
                  ? static_cast<int>(LevelManagerScript::instance->Levels.size())
                  : static_cast<int>(Minuts.size());
  int l = levels::clamp_level(prefs().get_int(keys::NewCurrentLevel), count);
  return l < static_cast<int>(Minuts.size()) ? &Minuts[l] : nullptr;
}

GameObject* GameManagerScript::camera_of_vehicle() const {
  if (Camera.empty()) return nullptr;
  int v = levels::vehicle_index(prefs().get_int(keys::Index), static_cast<int>(Camera.size()));
  return Camera[v].get();
}

void GameManagerScript::update() {
  if (TimerOn) {
    Seconds -= engine().delta_time();
    float* minutes = minutes_entry();
    float m = minutes ? *minutes : 0.0f;
    if (SecondText) SecondText->text = std::to_string(static_cast<long long>(Seconds));
    if (MinutText) MinutText->text = std::to_string(static_cast<long long>(m));
    // A minute ends at 1, not 0, so a run from 60 lasts 59 s. With an entry of 2 the minutes go 2,
    // 1, 0 and the level fails after three runs, about 177 s. m above 0 also means the entry
    // exists, so the write through minutes has a target.
    if (Seconds <= 1.0f) {
      if (m > 0) {
        *minutes -= 1.0f;
        Seconds = 60;
      } else {
        TimerOn = false;
        FailMethod();
      }
    }
  }
  show_text(LevelImageText, prefs().get_int(keys::NewCurrentLevel));
  show_text(ChanceCollisionText, ChanceCollision);
  GameObject* cam = camera_of_vehicle();
  // BackMirrerFlag decides the mirror, the vehicle's camera and the gear buttons anew in every
  // frame.
  set_active(BackMirrorOfCar, BackMirrerFlag);
  if (cam) cam->set_active(BackMirrerFlag);
  set_active(GearDownButton, !BackMirrerFlag);
  set_active(GearUpButton, BackMirrerFlag);
  if (engine().input().back_key_down()) {
    engine().set_time_scale(0);
    set_active(ExitPanel, true);
  }
}

// Setting level_ended_ before anything else makes a second end call return at once.
void GameManagerScript::FailMethod() {
  if (level_ended_) return;
  level_ended_ = true;
  if (auto* s = sdk()) {
    s->ShowInterestitial();
    s->ShowBanner();
  }
  set_active(AllButtonPanel, false);
  set_active(AllDriveButtonPanel, false);
  engine().set_time_scale(0);
  set_active(FailPanel, true);
}

// Leaves TimerOn and the time scale as they are; a countdown that runs out afterwards calls
// FailMethod, which the flag turns away.
void GameManagerScript::CompeleteMethod() {
  if (level_ended_) return;
  level_ended_ = true;
  set_active(AllButtonPanel, false);
  set_active(AllDriveButtonPanel, false);
  PrefStore& p = prefs();
  int32_t open = p.get_int(keys::OpenLevels);
  // Only finishing the furthest open level opens another: with 7 open, finishing 7 stores 8, while
  // replaying 3 changes nothing. At 70 the count stops growing.
  if (open == p.get_int(keys::NewCurrentLevel) && open < 70) {
    log::info("Openlevel and current level are eqaul");
    p.set_int(keys::OpenLevels, open + 1);
  }
  // The 64-bit level keeps the products from overflowing before add_coins gets them. At level 3
  // with Coin 100 and Coins 500, plain sums give Coin 160, then Coins 500 + 210 + 160 = 870: the
  // whole Coin balance is added, not just this level's share.
  int64_t level = p.get_int(keys::NewCurrentLevel);
  p.set_int(keys::Coin, levels::add_coins(p.get_int(keys::Coin), level * 20));
  show_text(DollarText, p.get_int(keys::Coin));
  level = p.get_int(keys::NewCurrentLevel);
  p.set_int(keys::Coins, levels::add_coins(p.get_int(keys::Coins), level * 70));
  p.set_int(keys::Coins, levels::add_coins(p.get_int(keys::Coins), p.get_int(keys::Coin)));
  show_text(TotalCoinText, p.get_int(keys::Coins));
  set_active(CompletePanel, true);
  if (auto* s = sdk()) {
    s->ShowBanner();
    s->ShowInterestitial();
  }
}

// Holds only until the next update, which sets both gear buttons from BackMirrerFlag.
void GameManagerScript::GearUpFunction() {
  set_active(GearUpButton, true);
  set_active(GearDownButton, false);
}

void GameManagerScript::GearDownFunction() {
  set_active(GearUpButton, false);
  set_active(GearDownButton, true);
}

void GameManagerScript::CameraClose() {
  set_active(BackMirrorOfCar, false);
  if (GameObject* cam = camera_of_vehicle()) cam->set_active(false);
}

void GameManagerScript::CameraOpen() {
  set_active(BackMirrorOfCar, true);
  if (GameObject* cam = camera_of_vehicle()) cam->set_active(true);
}
