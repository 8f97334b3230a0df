#pragma once
// The simulated video network (see SimulatedAdNetworks.h).
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>

#include "platform/adnet/VideoAdNetwork.h"

namespace kb::adnet {

class SimulatedAdNetworks;

class SimulatedVideoNetwork : public VideoAdNetwork {
 public:
  explicit SimulatedVideoNetwork(SimulatedAdNetworks& core) : core_(core) {}

  bool is_supported() const override;
  void set_metadata(const MetaData& record) override;
  void initialize(std::string_view game_id, bool test_mode) override;
  bool is_ready(std::string_view placement_id) const override;
  void show(std::string_view placement_id, ResultHandler handler) override;

  bool initialized() const { return initialized_; }
  // The last "consent" text of a "gdpr" record, if any was given.
  const std::optional<std::string>& consent() const { return consent_; }
  void add_state(nlohmann::json& out) const;

 private:
  SimulatedAdNetworks& core_;
  std::optional<std::string> consent_;
  bool initialized_ = false;
  bool test_mode_ = false;
  std::string game_id_;
  double ready_at_ = 0;
  std::set<std::string, std::less<>> on_screen_;  // placements being played
};

}  // namespace kb::adnet
