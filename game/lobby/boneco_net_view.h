#pragma once
// The networked entity of the menu scene through which the room host starts a
// race on every machine.
#include <string>

#include "engine/core/component.h"
#include "net/binding/network_view.h"

namespace game {

class CreateRoomMenu;

class BonecoNetView : public engine::Component {
 public:
  engine::Ref<net::NetworkView> netView;
  engine::Ref<CreateRoomMenu> _createRoomMenu;
  engine::Ref<engine::Entity> cenario;
  void start() override;
  // Sends "AtivarRacingRPC" to all (the room host's race start).
  void AtivarRacing();
  // Acted on only when sent by the room's host, and once per room.
  void AtivarRacingRPC(engine::CallInfo info);
  const std::string& salaAtivada() const { return salaAtivada_; }
  const engine::MethodTable* methods() const override;

 private:
  std::string salaAtivada_;
};

}  // namespace game
