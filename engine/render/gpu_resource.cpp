/*
 * Hands out ids from one counter that starts at 1 and, while tracking is on, collects those of
 * destroyed objects until a caller takes them.
 */
#include "engine/render/gpu_resource.h"

namespace engine {

namespace {

struct ReleaseQueue {
  uint64_t next = 1;
  bool tracking = false;
  std::vector<uint64_t> released;
};

ReleaseQueue& queue() {
  static ReleaseQueue q;
  return q;
}

}  // namespace

GpuResourceId::GpuResourceId() : value_(queue().next++) {}
GpuResourceId::GpuResourceId(const GpuResourceId&) : value_(queue().next++) {}

GpuResourceId::~GpuResourceId() {
  ReleaseQueue& q = queue();
  if (q.tracking) q.released.push_back(value_);
}

void setGpuReleaseTracking(bool on) {
  queue().tracking = on;
  if (!on) queue().released.clear();
}

std::vector<uint64_t> takeReleasedGpuResources() {
  std::vector<uint64_t> out;
  // The swap leaves the queue empty, so each id is handed out once.
  out.swap(queue().released);
  return out;
}

}  // namespace engine
