#pragma once
// Identity of a CPU-side resource (mesh, texture, render target) that the GL
// backend mirrors on the GPU. A copy gets a new identity. When the resource
// goes away its id is queued, and the backend frees the GPU copy the next time
// it runs on the main thread; nothing is queued while no backend is live.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class GpuResourceId {
 public:
  GpuResourceId();
  GpuResourceId(const GpuResourceId&);
  GpuResourceId& operator=(const GpuResourceId&) { return *this; }  // keeps its own identity
  ~GpuResourceId();
  uint64_t value() const { return value_; }

 private:
  uint64_t value_;
};

// Called by the GL backend: starts or stops collecting released ids.
void setGpuReleaseTracking(bool on);
// The ids released since the last call (empty while tracking is off).
std::vector<uint64_t> takeReleasedGpuResources();

// Copy-on-write holder used by renderers for their mesh and material: reads
// go to the shared object until the first write, which makes a private copy
// for this holder alone (a default object when nothing was shared).
template <class T>
class InstancedRef {
 public:
  InstancedRef() = default;
  explicit InstancedRef(std::shared_ptr<T> shared) : shared_(std::move(shared)) {}
  // The object in use: the private copy once there is one, else the shared one (may be null).
  const T* get() const { return instance_ ? instance_.get() : shared_.get(); }
  const std::shared_ptr<T>& shared() const { return shared_; }
  // Shares `object` from now on and drops any private copy.
  void setShared(std::shared_ptr<T> object) {
    shared_ = std::move(object);
    instance_.reset();
  }
  // Write access: instances on first use.
  T& edit() {
    if (!instance_) instance_ = shared_ ? std::make_shared<T>(*shared_) : std::make_shared<T>();
    return *instance_;
  }
  bool instanced() const { return instance_ != nullptr; }
  // The private copy, or null before the first write.
  const std::shared_ptr<T>& instance() const { return instance_; }

 private:
  std::shared_ptr<T> shared_;
  std::shared_ptr<T> instance_;
};

}  // namespace engine
