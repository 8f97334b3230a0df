#pragma once
// The simulated ad networks on screen in a window: their banner as the overlay's strip,
// the ad on top of their screen as the full-screen test advertisement, ended by the
// player's close, skip or its own finish with the matching result.
#include <cstddef>
#include <optional>

namespace kb::app {

class WindowAds {
 public:
  // In a window the player ends shown ads: the simulated player waits for them.
  void begin();
  // Once a frame: the overlay shows what the networks show now.
  void sync();

 private:
  std::optional<size_t> shown_;  // index of the show the overlay holds
};

}  // namespace kb::app
