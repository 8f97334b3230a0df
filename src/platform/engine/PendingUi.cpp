// TEMPORARY placeholder so main links until the real implementation lands; the
// branch that implements this part deletes this file.
#include "platform/engine/Ui.h"
namespace kb {
void register_ui_types() {}
void UiSystem::handle(const PointerEvent&) {}
}
