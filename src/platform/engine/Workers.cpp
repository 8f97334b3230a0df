#include "platform/engine/Workers.h"

#include <atomic>
#include <vector>

namespace kb {

void for_each_index(size_t count, unsigned threads, const std::function<void(size_t)>& fn) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < count;) fn(i);
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads && t < count; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
}

void Job::start(std::function<void()> work) {
  join();
  thread_ = std::thread(std::move(work));
  id_ = thread_.get_id();
}

void Job::join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace kb
