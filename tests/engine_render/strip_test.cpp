/*
 * Checks the geometry of lines and trails without drawing. A line or trail first yields points
 * with a position, width and colour, and buildStrip then widens such points into triangles that
 * face the eye. The trail is given the time by its caller, so ageing is tested without waiting.
 */
#include <gtest/gtest.h>

#include "engine/render/strip.h"

namespace engine {
namespace {

TEST(LineStrip, WidthsAndColoursFollowTheLength) {
  LineStrip line;
  line.positions = {{0, 0, 0}, {1, 0, 0}, {4, 0, 0}};
  line.startWidth = 1;
  line.endWidth = 0;
  line.startColor = Color::white();
  line.endColor = Color::black();
  const auto pts = line.points(Mat4::identity());
  ASSERT_EQ(pts.size(), 3u);
  // The segments are 1 and 3 long, so the middle point lies at 1/4 and gets 1 - 0.25 = 0.75; going
  // by index would give 0.5.
  EXPECT_FLOAT_EQ(pts[1].width, 0.75f) << "a quarter of the way by length";
  EXPECT_FLOAT_EQ(pts[2].width, 0);
  EXPECT_FLOAT_EQ(pts[1].color.r, 0.75f);
}

TEST(LineStrip, LocalPointsFollowTheOwnerAndLoopsClose) {
  LineStrip line;
  line.worldSpace = false;
  line.loop = true;
  line.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const auto pts = line.points(Mat4::translation({10, 0, 0}));
  // Closing the loop repeats the first point at the end, so three positions give four points.
  ASSERT_EQ(pts.size(), 4u);
  EXPECT_EQ(pts[1].position, (Vec3{11, 0, 0}));
  EXPECT_EQ(pts[3].position, pts[0].position);
}

TEST(Trail, KeepsSpacedPointsForItsTime) {
  Trail t;
  t.time = 1;
  t.minVertexDistance = 0.5f;
  t.startWidth = 1;
  t.endWidth = 0;
  t.update({0, 0, 0}, 0.0f);
  t.update({0.2f, 0, 0}, 0.1f);  // too close: skipped
  t.update({1, 0, 0}, 0.5f);
  EXPECT_EQ(t.pointCount(), 2u);
  const auto pts = t.points(0.5f);
  EXPECT_EQ(pts[0].position, (Vec3{1, 0, 0})) << "newest first";
  EXPECT_FLOAT_EQ(pts[0].width, 1);
  // This point is 0.5 s old out of 1 s, so its width is halfway from 1 to 0.
  EXPECT_FLOAT_EQ(pts[1].width, 0.5f);
  t.update({2, 0, 0}, 1.2f);  // the first point is now 1.2 s old
  // One point expired and one was added, so the count stays at two.
  EXPECT_EQ(t.pointCount(), 2u);
  t.emitting = false;
  // With emission off, an update still removes old points but adds none.
  t.update({3, 0, 0}, 3.0f);
  EXPECT_EQ(t.pointCount(), 0u);
}

TEST(Strip, FacesTheEyeWithItsWidth) {
  const std::vector<StripPoint> pts = {{{0, 0, 0}, 2, colors::red}, {{0, 0, 10}, 2, colors::red}};
  std::vector<StripVertex> v;
  std::vector<uint32_t> idx;
  buildStrip(pts, {0, 5, 5}, v, idx);  // looking down on a line along z
  ASSERT_EQ(v.size(), 4u);
  ASSERT_EQ(idx.size(), 6u);
  // The strip spreads sideways (x), flat toward the eye above it.
  EXPECT_NEAR(distance(v[0].position, v[1].position), 2, 1e-5f);
  EXPECT_NEAR(v[0].position.y, 0, 1e-5f);
  EXPECT_NEAR(std::fabs(v[0].position.x), 1, 1e-5f);

  // Emptied so that the check sees only what the single point produces.
  v.clear();
  idx.clear();
  buildStrip({pts[0]}, {0, 5, 5}, v, idx);
  EXPECT_TRUE(idx.empty()) << "one point draws nothing";
}

}  // namespace
}  // namespace engine
