// One thread in the page: the network's events are raised on the main thread, in order, during
// the tick that finds them due (the handlers still reach the game through Engine::post).
#include "platform/adnet/NetworkThread.h"

namespace kb::adnet {

NetworkThread::NetworkThread() { id_ = std::this_thread::get_id(); }

NetworkThread::~NetworkThread() = default;

void NetworkThread::run(std::vector<std::function<void()>> jobs) {
  for (auto& job : jobs) job();
}

}  // namespace kb::adnet
