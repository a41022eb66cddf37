#pragma once
// The desktop devices: turns SDL events (keyboard, mouse, touch, game controllers)
// into the engine's input state. The window hands its events over:
//   InputDevices devices(engine.input);  engine.addSystem(&devices);
//   window->pumpEvents([&](const SDL_Event& e) { devices.handle(e, engine); });
// Keys, mouse buttons and gamepad buttons become keys of the input state; sticks and
// triggers write the direct value of their bound axes when they move; mouse movement
// is "Mouse X" / "Mouse Y" (and the wheel "Mouse ScrollWheel") for one frame. Presses
// and typed text also drive the UI's input fields (text_entry.h).
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input_devices/bindings.h"
#include "engine/input_devices/text_entry.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace engine {

inline constexpr float kStickDeadZone = 0.19f;
inline constexpr float kTriggerDeadZone = 0.1f;
inline constexpr float kMouseAxisPerPixel = 0.1f;
inline constexpr float kWheelAxisPerNotch = 0.1f;

class InputDevices final : public System {
 public:
  // Binds the table's keys into `input`.
  explicit InputDevices(Input& input, DeviceBindings bindings = defaultBindings());
  ~InputDevices() override;
  InputDevices(const InputDevices&) = delete;
  InputDevices& operator=(const InputDevices&) = delete;

  // One SDL event; call for every event the window pumps, before the frame.
  void handle(const SDL_Event& event, Engine& engine);
  // Writes the mouse axes of the frame (then clears what moved them).
  void pollInput(Engine& engine) override;

  // While a UI input field is focused, typing goes to it and key presses do not reach
  // the game, except return and enter (which also end the edit); releases do.
  TextEntry& textEntry() { return textEntry_; }
  // Fingers on the screen, in the order they touched (kept in the input state, where
  // the on-screen touch layer reads them); the first one is also the pointer.
  const std::vector<Touch>& touches() const { return input_.touches(); }
  int gamepadCount() const { return static_cast<int>(pads_.size()); }
  // Where a point of the window (as SDL reports it: origin top-left) falls on the game's
  // screen (pixels, origin bottom-left), for when the game renders at its own resolution
  // fitted into the window. Unset: the screen is the window (engine.screen).
  std::function<Vec2(Vec2)> windowToScreen;
  // Starts SDL's game controller layer; the controllers present (and any plugged in
  // later) then arrive as events and are opened. False, with a log line, if it fails.
  bool openGamepads();

 private:
  struct Pad {
    SDL_GameController* opened = nullptr;  // null when SDL's controller layer is not running (tests)
    float axes[6] = {};
    std::set<std::string> held;
  };
  void padButton(Engine& engine, int32_t pad, const std::string& key, bool down);
  void padAxis(Engine& engine, int32_t pad, int axis, int16_t value);
  void writeStickAxes(Engine& engine, GamepadAxis changed);
  void removePad(Engine& engine, int32_t pad);
  void touch(Engine& engine, int64_t id, Vec2 position, int phase);
  Vec2 screenPoint(const Engine& engine, float x, float y) const;
  void releaseEverything(Engine& engine);

  Input& input_;
  DeviceBindings bindings_;
  std::map<int32_t, Pad> pads_;
  Vec2 mouseMove_;
  float wheel_ = 0.0f;
  TextEntry textEntry_;
  bool startedControllers_ = false;
  int64_t primaryTouch_ = -1;  // the finger that is the pointer, -1: none
};

// The input state's name of an SDL key code; empty for keys the game has no name for.
std::string keyName(int32_t sdlKeycode);
// The key name of a game controller button ("gamepad a"); empty if unknown.
std::string gamepadButtonName(int sdlButton);

}  // namespace engine
