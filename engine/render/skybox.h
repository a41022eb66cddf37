#pragma once
// A sky of a camera's own.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

// On a camera's entity: while active and enabled, that camera clears to this
// sky material instead of the scene's.
class Skybox : public Component {
 public:
  std::shared_ptr<const Material> material;
};

}  // namespace engine
