#pragma once
// Beside a RawImage: shows a render target (a camera's picture, such as a
// minimap) instead of the RawImage's texture, tinted by the RawImage colour.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/render_target.h"

namespace engine {

class RenderTargetImage : public Component {
 public:
  std::shared_ptr<RenderTarget> target;
};

}  // namespace engine
