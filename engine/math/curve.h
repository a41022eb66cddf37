#pragma once
// Keyframed curves with in/out tangents (cubic Hermite), clamped outside the first and last key.
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<Keyframe> keys);
  static Curve constant(float timeStart, float timeEnd, float value);
  static Curve linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static Curve easeInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

  float evaluate(float t) const;
  void addKey(Keyframe k);
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
