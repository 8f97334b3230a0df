/*
 * Adds the screens' component types to the registry and resets their static state whenever the
 * engine resets.
 */
#include "frontend/Register.h"

#include "frontend/DailyCalendar.h"
#include "frontend/Loading.h"
#include "frontend/MainUI.h"
#include "frontend/ModeSelectionScript.h"
#include "frontend/SettingScript.h"
#include "frontend/SoundSetting.h"
#include "frontend/Splash.h"
#include "frontend/level.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"

void register_frontend_types() {
  kb::TypeRegistry::add<Splash>();
  kb::TypeRegistry::add<MainUI>();
  kb::TypeRegistry::add<DailyCalendar>();
  kb::TypeRegistry::add<SoundSetting>();
  kb::TypeRegistry::add<SettingScript>();
  kb::TypeRegistry::add<ModeSelectionScript>();
  kb::TypeRegistry::add<level>();
  kb::TypeRegistry::add<Loading>();
  // Statics outlive an engine. A leftover instance could keep the next run's awake from storing
  // its own, and a replaced day source would carry over into later runs.
  kb::Engine::on_reset([] {
    MainUI::instance = {};
    SoundSetting::instance = {};
    DailyCalendar::today = &DailyCalendar::local_day_number;
  });
}

void register_frontend_install(kb::Engine&) {}
