#pragma once
// The player vehicle's instruments on the heads-up display: its speed, the gear it is in
// ("D" and the gear's number going forward, "R" in reverse) and the engine's revs as a
// bar, read from the active player vehicle every frame. Every read-out is optional.
#include "platform/engine/Component.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Ui.h"

namespace kb {

class Dashboard : public Component {
  KB_COMPONENT(Dashboard)
 public:
  Ref<Text> speed_text;        // whole units of speed
  Ref<Text> gear_text;         // "D" or "R"
  Ref<Text> gear_number_text;  // the forward gear's number, empty in reverse
  Ref<Image> rpm_bar;          // filled by the revs, from idle to the redline
  float units_per_mps = 3.6f;  // km/h

  void describe(Describer& d) override;
  void late_update() override;
};

}  // namespace kb
