#include "ads/Register.h"

#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"

void register_ads_types() {}

void register_ads_install(kb::Engine& engine) {}
