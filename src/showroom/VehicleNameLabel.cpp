/*
 * Copies the name of the showroom's selected vehicle to the label in capitals on each update,
 * keeping the old text while no valid vehicle is selected.
 */
#include "showroom/VehicleNameLabel.h"

#include <cctype>

#include "showroom/MenuCars.h"

using namespace kb;

void VehicleNameLabel::describe(Describer& d) { KB_FIELD(d, label); }

void VehicleNameLabel::update() {
  MenuCars* showroom = MenuCars::instance.get();
  if (!label || !showroom) return;
  int n = showroom->selectedIndexcar;
  if (n < 0 || n >= showroom->vehicle_count() || !showroom->spawnableVehicles[n]) return;
  std::string name = showroom->spawnableVehicles[n]->name();
  // toupper is undefined for negative values, hence the unsigned char.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  label->text = std::move(name);
}
