#pragma once
// A camera on an entity: looks along the entity's forward (+z) from its world
// position. Every enabled camera on an active entity draws each frame, from
// low to high priority. Components can run code just before and after a
// camera draws (to swap its target, switch fog, ...).
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/camera_view.h"

namespace engine {

class Camera : public Component, public CameraLens {
 public:
  // The camera as the renderer takes it, at the entity's world pose.
  CameraView view() const;
  // In pixels of the screen of `screen` size (or of the target): x right, y down from the top.
  Vec3 worldToScreenPoint(Vec3 world, PixelSize screen) const { return view().worldToScreenPoint(world, screen); }
  Ray screenPointToRay(Vec2 pixel, PixelSize screen) const { return view().screenPointToRay(pixel, screen); }

  // Runs `before` / `after` (either may be empty) around this camera's
  // drawing for as long as `owner` exists; removeRenderHooks(owner) ends it sooner.
  void addRenderHooks(Component& owner, std::function<void(Camera&)> before, std::function<void(Camera&)> after);
  void removeRenderHooks(const Component& owner);
  void runBeforeRender();
  void runAfterRender();

 private:
  struct Hooks {
    Ref<Component> owner;
    std::function<void(Camera&)> before, after;
  };
  std::vector<Hooks> hooks_;
};

}  // namespace engine
