/*
 * Turns a camera component into the plain view a renderer takes, and runs other components'
 * callbacks around its drawing. Hooks are tied to their owner: dead owners are skipped, then
 * dropped at the next cleanup.
 */
#include "engine/render/camera.h"

#include "engine/core/entity.h"

namespace engine {

CameraView Camera::view() const {
  CameraView v;
  // Assigning through the base copies all lens fields at once, including fields added to
  // CameraLens later.
  static_cast<CameraLens&>(v) = *this;
  v.enabled = isActiveAndEnabled();
  v.position = transform().position();
  v.rotation = transform().rotation();
  return v;
}

void Camera::addRenderHooks(Component& owner, std::function<void(Camera&)> before,
                            std::function<void(Camera&)> after) {
  hooks_.push_back({refTo(&owner), std::move(before), std::move(after)});
}

void Camera::removeRenderHooks(const Component& owner) {
  std::erase_if(hooks_, [&](const Hooks& h) { return !h.owner || h.owner.is(&owner); });
}

void Camera::runBeforeRender() {
  std::erase_if(hooks_, [](const Hooks& h) { return !h.owner; });
  const std::vector<Hooks> now = hooks_;  // a hook may add or remove hooks
  for (const Hooks& h : now)
    if (h.owner && h.before) h.before(*this);
}

void Camera::runAfterRender() {
  // Iterates a copy because a hook that edits hooks_ would invalidate the loop.
  const std::vector<Hooks> now = hooks_;
  for (const Hooks& h : now)
    if (h.owner && h.after) h.after(*this);
}

}  // namespace engine
