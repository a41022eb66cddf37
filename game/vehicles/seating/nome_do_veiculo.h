#pragma once
// The driver's name label over a vehicle turns toward the local player's
// camera (tagged "CameraPlayer"). While that camera is missing or inactive the
// label is left as it is and the camera is looked up again each frame.
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "net/binding/network_view.h"

namespace game {

class NomeDoVeiculo : public engine::Component {
 public:
  engine::Ref<net::NetworkView> netView;         // found on this entity when the component starts
  engine::Ref<engine::Entity> CanvasNomeCarro;   // the name label's canvas
  engine::Ref<engine::Entity> camPlayerRival;    // the entity tagged "CameraPlayer"

  void start() override;
  void update() override;
};

}  // namespace game
