#include "platform/engine/Register.h"

#include "platform/engine/Ui.h"

namespace kb {

void register_engine_types() { register_ui_types(); }

}  // namespace kb
