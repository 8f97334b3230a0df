/*
 * Creates the simulated networks, lets a frame hook own and tick them, and hands out raw pointers
 * to their clients.
 */
#include "platform/adnet/AdNetworks.h"

#include <memory>

#include "platform/engine/Engine.h"

namespace kb::adnet {
namespace {

// Owned by the engine's frame hook, so the clients go with their engine.
std::weak_ptr<SimulatedAdNetworks>& current() {
  static std::weak_ptr<SimulatedAdNetworks> networks;
  return networks;
}

}  // namespace

void install_simulated(Engine& engine, SimulationConfig config) {
  auto networks = SimulatedAdNetworks::create(
      std::move(config), [&engine](SimulatedAdNetworks::Job job) { engine.post(std::move(job)); });
  // A later install takes over this slot, so the accessors then return the newest networks.
  current() = networks;
  engine.add_frame_hook(FramePhase::EndOfFrame,
                        [&engine, networks] { networks->tick(engine.unscaled_time()); });
}

// The locked pointer is released on return, so the result stays valid only as long as the hook
// holds its reference.
SimulatedAdNetworks* simulated_networks() { return current().lock().get(); }

PrimaryAdNetwork* primary_network() {
  auto* n = simulated_networks();
  return n ? &n->primary() : nullptr;
}

VideoAdNetwork* video_network() {
  auto* n = simulated_networks();
  return n ? &n->video() : nullptr;
}

}  // namespace kb::adnet
