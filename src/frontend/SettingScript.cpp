/*
 * Opening the panel stops game time and closing it starts time again, while the style handlers
 * pass the choice to the shared settings code.
 */
#include "frontend/SettingScript.h"

#include "frontend/ScreenActions.h"
#include "frontend/Settings.h"
#include "platform/engine/Engine.h"

using namespace kb;

void SettingScript::describe(Describer& d) {
  KB_FIELD(d, SettingPanel);
  KB_FIELD(d, CheckLeftRight);
  KB_FIELD(d, CheckSteering);
  d.method("SettingFunction", &SettingScript::SettingFunction);
  d.method("HideSettingPanel", &SettingScript::HideSettingPanel);
  d.method("LeftRightFunction", &SettingScript::LeftRightFunction);
  d.method("SteeringFunction", &SettingScript::SteeringFunction);
}

void SettingScript::SettingFunction() {
  engine().set_time_scale(0);
  frontend::set_active(SettingPanel, true);
}

// Sets the scale to 1 outright rather than to the value it had before the panel opened.
void SettingScript::HideSettingPanel() {
  engine().set_time_scale(1);
  frontend::set_active(SettingPanel, false);
}

void SettingScript::LeftRightFunction() {
  frontend::choose_style(false, CheckLeftRight, CheckSteering);
}
void SettingScript::SteeringFunction() {
  frontend::choose_style(true, CheckLeftRight, CheckSteering);
}
