#include "ads/Register.h"

#include <nlohmann/json.hpp>

#include "ads/ContentSettings.h"
#include "ads/Rewarder_Ad.h"
#include "ads/Testing.h"
#include "ads/TulvaneSDK.h"
#include "ads/VideoNet_Ads.h"
#include "platform/adnet/AdNetworks.h"
#include "platform/engine/Describe.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

// The ad service starts ahead of every other component, so its instance is registered
// before any start handler of the first scene calls it.
constexpr int kAdServiceExecutionOrder = -10000;

void register_ads_types() {
  kb::TypeRegistry::add<TulvaneSDK>(kAdServiceExecutionOrder);
  kb::TypeRegistry::add<Rewarder_Ad>();
  kb::TypeRegistry::add<Testing>();
  kb::TypeRegistry::add<VideoNet_Ads>();
  kb::Engine::on_reset([] {
    TulvaneSDK::instance = {};
    VideoNet_Ads::instance = {};
  });
}

void register_ads_install(kb::Engine& engine) {
  kb::adnet::SimulationConfig config;
  if (auto error = config.apply(content_settings_section(engine, "ad_networks")); !error.empty())
    kb::log::error("settings: ad_networks: " + error);
  kb::adnet::install_simulated(engine, std::move(config));
}
