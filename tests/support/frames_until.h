#pragma once
// Steps several engines in one process (machines of one room) a frame of
// 0.02 s each in turn until `done` holds, for at most `seconds` of the
// machine's clock (the room server answers in real time). False on timeout.
#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>

#include "engine/core/engine.h"

namespace testing_support {

inline bool framesUntil(std::initializer_list<engine::Engine*> engines, const std::function<bool()>& done,
                        double seconds = 10) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    for (engine::Engine* e : engines) e->frame(0.02f);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace testing_support
