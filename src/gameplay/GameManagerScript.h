#pragma once
// kb_gameplay: playing a level (start, countdown, finish and failure, the player's car,
// the in-level controls). It uses the state, the ads, the vehicle kit and the engine;
// only the app uses it.
//
// The level manager of a gameplay scene: start sequence, countdown and read-outs, the two
// end paths, the in-level commands and the level's settings handlers.
#include <string>
#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Ui.h"

class GameManagerScript : public kb::Component {
  KB_COMPONENT(GameManagerScript)
 public:
  static kb::Ref<GameManagerScript> instance;

  // Level run.
  float Seconds = 60;
  std::vector<float> Minuts;
  bool TimerOn = false;
  int ChanceCollision = 2;
  bool BackMirrerFlag = false;
  kb::Ref<kb::GameObject> PausePanel, CompletePanel, FailPanel, ExitPanel;
  kb::Ref<kb::GameObject> AllButtonPanel, AllDriveButtonPanel, BackMirrorOfCar;
  std::vector<kb::Ref<kb::GameObject>> Camera;
  kb::Ref<kb::GameObject> GearUpButton, GearDownButton;
  kb::Ref<kb::Text> LevelImageText, ChanceCollisionText, SecondText, MinutText, DollarText,
      TotalCoinText;
  kb::Ref<kb::AudioSource> Mm, EngineStartSound;
  kb::Ref<kb::GameObject> MusicSound1, MusicSound0;
  kb::Ref<kb::GameObject> WarningSignImage;
  kb::Ref<kb::AudioSource> WarningSound, ButtonSound;
  kb::Ref<kb::GameObject> LoadingPanel;

  // Hand drive.
  kb::Ref<kb::GameObject> LeftController, RightController;
  kb::Ref<kb::GameObject> ShowCircleLeftHandSideSteering, ShowCircleRightHandSideSteering;

  // Settings panel, music, sound, volumes and control style.
  kb::Ref<kb::GameObject> Sound1, Sound0;
  bool MusicSoundFlag = false;
  bool SoundFlag = false;
  kb::Ref<kb::Slider> MusicSlider, CarSlider;
  kb::Ref<kb::GameObject> SettingPanel;
  kb::Ref<kb::GameObject> LeftRightButton, SteeringButton;
  kb::Ref<kb::GameObject> ShowCircleLeftRightButton, ShowCircleSteeringButton;
  bool ControllerChangerFlag = false;

  void describe(kb::Describer& d) override;
  void awake() override;
  void start() override;
  void update() override;

  void DelayStartEngineFunction();
  void MainMenuSound();
  void FailMethod();
  void CompeleteMethod();
  void GearUpFunction();
  void GearDownFunction();
  void CameraClose();
  void CameraOpen();
  void AllButtonHandler_Function(std::string ButtonName);

  void LeftDriveFunction();
  void RightDriveFunction();

  void MusicYesFunction();
  void SoundNoFunction();
  void MusicSoundPositiveSliderFunction();
  void MusicSoundNegativeSliderFunction();
  void CarSoundPositiveSliderFunction();
  void CarSoundNegativeSliderFunction();
  void LeftRightControll();
  void SteeringFunction();
  void LeftRightControllerFunction();
  void SteeringControllerFunction();
  void ControlllerChangerFunction();
  void SettingPanelFunction();
  void HideSettingPanelFunction();

  // A level ends once: later end calls in the same scene do nothing.
  bool level_ended() const { return level_ended_; }

 private:
  void skip();
  void leave_to(const char* scene);
  kb::GameObject* camera_of_vehicle() const;
  float* minutes_entry();

  bool level_ended_ = false;
};
