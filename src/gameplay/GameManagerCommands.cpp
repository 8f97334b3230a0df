// The in-level command buttons, all routed through one handler by command name.
#include "ads/TulvaneSDK.h"
#include "gameplay/GameManagerScript.h"
#include "gameplay/LevelManagerScript.h"
#include "gameplay/SceneActions.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using namespace kb;
using gameplay::play;
using gameplay::sdk;
using gameplay::set_active;

namespace {
void show_banner() {
  if (auto* s = sdk()) s->ShowBanner();
}
void hide_banner() {
  if (auto* s = sdk()) s->HideBanner();
}
void show_interstitial() {
  if (auto* s = sdk()) s->ShowInterestitial();
}
}  // namespace

void GameManagerScript::leave_to(const char* scene) {
  set_active(LoadingPanel, true);
  engine().load_scene(scene);
}

void GameManagerScript::AllButtonHandler_Function(std::string ButtonName) {
  log::info("i am pause");
  PrefStore& p = prefs();
  if (ButtonName == "pause") {
    play(ButtonSound);
    engine().set_time_scale(0);
    show_banner();
    show_interstitial();
    set_active(AllButtonPanel, false);
    set_active(AllDriveButtonPanel, false);
    set_active(PausePanel, true);
  } else if (ButtonName == "resume") {
    engine().set_time_scale(1);
    play(ButtonSound);
    hide_banner();
    set_active(AllButtonPanel, true);
    set_active(AllDriveButtonPanel, true);
    set_active(PausePanel, false);
  } else if (ButtonName == "restart") {
    engine().set_time_scale(1);
    play(ButtonSound);
    leave_to(p.get_int(keys::CurrentMode) == 2 ? "GamePlay2" : "GamePlay");
  } else if (ButtonName == "skip") {
    engine().set_time_scale(1);
    log::info("Skip Button is clicked");
    play(ButtonSound);
    set_active(LoadingPanel, true);
    skip();
  } else if (ButtonName == "home") {
    engine().set_time_scale(1);
    play(ButtonSound);
    show_banner();
    show_interstitial();
    if (Mm) Mm->volume = p.get_float(keys::MusicVolume);
    p.set_int(keys::PointingHand, p.get_int(keys::PointingHand) + 1);
    p.set_int(keys::Home, keys::HomeRequested);
    leave_to("MainMenu");
  } else if (ButtonName == "next") {
    engine().set_time_scale(1);
    play(ButtonSound);
    if (Mm) Mm->volume = p.get_float(keys::MusicVolume);
    p.set_int(keys::PointingHand, p.get_int(keys::PointingHand) + 1);
    set_active(LoadingPanel, true);
    hide_banner();
    engine().load_scene("LevelSelection");
  } else if (ButtonName == "Back") {
    engine().set_time_scale(1);
    play(ButtonSound);
    show_banner();
    if (Mm) Mm->volume = p.get_float(keys::MusicVolume);
    show_interstitial();
    leave_to("LevelSelection");
  } else if (ButtonName == "Yes") {
    engine().app().quit();
  } else if (ButtonName == "No") {
    engine().set_time_scale(1);
    set_active(ExitPanel, false);
  }
}

// A skip with a network moves to the level after the mode's highest unlocked one and asks
// for a rewarded video; without one it replays the level. It never raises a counter past
// the last level there is: at the last level it replays it and stores nothing. Modes
// other than 2 skip as mode 1, so the player is never left under the loading overlay.
void GameManagerScript::skip() {
  PrefStore& p = prefs();
  bool mode2 = p.get_int(keys::CurrentMode) == 2;
  std::string_view counter = mode2 ? keys::OpenLevels1 : keys::OpenLevels;
  if (engine().app().network_reachable()) {
    int last = LevelManagerScript::instance
                   ? static_cast<int>(LevelManagerScript::instance->Levels.size()) - 1
                   : 70;
    int32_t next = p.get_int(counter) + 1;
    if (next <= last) {
      p.set_int(counter, next);
      p.set_int(keys::NewCurrentLevel, p.get_int(counter));
      if (auto* s = sdk()) s->ShowRewarderVideoAd();
    }
  }
  engine().load_scene(mode2 ? "GamePlay2" : "GamePlay");
}
