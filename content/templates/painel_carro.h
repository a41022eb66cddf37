#pragma once
// The driving canvas's contents: the dashboard of the car driven on this
// machine (speed in km/h, gear, revolutions, boost bar, rev needle) and the
// touch pads (steering, pedals, hand brake, boost, restore). The test track's
// panel and every networked car's driving canvas are built with it.
namespace engine {
class Entity;
class TouchButton;
}  // namespace engine

namespace game {
class VehicleControlInput;
}

namespace content {

// A held touch pad on a canvas: holds a virtual button or sets a virtual axis.
engine::TouchButton& padDeToque(engine::Entity& parent, const char* name, const char* label, float anchorX,
                                float anchorY, float offsetX, float offsetY);
// Fills `canvas` (an entity with a Canvas) and links the restore pad to `input`.
void buildPainelCarro(engine::Entity& canvas, game::VehicleControlInput& input);

}  // namespace content
