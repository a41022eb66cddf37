#pragma once
// Render targets: an off-screen colour + depth surface that a camera can draw
// into and a material or UI image can show, and a pool of temporary ones.
// (Pictures from pixels are the engine's Texture, uploaded on first use.)
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gpu_resource.h"

namespace engine {

class RenderTarget {
 public:
  RenderTarget(int width, int height, int depthBits = 24);
  int width() const { return width_; }
  int height() const { return height_; }
  int depthBits() const { return depthBits_; }
  void resize(int width, int height);
  uint64_t revision() const { return revision_; }
  uint64_t gpuId() const { return id_.value(); }
  std::string name;

 private:
  int width_, height_, depthBits_;
  uint64_t revision_ = 1;
  GpuResourceId id_;
};

// Temporary render targets taken and given back every frame. A released
// target is handed out again for the same size and depth; targets unused for
// `keepFrames` frames are dropped at endFrame().
class RenderTargetPool {
 public:
  explicit RenderTargetPool(int keepFrames = 30) : keepFrames_(keepFrames) {}
  std::shared_ptr<RenderTarget> acquire(int width, int height, int depthBits = 24);
  void release(const std::shared_ptr<RenderTarget>& target);
  void endFrame();
  size_t freeCount() const { return free_.size(); }
  size_t createdCount() const { return created_; }

 private:
  struct FreeTarget {
    std::shared_ptr<RenderTarget> target;
    int idleFrames = 0;
  };
  int keepFrames_;
  std::vector<FreeTarget> free_;
  size_t created_ = 0;
};

}  // namespace engine
