#pragma once
// Swaps a wheel's material for a blurred one while it turns forward fast.
#include <memory>

#include "engine/core/component.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/material.h"

namespace game {

class AntiWagonWheelEffect : public engine::Component {
 public:
  engine::Ref<engine::WheelCollider> inspectedWheel;
  std::shared_ptr<engine::Material> normalMat, fastMat;
  float minRPM = 1000;

  void update() override;
};

}  // namespace game
