#pragma once
// Sends the animator's parameters with the character's observed state, so
// remote copies walk, run and jump as their owner's does. Only parameters the
// controller uses are taken from the network.
#include "engine/core/component.h"
#include "net/binding/network_callbacks.h"

namespace game {

class AnimatorSync : public engine::Component, public net::ObservedStream {
 public:
  void writeObserved(net::Writer& w) override;
  void readObserved(net::Reader& r) override;

  static constexpr size_t kMaxName = 32;
};

}  // namespace game
