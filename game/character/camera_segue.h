#pragma once
// The follow camera: looks at a head point and glides (critically damped) to
// one of three slots around the character, stopping in front of whatever
// stands between the head and the slot. Key C changes the slot.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class CameraSegue : public engine::Component {
 public:
  engine::Ref<engine::Entity> cabecao;
  std::vector<engine::Ref<engine::Entity>> pos;
  int id = 0;
  engine::Vec3 vel;
  float smoothTime = 0.4f;
  float rotVel = 100;
  float rotacao = 0;
  engine::Ref<engine::Entity> player;

  void start() override;
  void update() override;
  void lateUpdate() override;
  void AjustarCamera();
  // Turns `obj` about its vertical axis with the axis "Horizontal2".
  void RotacaoCamera(engine::Entity& obj);
};

}  // namespace game
