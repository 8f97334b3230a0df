#pragma once
// The first screen: music on at every start, the banner, and after 3 s either straight on
// to the main menu (consent given before) or the privacy-policy panel with read, agree
// and decline.
#include <string>

#include "platform/engine/Describe.h"

class Splash : public kb::Component {
  KB_COMPONENT(Splash)
 public:
  // Authored address of the policy comes from content/settings.json ("Splash").
  Splash();

  kb::Ref<kb::GameObject> PolicyPanel;
  std::string privacy_policy_url;
  // Shown only when the game runs with developer buttons (--dev).
  kb::Ref<kb::GameObject> developer_button;

  void describe(kb::Describer& d) override;
  void start() override;

  void ShowPolicy();
  void AgreePolicy();
  void DisAgreePolicy();
  void PrivacyPolicyLink();
  void LoadMainMenu();
};
