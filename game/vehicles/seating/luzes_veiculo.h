#pragma once
// The brake light: where the vehicle's network view is mine, it is lit exactly
// while the virtual axis "Vertical3" is below 0. Other machines leave it as it
// is. A vehicle without a network view is this machine's own.
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "net/binding/network_view.h"

namespace game {

class LuzesVeiculo : public engine::Component {
 public:
  engine::Ref<engine::Entity> luzTraziera;  // the brake light
  engine::Ref<net::NetworkView> netView;    // found on this entity when the component starts

  void start() override;
  void update() override;
};

}  // namespace game
