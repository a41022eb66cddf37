#pragma once
// The orbit camera: the drag axes "Horizontal2" and "Vertical2" turn it around
// the target and tilt it (15..60 degrees); key C steps through three distances.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class Cam : public engine::Component {
 public:
  engine::Ref<engine::Entity> player;
  float heading = 0;
  float tilt = 15;
  float camDist = 5;
  float playerHeight = 1.3f;
  int pos = 0;
  float velocidadeHorizontal = 60;
  float velocidadeVertical = 25;

  static constexpr float kTiltMin = 15, kTiltMax = 60;

  void onCreate() override;
  void lateUpdate() override;
};

}  // namespace game
