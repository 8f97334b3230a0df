#pragma once
// A settings panel whose music slider drives a sound source live and is stored every
// frame with the car-sound slider; hand drive and control style with their indicators.
#include "platform/engine/AudioSource.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Ui.h"

class SoundSetting : public kb::Component {
  KB_COMPONENT(SoundSetting)
 public:
  static kb::Ref<SoundSetting> instance;

  kb::Ref<kb::Slider> slider1, CarSlider;
  kb::Ref<kb::AudioSource> audioSrc;
  kb::Ref<kb::AudioSource> ButtonSound;
  kb::Ref<kb::GameObject> LeftHandSideSteeringCircle, RightHandSideSteeringCircle;
  kb::Ref<kb::GameObject> CheckLeftRight, CheckSteering;

  void describe(kb::Describer& d) override;
  void awake() override;
  void start() override;
  void update() override;

  void LeftHandDriveFunction();
  void RightHandDriveFunction();
  void LeftRightFunction();
  void SteeringFunction();

 private:
  void hand(bool left);
};
