/*
 * Runs the vehicle carousel around one index, selectedIndex, with ownership, coins and the
 * confirmed choice kept in the preference store. The arrows move the index, and selection_changed
 * then shows that vehicle, copies the index to selectedIndexcar and reloads its tuning. They also
 * set flag, so the next fixed step reads ownership and swaps the buy and select buttons. A
 * purchase writes the store and updates the buttons directly. Confirming stores the index and
 * hands over the paint before asking for the level selection.
 */
#include "showroom/MenuCars.h"

#include <cstdint>

#include "ads/TulvaneSDK.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "showroom/ShowroomActions.h"
#include "state/Keys.h"

using namespace kb;
using showroom::play;
using showroom::set_active;
using showroom::set_text;

Ref<MenuCars> MenuCars::instance;
int MenuCars::selectedIndex = 0;

void MenuCars::describe(Describer& d) {
  KB_FIELD(d, spawnableVehicles);
  KB_FIELD(d, selectedIndexcar);
  KB_FIELD(d, flag);
  KB_FIELD(d, leftButton);
  KB_FIELD(d, RightButton);
  KB_FIELD(d, purchase);
  KB_FIELD(d, purchaseTxt);
  KB_FIELD(d, carSelectbtn);
  KB_FIELD(d, carselect);
  KB_FIELD(d, UpgradeButton);
  KB_FIELD(d, txt);
  KB_FIELD(d, alert);
  KB_FIELD(d, CoinText);
  KB_FIELD(d, MainMenu);
  KB_FIELD(d, LoadingPanel);
  KB_FIELD(d, ButtonSound);
  KB_FIELD(d, NoseSoundEffect);
  KB_FIELD(d, MainMenuSound);
  KB_FIELD(d, UpgradePanel);
  KB_FIELD(d, PlayButtonPanel);
  KB_FIELD(d, UpgradeFlag);
  KB_FIELD(d, PropertiesPanel);
  KB_FIELD(d, CarFrount_suspension_slider);
  KB_FIELD(d, CarRare_suspension_slider);
  KB_FIELD(d, CarSpeedSlider);
  KB_FIELD(d, CarSpeedValues);
  KB_FIELD(d, CarSpeedValuesText);
  KB_FIELD(d, SuspentionSound);
  KB_FIELD(d, CarMaterials);
  KB_FIELD(d, BodyMaterials);
  KB_FIELD(d, RimMaterialList);
  KB_FIELD(d, _CarsRims);
  KB_FIELD(d, UprimcolPannels);
  KB_FIELD(d, RimSound);
  KB_FIELD(d, ColorSound);
  d.method("NextVehicle", &MenuCars::NextVehicle);
  d.method("PreviousVehicle", &MenuCars::PreviousVehicle);
  d.method("GUIBtn", &MenuCars::GUIBtn);
  d.method("purchaseCar", &MenuCars::purchaseCar);
  d.method("RewardVideo", &MenuCars::RewardVideo);
  d.method("LoadLevelSelectionFunction", &MenuCars::LoadLevelSelectionFunction);
  d.method("LoadMainMenuFunction", &MenuCars::LoadMainMenuFunction);
  d.method("UpgradeFunction", &MenuCars::UpgradeFunction);
  d.method("PropertiesFunction", &MenuCars::PropertiesFunction);
  d.method("CarFrount_suspension_sliderPositiveFunction",
           &MenuCars::CarFrount_suspension_sliderPositiveFunction);
  d.method("CarFrount_suspension_sliderNegativeFunction",
           &MenuCars::CarFrount_suspension_sliderNegativeFunction);
  d.method("CarRare_suspension_sliderPositiveFunction",
           &MenuCars::CarRare_suspension_sliderPositiveFunction);
  d.method("CarRare_suspension_sliderNegativeFunction",
           &MenuCars::CarRare_suspension_sliderNegativeFunction);
  d.method("Car_Speed_sliderPositiveFunction", &MenuCars::Car_Speed_sliderPositiveFunction);
  d.method("Car_Speed_sliderNegativeFunction", &MenuCars::Car_Speed_sliderNegativeFunction);
  d.method("Up_rim_colo", &MenuCars::Up_rim_colo);
  d.method("CarColorChanger", &MenuCars::CarColorChanger);
  d.method("RimSecletBtnclick", &MenuCars::RimSecletBtnclick);
}

// An instance that is already set stays in place when a second MenuCars wakes.
void MenuCars::awake() {
  if (!instance) instance = Ref<MenuCars>(this);
}

void MenuCars::start() {
  PrefStore& p = prefs();
  if (MainMenuSound) MainMenuSound->volume = p.get_float(keys::MusicVolume);
  // The request works once: marking it handled keeps the main menu closed at later starts until it
  // is requested again.
  if (p.get_int(keys::Home) == keys::HomeRequested) {
    set_active(MainMenu, true);
    p.set_int(keys::Home, keys::HomeHandled);
  }
  p.set_int(keys::purchased(0), keys::Owned);
  flag = true;
  // A stored number outside the list (the list shrank since it was stored) shows vehicle 0.
  int stored = p.get_int(keys::Index);
  // With 5 vehicles a stored 4 is kept, while 5 or -1 becomes 0.
  selectedIndex = stored >= 0 && stored < vehicle_count() ? stored : 0;
  selectedIndexcar = selectedIndex;
  GUIBtn();
  set_active(alert, false);
  set_active(purchase, false);
  // Every vehicle wears its own paint while browsing; the sliders show the tuning of the
  // one on display.
  for (int n = 0; n < vehicle_count(); ++n) paint_vehicle(n);
  // The authored slider values must be read before restore_tuning, which may move the sliders and
  // needs these values for a vehicle without stored tuning.
  if (CarFrount_suspension_slider) authored_front_ = CarFrount_suspension_slider->value;
  if (CarRare_suspension_slider) authored_rear_ = CarRare_suspension_slider->value;
  restore_tuning();
}

void MenuCars::GUIBtn() {
  const int count = vehicle_count();
  for (int i = 0; i < count; ++i) set_active(spawnableVehicles[i], i == selectedIndex);
  // First matching rule only: at either end one arrow hides and the other stays as it was.
  if (selectedIndex == count - 1)
    set_active(RightButton, false);
  else if (selectedIndex == 0)
    set_active(leftButton, false);
  else {
    set_active(leftButton, true);
    set_active(RightButton, true);
  }
}

// Both arrows end here after moving selectedIndex, so the shown object, selectedIndexcar and the
// tuning sliders change together.
void MenuCars::selection_changed() {
  GUIBtn();
  selectedIndexcar = selectedIndex;
  restore_tuning();
}

void MenuCars::NextVehicle() {
  play(NoseSoundEffect);
  set_active(alert, false);
  set_active(purchase, false);
  flag = true;
  // With 3 vehicles, index 2 wraps to 0. With none, 0 >= -1 holds and the index stays 0.
  selectedIndex = selectedIndex >= vehicle_count() - 1 ? 0 : selectedIndex + 1;
  selection_changed();
}

void MenuCars::PreviousVehicle() {
  play(NoseSoundEffect);
  set_active(alert, false);
  set_active(purchase, false);
  flag = true;
  // With no vehicles at all there is no last one to wrap to.
  selectedIndex =
      selectedIndex <= 0 ? (vehicle_count() > 0 ? vehicle_count() - 1 : 0) : selectedIndex - 1;
  selection_changed();
}

// Called by the refresh and straight after a purchase, so a bought vehicle becomes selectable
// without waiting for a fixed step.
void MenuCars::show_owned(bool owned) {
  if (owned) {
    set_active(purchase, false);
    set_active(carSelectbtn, true);
    set_active(UpgradeButton, true);
    if (carselect) carselect->interactable = true;
  } else {
    set_active(carSelectbtn, false);
    set_active(purchase, true);
    set_active(UpgradeButton, false);
  }
  set_text(txt, "");
}

// Vehicle 0 is written as owned before the read, so it counts as owned even if its entry was lost.
// Clearing flag at the end limits the work to one refresh per selection.
void MenuCars::refresh_purchase_state() {
  PrefStore& p = prefs();
  p.set_int(keys::purchased(0), keys::Owned);
  bool owned = p.get_int(keys::purchased(selectedIndex)) == keys::Owned;
  show_owned(owned);
  // The price follows the list position: vehicle 3 costs 3 * 4000 = 12000. Widening to 64 bits
  // first keeps the product from overflowing int.
  if (!owned) set_text(purchaseTxt, std::to_string(int64_t{selectedIndex} * kPricePerNumber));
  flag = false;
}

void MenuCars::fixed_update() {
  if (flag) refresh_purchase_state();
}

void MenuCars::update() { tuning_step(); }

void MenuCars::purchaseCar() {
  play(ButtonSound);
  PrefStore& p = prefs();
  // Must match the price on the label. With 10000 coins, vehicle 2 costs 8000 and leaves 2000,
  // while vehicle 3 costs 12000 and only raises the alert. A balance equal to the price is enough.
  int64_t price = int64_t{selectedIndex} * kPricePerNumber;
  if (p.get_int(keys::Coins) < price) {
    start_routine(Alert());
    return;
  }
  p.set_int(keys::purchased(selectedIndex), keys::Owned);
  p.set_int(keys::Coins, static_cast<int32_t>(p.get_int(keys::Coins) - price));
  show_owned(true);
}

Routine MenuCars::Alert() {
  set_active(alert, true);
  // The wait suspends only this routine, so browsing goes on and an arrow may hide the alert
  // sooner.
  co_await wait_seconds(2);
  set_active(alert, false);
}

void MenuCars::RewardVideo() {
  play(ButtonSound);
  // Without a network the press only plays the sound.
  if (!engine().app().network_reachable()) return;
  if (TulvaneSDK* sdk = TulvaneSDK::instance.get()) sdk->ShowRewarderVideoAd();
}

void MenuCars::LoadLevelSelectionFunction() {
  set_active(LoadingPanel, true);
  play(ButtonSound);
  // The index and the paint go into the store before the scene load is requested, so the choice is
  // there for the scenes that follow.
  prefs().set_int(keys::Index, selectedIndex);
  hand_over_paint();
  engine().load_scene("LevelSelection");
}

void MenuCars::LoadMainMenuFunction() {
  play(ButtonSound);
  set_active(MainMenu, true);
}
