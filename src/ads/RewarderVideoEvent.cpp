/*
 * Calls reward callbacks, and removes from or fires the list that holds them.
 */
#include "ads/RewarderVideoEvent.h"

#include <algorithm>

void RewarderVideoEvent::operator()(bool result) const {
  if (fn_) {
    (*fn_)(result);
    return;
  }
  if (kb::Component* c = target_.get()) thunk_(*c, result);
}

void RewarderVideoEventList::remove(const RewarderVideoEvent& callback) {
  auto it = std::find(callbacks_.rbegin(), callbacks_.rend(), callback);
  // A reverse iterator's base() lies one element further on, so it is advanced first to erase the
  // match itself.
  if (it != callbacks_.rend()) callbacks_.erase(std::next(it).base());
}

void RewarderVideoEventList::fire(bool result) const {
  // A callback may add or remove subscribers while it runs; looping over a copy keeps the
  // iterators valid.
  auto snapshot = callbacks_;
  for (auto& callback : snapshot) callback(result);
}
