#include "frontend/Splash.h"

#include "ads/ContentSettings.h"
#include "frontend/ScreenActions.h"
#include "frontend/Settings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

using namespace kb;
using frontend::sdk;
using frontend::set_active;

Splash::Splash() { apply_content_settings(*this, "Splash"); }

void Splash::describe(Describer& d) {
  KB_FIELD(d, PolicyPanel);
  KB_FIELD(d, privacy_policy_url);
  KB_FIELD(d, developer_button);
  d.method("ShowPolicy", &Splash::ShowPolicy);
  d.method("AgreePolicy", &Splash::AgreePolicy);
  d.method("DisAgreePolicy", &Splash::DisAgreePolicy);
  d.method("PrivacyPolicyLink", &Splash::PrivacyPolicyLink);
  d.method("LoadMainMenu", &Splash::LoadMainMenu);
}

void Splash::start() {
  set_active(developer_button, engine().options().developer);
  // The game always starts with the music on, whatever was chosen before.
  frontend::store_music(true);
  if (auto* s = sdk()) s->ShowBanner();
  invoke("ShowPolicy", 3);
}

void Splash::ShowPolicy() {
  if (prefs().get_int(keys::Agree) != 0)
    invoke("LoadMainMenu", 0.1f);
  else
    set_active(PolicyPanel, true);
}

void Splash::AgreePolicy() {
  if (prefs().get_int(keys::Agree) != 0) return;
  prefs().set_int(keys::Agree, keys::ConsentGiven);
  set_active(PolicyPanel, false);
  // The video network hears of the consent at once, not at the next start.
  if (auto* s = sdk()) s->AgreedUserConsentForVideoNetAds();
  invoke("LoadMainMenu", 0.1f);
}

// Nothing is stored: the panel asks again at the next start.
void Splash::DisAgreePolicy() { invoke("LoadMainMenu", 0.1f); }

// A refused or failed address is logged and recorded by the application.
void Splash::PrivacyPolicyLink() { (void)engine().app().open_url(privacy_policy_url); }

void Splash::LoadMainMenu() { engine().load_scene("Mainmenu"); }
