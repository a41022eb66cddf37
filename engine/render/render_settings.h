#pragma once
// The look of a scene: ambient light, fog and sky. The first active one in the
// scene applies (defaults when there is none), so each scene brings its own
// and a load resets it. Change its fields to change the look at run time.
#include "engine/core/component.h"
#include "engine/render/lighting.h"

namespace engine {

class RenderSettings : public Component {
 public:
  Environment environment;
};

}  // namespace engine
