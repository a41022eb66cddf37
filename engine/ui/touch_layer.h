#pragma once
// The on-screen touch layer: every frame's input poll (run by the UiSystem) it
// hands each new finger to the touch control under it (touch_controls.h), if
// any and if no other finger holds it, moves held controls with their fingers
// and lets go of those whose finger lifted or whose control went away. Then it
// writes what the controls hold into the input state: a virtual button is held
// while any control naming it is held (a tap within one frame is still one
// press), and each virtual axis is the sum of the controls setting it, set to 0
// once when the last one lets go. Written only on changes and while held, so
// keys, gamepads and scripts feeding the same names keep working.
//
// With no finger on the screen, a held mouse button is a finger too (desktop).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/touch_controls.h"

namespace engine {

class Engine;
class Input;

class TouchLayer {
 public:
  static constexpr int64_t kMouseFinger = INT64_MIN;

  void poll(Engine& engine);
  // Lets go of every name it holds and forgets its fingers (a scene is unloading).
  void reset(Input& input);

 private:
  struct Point {
    int64_t id;
    Vec2 position;
    bool lifted;
  };
  struct Finger {
    int64_t id;
    Ref<TouchControl> control;  // null: the finger began elsewhere and takes nothing
  };
  void track(Engine& engine, const std::vector<Point>& points);
  void write(Engine& engine);

  std::vector<Finger> fingers_;
  std::set<std::string> heldButtons_;
  std::set<std::string> writtenAxes_;
};

}  // namespace engine
