#pragma once
// A network event: handlers are subscribed on the main thread and called, in the order
// of subscription, from whichever thread the network raises the event on.
#include <functional>
#include <mutex>
#include <vector>

namespace kb::adnet {

template <class... A>
class Event {
 public:
  using Handler = std::function<void(A...)>;

  void subscribe(Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_.push_back(std::move(handler));
  }

  // Called by the network. Handlers subscribed while it runs wait for the next raise.
  void raise(A... args) const {
    std::vector<Handler> copy;
    {
      std::lock_guard lock(mutex_);
      copy = handlers_;
    }
    for (auto& h : copy) h(args...);
  }

  size_t subscriber_count() const {
    std::lock_guard lock(mutex_);
    return handlers_.size();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Handler> handlers_;
};

}  // namespace kb::adnet
