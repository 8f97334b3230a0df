/*
 * Fills three bars a little each frame toward the table entries of the vehicle MenuCars has on
 * display. A bar that has passed its target stays put, so the arrow handlers must empty the bars
 * before a lower value can show.
 */
#include "showroom/GunSpecificationSlider.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Ui.h"
#include "showroom/MenuCars.h"

using namespace kb;

Ref<GunSpecificationSlider> GunSpecificationSlider::instance;

namespace {

Slider* slider_of(const Ref<GameObject>& bar) {
  return bar ? bar->get_component<Slider>() : nullptr;
}

// Grows the bar until it first passes its target; it never lowers it.
void grow(const Ref<GameObject>& bar, const std::vector<float>& table, int n, float step) {
  // A missing bar or a vehicle without a table entry leaves the bar as it is. The test includes
  // equality: at value 0.5 with target 0.5, one more step is still added.
  Slider* s = slider_of(bar);
  if (!s || n < 0 || n >= static_cast<int>(table.size())) return;
  if (s->value <= table[n]) s->set_value(s->value + step);
}

void empty(const Ref<GameObject>& bar) {
  if (Slider* s = slider_of(bar)) s->set_value(0);
}

}  // namespace

void GunSpecificationSlider::describe(Describer& d) {
  KB_FIELD(d, Speed);
  KB_FIELD(d, speed);
  KB_FIELD(d, Brake);
  KB_FIELD(d, brake);
  KB_FIELD(d, Steering);
  KB_FIELD(d, steering);
  KB_FIELD(d, SliderSpeed);
  d.method("RightFunction", &GunSpecificationSlider::RightFunction);
  d.method("LeftFunction", &GunSpecificationSlider::LeftFunction);
}

void GunSpecificationSlider::awake() {
  if (!instance) instance = Ref<GunSpecificationSlider>(this);
}

void GunSpecificationSlider::update() {
  MenuCars* showroom = MenuCars::instance.get();
  if (!showroom) return;
  int n = showroom->selectedIndexcar;
  // Scaling by frame time keeps the fill rate independent of the frame rate.
  float step = SliderSpeed * engine().delta_time();
  grow(Speed, speed, n, step);
  grow(Brake, brake, n, step);
  grow(Steering, steering, n, step);
}

void GunSpecificationSlider::RightFunction() {
  empty(Speed);
  empty(Brake);
  empty(Steering);
}

void GunSpecificationSlider::LeftFunction() { RightFunction(); }
