/*
 * Draws integers, floats and points from the one generator, so the sequence of calls after seeding
 * determines the results.
 */
#include "engine/math/random.h"

namespace engine {

int Random::range(int lo, int hiExclusive) {
  if (hiExclusive <= lo) return lo;
  // The distribution includes both ends, hence the - 1: range(0, 3) yields 0, 1 or 2.
  std::uniform_int_distribution<int> d(lo, hiExclusive - 1);
  return d(gen_);
}

float Random::range(float lo, float hi) {
  if (hi < lo) std::swap(lo, hi);
  // 24 random bits mapped onto [0, 1] inclusive of both ends.
  const uint32_t bits = static_cast<uint32_t>(gen_() >> 40);
  const float u = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
  return lo + (hi - lo) * u;
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    // Redrawing points outside the sphere keeps the density uniform; normalising them would crowd
    // the surface.
    const Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (p.sqrLength() <= 1.0f) return p;
  }
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    const Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (p.sqrLength() <= 1.0f) return p;
  }
}

}  // namespace engine
