#pragma once
// The desktop mapping of the game's input names: which keys, mouse buttons and
// gamepad controls drive each named axis, button and on-screen virtual button or axis.
// Key names are those of the input state ("a", "space", "left shift", "mouse 0");
// gamepad buttons read as keys too ("gamepad a", "gamepad right trigger").
#include <string>
#include <vector>

namespace engine {

class Input;

enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

struct GamepadAxisInput {
  GamepadAxis axis;
  float scale;  // -1 flips a stick's y (down on the stick is positive in the device)
};

struct AxisBinding {
  std::string axis;
  std::vector<std::string> positiveKeys;
  std::vector<std::string> negativeKeys;
  std::vector<GamepadAxisInput> gamepad;  // summed with the keys, then clamped to -1..1
};

struct ButtonBinding {
  std::string button;
  std::vector<std::string> keys;
};

struct DeviceBindings {
  std::vector<AxisBinding> axes;
  std::vector<ButtonBinding> buttons;
};

// The game's table (engine/README.md lists it).
DeviceBindings defaultBindings();

// Binds every axis and button of the table to its keys in the input state.
void installBindings(const DeviceBindings& bindings, Input& input);

}  // namespace engine
