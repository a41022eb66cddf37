#pragma once
// Spins its entity's rigid body about the entity's up axis.
#include "engine/core/component.h"

namespace game {

class rotate : public engine::Component {
 public:
  void update() override;
};

}  // namespace game
