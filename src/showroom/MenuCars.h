#pragma once
// kb_showroom: choosing, buying, tuning and painting vehicles. It uses the state, the ads,
// the vehicle kit and the engine; only the app uses it.
//
// The showroom: browsing the vehicles one at a time, buying them with coins, confirming one
// for play, the tuning panel with its suspension and speed sliders, and the paint shop.
#include <string>
#include <vector>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Ui.h"

class MenuCars : public kb::Component {
  KB_COMPONENT(MenuCars)
 public:
  static kb::Ref<MenuCars> instance;
  // The vehicle on display; outlives the scene but every start overwrites it.
  static int selectedIndex;
  static constexpr int kPricePerNumber = 4000;
  // CarColorChanger's number for "back to the vehicle's own colour".
  static constexpr int kFactoryPaint = -1;

  // Carousel and purchase.
  std::vector<kb::Ref<kb::GameObject>> spawnableVehicles;
  int selectedIndexcar = 0;
  kb::Ref<kb::GameObject> leftButton, RightButton;
  kb::Ref<kb::GameObject> purchase;
  kb::Ref<kb::Text> purchaseTxt;
  kb::Ref<kb::GameObject> carSelectbtn;
  kb::Ref<kb::Button> carselect;
  kb::Ref<kb::GameObject> UpgradeButton;
  kb::Ref<kb::Text> txt;
  kb::Ref<kb::GameObject> alert;
  kb::Ref<kb::Text> CoinText;
  kb::Ref<kb::GameObject> MainMenu, LoadingPanel;
  kb::Ref<kb::AudioSource> ButtonSound, NoseSoundEffect, MainMenuSound;

  // Tuning panel.
  kb::Ref<kb::GameObject> UpgradePanel, PlayButtonPanel;
  bool UpgradeFlag = false;
  std::vector<kb::Ref<kb::GameObject>> PropertiesPanel;
  kb::Ref<kb::Slider> CarFrount_suspension_slider, CarRare_suspension_slider, CarSpeedSlider;
  int CarSpeedValues = 120;
  kb::Ref<kb::Text> CarSpeedValuesText;
  kb::Ref<kb::AudioSource> SuspentionSound;

  // Rims and paint. CarMaterials is the paint palette; BodyMaterials[n] is the body material
  // of vehicle n, the one a paint replaces on the vehicle on display.
  std::vector<kb::AssetRef<kb::Material>> CarMaterials, BodyMaterials, RimMaterialList;
  std::vector<std::vector<kb::Ref<kb::GameObject>>> _CarsRims;
  std::vector<kb::Ref<kb::GameObject>> UprimcolPannels;
  kb::Ref<kb::AudioSource> RimSound, ColorSound;

  void describe(kb::Describer& d) override;
  void awake() override;
  void start() override;
  void fixed_update() override;
  void update() override;

  void NextVehicle();
  void PreviousVehicle();
  void GUIBtn();
  void purchaseCar();
  kb::Routine Alert();
  void RewardVideo();
  void LoadLevelSelectionFunction();
  void LoadMainMenuFunction();

  void UpgradeFunction();
  void PropertiesFunction(int number);
  void CarFrount_suspension_sliderPositiveFunction();
  void CarFrount_suspension_sliderNegativeFunction();
  void CarRare_suspension_sliderPositiveFunction();
  void CarRare_suspension_sliderNegativeFunction();
  void Car_Speed_sliderPositiveFunction();
  void Car_Speed_sliderNegativeFunction();
  void Up_rim_colo(int btnout);
  void CarColorChanger(int btncolor);
  void RimSecletBtnclick(int rimselbtnclick);

  int vehicle_count() const { return static_cast<int>(spawnableVehicles.size()); }
  // The palette colour vehicle n wears, or null for its authored colour.
  const kb::Material* paint_of(int n) const;

 private:
  void show_owned(bool owned);
  void refresh_purchase_state();
  void tuning_step();
  void step_slider(const kb::Ref<kb::Slider>& slider, int direction);
  // The stored tuning of the vehicle on display, or the sliders' authored values.
  void restore_tuning();
  void paint_vehicle(int n);
  void hand_over_paint();
  void selection_changed();

  bool flag = false;  // a purchase-state refresh is pending
  float authored_front_ = 0, authored_rear_ = 0;
  int keys_for_ = -1;  // the vehicle the cached tuning keys belong to
  std::string front_key_, rear_key_;
};
