/*
 * Holds the default table from game input names to keys and gamepad controls, and registers the
 * keys with the input state. The table's stick and trigger entries are not registered here;
 * InputDevices keeps the table and applies them when a control moves.
 */
#include "engine/input_devices/bindings.h"

#include "engine/core/input.h"

namespace engine {

namespace {

constexpr GamepadAxisInput kLeftX{GamepadAxis::LeftX, 1.0f};
// The device reports a stick pushed up as negative, so -1 makes up positive.
constexpr GamepadAxisInput kLeftUp{GamepadAxis::LeftY, -1.0f};
constexpr GamepadAxisInput kRightX{GamepadAxis::RightX, 1.0f};
constexpr GamepadAxisInput kRightUp{GamepadAxis::RightY, -1.0f};
constexpr GamepadAxisInput kThrottle{GamepadAxis::RightTrigger, 1.0f};
// Negative because it pulls against the throttle on a shared axis; kBrakeAmount reads the same
// trigger as a positive amount for the "Brake" axis.
constexpr GamepadAxisInput kBrake{GamepadAxis::LeftTrigger, -1.0f};
constexpr GamepadAxisInput kBrakeAmount{GamepadAxis::LeftTrigger, 1.0f};

}  // namespace

DeviceBindings defaultBindings() {
  DeviceBindings b;
  // Axes may share keys, so one press of "w" drives "Vertical", "Vertical3" and "Throttle"
  // together. The gamepad entries of one axis are summed: on "Vertical3" a full throttle with a
  // half brake gives 1 - 0.5 = 0.5.
  b.axes = {
      // Walking, the arcade car and the free cameras.
      {"Horizontal", {"d", "right"}, {"a", "left"}, {kLeftX}},
      {"Vertical", {"w", "up"}, {"s", "down"}, {kLeftUp}},
      // Turning, aiming and the orbit camera (a drag pad on screen).
      {"Horizontal2", {"l"}, {"j"}, {kRightX}},
      {"Vertical2", {"i"}, {"k"}, {kRightUp}},
      // The car's steering and pedals (a joystick and pedals on screen).
      {"Horizontal3", {"d", "right"}, {"a", "left"}, {kLeftX}},
      {"Vertical3", {"w", "up"}, {"s", "down"}, {kLeftUp, kThrottle, kBrake}},
      // The motorbike's controls.
      {"Throttle", {"w", "up"}, {}, {kThrottle}},
      {"Brake", {"s", "down"}, {}, {kBrakeAmount}},
      {"Jump", {"space", "gamepad a"}, {}, {}},
      {"Drift", {"left shift", "gamepad left shoulder"}, {}, {}},
      {"Boost", {"n", "left alt", "gamepad x"}, {}, {}},
  };
  // Names are registered exactly as spelled here. "gamepad right trigger" is an analogue control
  // that InputDevices also reports as a key.
  b.buttons = {
      {"Jump", {"space", "gamepad a"}},
      {"Fire1", {"mouse 0", "left ctrl", "gamepad right trigger"}},
      {"Submit", {"return", "enter"}},
      {"Cancel", {"escape"}},
      // The on-screen virtual buttons.
      {"btnJump", {"space", "gamepad a"}},
      {"btnAtirar", {"left ctrl", "v", "gamepad right trigger"}},
      {"btnPassivo", {"1", "gamepad dpad down"}},
      {"btnRifle", {"2", "gamepad dpad up"}},
      {"btnPistola", {"3", "gamepad dpad left"}},
      {"btnTeletransport", {"t", "gamepad right shoulder"}},
      {"btnEntrarCarro", {"f", "gamepad y"}},
      {"btnPegarCarro", {"f", "gamepad y"}},
      {"btnSairCarro", {"g", "gamepad b"}},
      {"btnNitro", {"n", "left alt", "gamepad x"}},
      {"btnRestaurar", {"r", "gamepad back"}},
      {"btnCorteGiro", {"b", "gamepad left stick"}},
      {"btnSirenePM", {"h", "gamepad right stick"}},
      {"btnPause", {"escape", "p", "gamepad start"}},
      {"btnEviarMensagem", {"return", "enter"}},
  };
  return b;
}

void installBindings(const DeviceBindings& bindings, Input& input) {
  for (const AxisBinding& a : bindings.axes) input.bindAxis(a.axis, a.positiveKeys, a.negativeKeys);
  for (const ButtonBinding& btn : bindings.buttons) input.bindButton(btn.button, btn.keys);
}

}  // namespace engine
