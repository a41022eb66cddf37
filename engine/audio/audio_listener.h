#pragma once
#include "engine/core/component.h"

namespace engine {

// The ears of the scene, usually on the active camera. Each enabled listener writes its
// world pose after late update; with several, the last in scene order is heard.
class AudioListener : public Component {
 public:
  void onEnable() override { lateUpdate(); }
  void lateUpdate() override;
};

}  // namespace engine
