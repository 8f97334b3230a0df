#pragma once
// The rewarded-video result callback (one bool, no result) and the multicast list the
// ad service fires. Subscribers add and remove themselves; firing calls each in the
// order of subscription.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class RewarderVideoEvent {
 public:
  // A method of a component; two callbacks of the same method on the same component are
  // equal, so the component can remove what it added.
  template <auto Method, class C>
  static RewarderVideoEvent of(C& target) {
    RewarderVideoEvent e;
    e.target_ = kb::Ref<kb::Component>(static_cast<kb::Component*>(&target));
    e.thunk_ = [](kb::Component& c, bool result) { (static_cast<C&>(c).*Method)(result); };
    return e;
  }
  // A plain function; equal only to copies of itself.
  explicit RewarderVideoEvent(std::function<void(bool)> fn)
      : fn_(std::make_shared<std::function<void(bool)>>(std::move(fn))) {}

  // A callback whose component is gone is not called.
  void operator()(bool result) const;
  bool operator==(const RewarderVideoEvent& o) const {
    return target_ == o.target_ && thunk_ == o.thunk_ && fn_ == o.fn_;
  }
  // The component of a method callback, or null.
  kb::Component* target() const { return target_.get(); }

 private:
  RewarderVideoEvent() = default;
  kb::Ref<kb::Component> target_;
  void (*thunk_)(kb::Component&, bool) = nullptr;
  std::shared_ptr<std::function<void(bool)>> fn_;
};

class RewarderVideoEventList {
 public:
  void add(RewarderVideoEvent callback) { callbacks_.push_back(std::move(callback)); }
  // Removes the last equal callback, if any.
  void remove(const RewarderVideoEvent& callback);
  RewarderVideoEventList& operator+=(RewarderVideoEvent callback) {
    add(std::move(callback));
    return *this;
  }
  RewarderVideoEventList& operator-=(const RewarderVideoEvent& callback) {
    remove(callback);
    return *this;
  }
  // Calls the callbacks subscribed when firing starts, in order, with the same result.
  void fire(bool result) const;
  const std::vector<RewarderVideoEvent>& callbacks() const { return callbacks_; }
  size_t size() const { return callbacks_.size(); }

 private:
  std::vector<RewarderVideoEvent> callbacks_;
};
