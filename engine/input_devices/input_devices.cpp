/*
 * Translates SDL events into the engine's input state. handle() sorts the events: keys and mouse
 * buttons go straight in, fingers pass through touch(), and gamepad events update a record kept
 * per pad, from which the merged state of all pads is written. Mouse motion and wheel steps just
 * add up until pollInput() publishes and clears them. Controllers are opened once SDL's controller
 * subsystem is running, which openGamepads() sees to.
 */
#include "engine/input_devices/input_devices.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {

// The raw range is -32768..32767, so the lowest value lands just under -1 and is clamped. What
// lies beyond the dead zone is stretched back to 0..1, so the value grows from 0 instead of
// jumping: with a dead zone of 0.2, 0.6 would become 0.4 / 0.8 = 0.5.
float stickValue(int16_t raw) {
  const float v = std::clamp(raw / 32767.0f, -1.0f, 1.0f);
  const float a = std::fabs(v);
  return a < kStickDeadZone ? 0.0f : std::copysign((a - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

float triggerValue(int16_t raw) {
  const float v = std::clamp(raw / 32767.0f, 0.0f, 1.0f);
  return v < kTriggerDeadZone ? 0.0f : (v - kTriggerDeadZone) / (1.0f - kTriggerDeadZone);
}

// The enum's number is the index into a pad's axes, and removePad() counts through the same six.
int axisIndex(GamepadAxis a) { return static_cast<int>(a); }

// SDL's axis numbers in our order (the enums match one to one).
bool fromSdlAxis(int sdlAxis, GamepadAxis& out) {
  switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::LeftTrigger; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::RightTrigger; return true;
    default: return false;
  }
}

}  // namespace

// The names must match those in the bindings. SDL's codes for letters and digits are their ASCII
// characters, so a cast is enough. An unnamed key gives an empty string, which handle() ignores.
std::string keyName(int32_t key) {
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>(key));
  if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>(key));
  // Built by appending: GCC 12 warns falsely about "text" + std::to_string(n) at -O2.
  if (key >= SDLK_F1 && key <= SDLK_F12) return std::string("f").append(std::to_string(key - SDLK_F1 + 1));
  // SDL numbers keypad 1 to 9 in a row with 0 after them, so "[0]" needs its own case below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return std::string("[").append(std::to_string(key - SDLK_KP_1 + 1)).append("]");
  switch (key) {
    case SDLK_SPACE: return "space";
    case SDLK_RETURN: return "return";
    case SDLK_KP_ENTER: return "enter";
    case SDLK_ESCAPE: return "escape";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_DELETE: return "delete";
    case SDLK_INSERT: return "insert";
    case SDLK_HOME: return "home";
    case SDLK_END: return "end";
    case SDLK_PAGEUP: return "page up";
    case SDLK_PAGEDOWN: return "page down";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_LSHIFT: return "left shift";
    case SDLK_RSHIFT: return "right shift";
    case SDLK_LCTRL: return "left ctrl";
    case SDLK_RCTRL: return "right ctrl";
    case SDLK_LALT: return "left alt";
    case SDLK_RALT: return "right alt";
    case SDLK_CAPSLOCK: return "caps lock";
    case SDLK_KP_0: return "[0]";
    case SDLK_MINUS: return "-";
    case SDLK_EQUALS: return "=";
    case SDLK_COMMA: return ",";
    case SDLK_PERIOD: return ".";
    case SDLK_SLASH: return "/";
    case SDLK_BACKSLASH: return "\\";
    case SDLK_SEMICOLON: return ";";
    case SDLK_QUOTE: return "'";
    case SDLK_LEFTBRACKET: return "[";
    case SDLK_RIGHTBRACKET: return "]";
    case SDLK_BACKQUOTE: return "`";
    default: return {};
  }
}

// Triggers are missing because SDL reports them as axes; padAxis() makes their key names. An empty
// name is ignored by padButton().
std::string gamepadButtonName(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "gamepad a";
    case SDL_CONTROLLER_BUTTON_B: return "gamepad b";
    case SDL_CONTROLLER_BUTTON_X: return "gamepad x";
    case SDL_CONTROLLER_BUTTON_Y: return "gamepad y";
    case SDL_CONTROLLER_BUTTON_BACK: return "gamepad back";
    case SDL_CONTROLLER_BUTTON_GUIDE: return "gamepad guide";
    case SDL_CONTROLLER_BUTTON_START: return "gamepad start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "gamepad left stick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "gamepad right stick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "gamepad left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "gamepad right shoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "gamepad dpad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "gamepad dpad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "gamepad dpad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "gamepad dpad right";
    default: return {};
  }
}

InputDevices::InputDevices(Input& input, DeviceBindings bindings) : input_(input), bindings_(std::move(bindings)) {
  // Uses the member, since the parameter has been moved from.
  installBindings(bindings_, input);
}

InputDevices::~InputDevices() {
  for (auto& [id, pad] : pads_)
    if (pad.opened) SDL_GameControllerClose(pad.opened);
  // SDL counts the starts of a subsystem, so it is quit here just when this object started it, and
  // after the controllers are closed.
  if (startedControllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool InputDevices::openGamepads() {
  // Repeated calls start the subsystem once, to match the single quit in the destructor. After a
  // failure the flag stays clear, so a later call tries again.
  if (startedControllers_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log(std::string("Input: no game controllers (") + SDL_GetError() + ")");
    return false;
  }
  startedControllers_ = true;
  return true;
}

// Window y runs down and screen y runs up: with a height of 600, y = 100 becomes 500. When
// windowToScreen is set it does the whole mapping instead.
Vec2 InputDevices::screenPoint(const Engine& engine, float x, float y) const {
  if (windowToScreen) return windowToScreen({x, y});
  return {x, static_cast<float>(engine.screen.height) - y};
}

void InputDevices::padButton(Engine& engine, int32_t pad, const std::string& key, bool down) {
  if (key.empty()) return;
  Pad& p = pads_[pad];
  if (down) p.held.insert(key);
  else p.held.erase(key);
  // The pads share key names, so a key stays down as long as one pad holds it. If two hold
  // "gamepad a" and one lets go, it is still down.
  const bool anyHolds = std::any_of(pads_.begin(), pads_.end(), [&](const auto& kv) { return kv.second.held.count(key) > 0; });
  engine.input.setKey(key, anyHolds);
}

// Recomputes the axes that use the changed control from the stored values of all pads, rather than
// adding a difference, so nothing drifts. Two sticks pushed fully the same way sum to 2 and are
// clamped to 1.
void InputDevices::writeStickAxes(Engine& engine, GamepadAxis changed) {
  for (const AxisBinding& b : bindings_.axes) {
    const bool uses = std::any_of(b.gamepad.begin(), b.gamepad.end(), [&](const GamepadAxisInput& g) { return g.axis == changed; });
    if (!uses) continue;
    float sum = 0.0f;
    for (const auto& [id, pad] : pads_)
      for (const GamepadAxisInput& g : b.gamepad) sum += pad.axes[axisIndex(g.axis)] * g.scale;
    engine.input.setAxis(b.axis, std::clamp(sum, -1.0f, 1.0f));
  }
}

void InputDevices::padAxis(Engine& engine, int32_t pad, int sdlAxis, int16_t value) {
  GamepadAxis axis;
  if (!fromSdlAxis(sdlAxis, axis)) return;
  const bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
  // Stored first, because writeStickAxes() reads the stored values.
  pads_[pad].axes[axisIndex(axis)] = trigger ? triggerValue(value) : stickValue(value);
  writeStickAxes(engine, axis);
  if (trigger) {
    const char* key = axis == GamepadAxis::LeftTrigger ? "gamepad left trigger" : "gamepad right trigger";
    // A trigger also acts as a key, down above half of its range past the dead zone.
    padButton(engine, pad, key, pads_[pad].axes[axisIndex(axis)] > 0.5f);
  }
}

void InputDevices::removePad(Engine& engine, int32_t pad) {
  auto it = pads_.find(pad);
  if (it == pads_.end()) return;
  // A copy, because padButton() erases from the pad's own set during the loop.
  const std::set<std::string> held = it->second.held;
  // Going through padButton() leaves a key down when another pad still holds it.
  for (const std::string& key : held) padButton(engine, pad, key, false);
  if (it->second.opened) SDL_GameControllerClose(it->second.opened);
  pads_.erase(pad);
  // Written after the erase, so the sums no longer include this pad and its axes do not stay
  // deflected.
  for (int a = 0; a < 6; ++a) writeStickAxes(engine, static_cast<GamepadAxis>(a));
}

// `phase` is 0 for down, 1 for a move and 2 for up. A move of a finger that is not among the live
// touches does not start a touch.
void InputDevices::touch(Engine& engine, int64_t id, Vec2 position, int phase) {
  const auto& live = engine.input.touches();
  const bool known = std::any_of(live.begin(), live.end(), [&](const Touch& t) { return t.id == id; });
  if (phase == 2) engine.input.endTouch(id);
  else if (phase == 0 || known) engine.input.setTouch(id, position);
  // The first finger down also drives the pointer. A second one does not take over, even after the
  // first lifts; the next new finger does.
  if (phase == 0 && primaryTouch_ < 0) primaryTouch_ = id;
  if (id != primaryTouch_) return;
  engine.input.setPointer(position, phase != 2);
  if (phase == 0) textEntry_.press(engine, position);
  // Cleared last, since the pointer release above still needs the id to match.
  if (phase == 2) primaryTouch_ = -1;
}

// Used when the window loses focus, after which releases may not arrive and controls would stay
// held. Pads remain open and listed; their held keys and axis values are reset so that later sums
// start from zero.
void InputDevices::releaseEverything(Engine& engine) {
  engine.input.releaseAll();
  for (auto& [id, pad] : pads_) {
    pad.held.clear();
    std::fill(std::begin(pad.axes), std::end(pad.axes), 0.0f);
  }
  primaryTouch_ = -1;
  mouseMove_ = {};
  wheel_ = 0.0f;
}

void InputDevices::handle(const SDL_Event& e, Engine& engine) {
  Input& input = engine.input;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const std::string name = keyName(e.key.keysym.sym);
      if (name.empty()) return;
      const bool down = e.type == SDL_KEYDOWN;
      // While a text field has focus, presses go to it. Releases skip this branch, so a key
      // pressed before the field took focus is still let go.
      if (down && textEntry_.focused(engine)) {
        textEntry_.key(engine, name);
        if (name != "return" && name != "enter") return;  // typing, not playing (the chat sends on return)
      }
      input.setKey(name, down);
      return;
    }
    case SDL_TEXTINPUT:
      // Typed characters arrive apart from key presses, with keyboard layout and shift already
      // applied.
      textEntry_.type(engine, e.text.text);
      return;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a touch
      // Motion says nothing about the button, so the held state is passed back unchanged.
      input.setPointer(screenPoint(engine, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), input.pointerHeld());
      // The relative motion stays in window pixels; y is negated so that up is positive.
      mouseMove_ += Vec2{static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)};
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (e.button.button == SDL_BUTTON_LEFT) {
        const Vec2 at = screenPoint(engine, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        // The left button is the pointer itself, while the right and middle ones are plain keys.
        input.setPointer(at, down);
        if (down) textEntry_.press(engine, at);
      }
      else if (e.button.button == SDL_BUTTON_RIGHT)
        input.setKey("mouse 1", down);
      else if (e.button.button == SDL_BUTTON_MIDDLE)
        input.setKey("mouse 2", down);
      return;
    }
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // In flipped mode SDL reports the wheel with its sign reversed, so it is turned back.
      wheel_ += static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Fingers come in 0..1 of the window, which is the screen until mapped otherwise.
      const Vec2 at = screenPoint(engine, e.tfinger.x * static_cast<float>(engine.screen.width),
                                  e.tfinger.y * static_cast<float>(engine.screen.height));
      touch(engine, e.tfinger.fingerId, at, e.type == SDL_FINGERDOWN ? 0 : (e.type == SDL_FINGERMOTION ? 1 : 2));
      return;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) {
        log(std::string("Input: cannot open game controller (") + SDL_GetError() + ")");
        return;
      }
      // This event carries a device index, while the later pad events carry an instance id, so the
      // pad is filed under the instance id.
      const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      Pad& pad = pads_[id];
      // Opening the same controller again raises SDL's reference count; this close takes that
      // back, so one close on removal is enough.
      if (pad.opened) SDL_GameControllerClose(c);  // already open: SDL reports present pads again
      else pad.opened = c;
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      removePad(engine, e.cdevice.which);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      padButton(engine, e.cbutton.which, gamepadButtonName(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    case SDL_CONTROLLERAXISMOTION:
      padAxis(engine, e.caxis.which, e.caxis.axis, e.caxis.value);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything(engine);
      return;
    default:
      return;
  }
}

// Several motions between two calls add up: 3 and 4 pixels publish 7 times the scale. The axes are
// written even when nothing moved, which brings them back to 0.
void InputDevices::pollInput(Engine& engine) {
  engine.input.setAxis("Mouse X", mouseMove_.x * kMouseAxisPerPixel);
  engine.input.setAxis("Mouse Y", mouseMove_.y * kMouseAxisPerPixel);
  engine.input.setAxis("Mouse ScrollWheel", wheel_ * kWheelAxisPerNotch);
  mouseMove_ = {};
  wheel_ = 0.0f;
}

}  // namespace engine
