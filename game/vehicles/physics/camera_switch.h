#pragma once
// Toggles between two cameras with the "c" key; the second starts disabled.
#include "engine/core/component.h"
#include "engine/render/camera.h"

namespace game {

class CameraSwitch : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam1, cam2;

  void start() override;
  void update() override;
};

}  // namespace game
