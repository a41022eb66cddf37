#pragma once
// The minimap camera: after every frame's updates it moves above its target
// (the character on foot, the vehicle being driven), keeping its own height.
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/math/vec.h"

namespace game {

class Minimap : public engine::Component {
 public:
  engine::Ref<engine::Entity> player;  // the followed target (its transform)
  engine::Vec3 newPosition;            // where the last late update put the camera

  void lateUpdate() override;
  // The camera follows `obj` from now on.
  void RecebePlayer(engine::Entity& obj);
};

}  // namespace game
