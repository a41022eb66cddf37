/*
 * Tracks the size of off-screen targets and recycles temporary ones through a free list. acquire()
 * moves a match out of the list or makes a new target, release() puts it back, and endFrame()
 * drops what has idled too long. The pool keeps no reference to a target it has handed out.
 */
#include "engine/render/render_target.h"

#include <algorithm>

namespace engine {

RenderTarget::RenderTarget(int width, int height, int depthBits)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depthBits_(depthBits) {}

void RenderTarget::resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // Moves only on a real size change, so a holder can compare revisions to see that its copy is
  // stale.
  ++revision_;
}

std::shared_ptr<RenderTarget> RenderTargetPool::acquire(int width, int height, int depthBits) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    const RenderTarget& t = *it->target;
    if (t.width() == width && t.height() == height && t.depthBits() == depthBits) {
      std::shared_ptr<RenderTarget> out = std::move(it->target);
      free_.erase(it);
      return out;
    }
  }
  ++created_;
  return std::make_shared<RenderTarget>(width, height, depthBits);
}

void RenderTargetPool::release(const std::shared_ptr<RenderTarget>& target) {
  if (!target) return;
  for (const FreeTarget& f : free_)
    if (f.target == target) return;  // released twice: keep one entry
  free_.push_back({target, 0});
}

void RenderTargetPool::endFrame() {
  for (FreeTarget& f : free_) ++f.idleFrames;
  // With keepFrames_ at 30, a target survives 30 calls and goes on the 31st.
  std::erase_if(free_, [this](const FreeTarget& f) { return f.idleFrames > keepFrames_; });
}

}  // namespace engine
