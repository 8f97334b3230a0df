#pragma once
// Hands a network event to the main thread: the returned handler may be called from any
// thread; the wrapped one runs on the main thread in step 3 of the next frame, in the
// order the events were raised.
#include <functional>
#include <tuple>
#include <utility>

#include "platform/engine/Engine.h"

namespace kb::adnet {

template <class... A>
std::function<void(A...)> on_main_thread(Engine& engine, std::function<void(A...)> handler) {
  return [&engine, handler = std::move(handler)](A... args) {
    engine.post(
        [handler, args = std::make_tuple(std::move(args)...)] { std::apply(handler, args); });
  };
}

}  // namespace kb::adnet
