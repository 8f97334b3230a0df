#pragma once
// kb_adnet: the clients of the two simulated ad networks (the primary one raises its events
// on its own thread), so ads can be asked for without a real network. It uses the engine
// only; the game's ads library uses it.
//
// The ad network clients of the running engine.
#include "platform/adnet/PrimaryAdNetwork.h"
#include "platform/adnet/SimulatedAdNetworks.h"
#include "platform/adnet/VideoAdNetwork.h"

namespace kb {
class Engine;
}

namespace kb::adnet {

// Installs the simulated clients for this engine: their clock is the engine's unscaled
// time, ticked at the end of every frame; video results are posted to the main thread.
// They live as long as the engine.
void install_simulated(Engine& engine, SimulationConfig config);

// Null until installed, and after the engine is gone.
PrimaryAdNetwork* primary_network();
VideoAdNetwork* video_network();
SimulatedAdNetworks* simulated_networks();

}  // namespace kb::adnet
