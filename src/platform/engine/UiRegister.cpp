#include "platform/engine/Ui.h"

namespace kb {

// Widgets update before game components, so a control's value is current when the
// game reads it in the same frame.
constexpr int kUiExecutionOrder = -1000;

void register_ui_types() {
  TypeRegistry::add<RectTransform>(kUiExecutionOrder);
  TypeRegistry::add<Canvas>(kUiExecutionOrder);
  TypeRegistry::add<Image>(kUiExecutionOrder);
  TypeRegistry::add<Text>(kUiExecutionOrder);
  TypeRegistry::add<Button>(kUiExecutionOrder);
  TypeRegistry::add<Slider>(kUiExecutionOrder);
  TypeRegistry::add<HoldButton>(kUiExecutionOrder);
  TypeRegistry::add<SteeringWheel>(kUiExecutionOrder);
}

}  // namespace kb
