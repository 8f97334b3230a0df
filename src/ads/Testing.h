#pragma once
// The ad test screen: one button handler per ad service operation, and a reload of the
// test scene. Each handler does nothing while no ad service is registered.
#include "platform/engine/Describe.h"

class Testing : public kb::Component {
  KB_COMPONENT(Testing)
 public:
  void describe(kb::Describer& d) override;

  void AdBeforeGP();
  void ShowBanner();
  void HidBanner();
  void MoreGames();
  void FaceBook();
  void Twitter();
  void Gmail();  // the mail link, not the SDK's own Gmail page
  void AdoOnLC();
  void ReloadScene();
};
