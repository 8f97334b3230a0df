// One thread in the page: the work runs where it is handed over, within the frame that asks.
#include "platform/engine/Workers.h"

namespace kb {

void for_each_index(size_t count, unsigned, const std::function<void(size_t)>& fn) {
  for (size_t i = 0; i < count; ++i) fn(i);
}

void Job::start(std::function<void()> work) {
  id_ = std::this_thread::get_id();
  work();
}

void Job::join() {}

}  // namespace kb
