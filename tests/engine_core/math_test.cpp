/*
 * Compares the engine's math helpers with fixed expected values: Euler angles and quaternions,
 * scalar and vector helpers, matrices, curves and the seeded random generator. Results that pass
 * through rotation or square roots go through expectNear, while exact equality is kept for results
 * that are clamped, rounded or fixed. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/math/curve.h"
#include "engine/math/mat4.h"
#include "engine/math/random.h"

using namespace engine;

namespace {
void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// An Euler triple has a twin that describes the same rotation (180 minus pitch, yaw and roll plus
// 180), so {45, 180, 170} also checks that the original triple is the one read back.
TEST(Math, EulerRoundTripReadsBackInZeroTo360) {
  struct Case { Vec3 in, out; };
  const Case cases[] = {
      {{-10, 0, 0}, {350, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{0, -90, 0}, {0, 270, 0}},
      {{45, 180, 170}, {45, 180, 170}},
      {{0, 0, -45}, {0, 0, 315}},
  };
  for (const auto& c : cases) expectNear(Quat::euler(c.in).eulerAngles(), c.out);
}

TEST(Math, EulerAppliesRollThenPitchThenYawAboutWorldAxes) {
  const Quat q = Quat::euler(30, 60, 45);
  // Quaternion products act from right to left, so the 45 degree roll comes first, then the 30
  // degree pitch, then the 60 degree yaw.
  const Quat composed = Quat::angleAxis(60, Vec3::up()) * Quat::angleAxis(30, Vec3::right()) * Quat::angleAxis(45, Vec3::forward());
  expectNear(q * Vec3(1, 2, 3), composed * Vec3(1, 2, 3));
  // Left-handed: a positive yaw turns forward toward +x, a positive pitch turns it down.
  expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
  expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), Vec3::down());
}

TEST(Math, FlippingRollKeepsHeadingAndPitch) {
  const Vec3 e = Quat::euler(-10, 130, 170).eulerAngles();
  // e reads back as (350, 130, 170); rebuilding with roll 0 must not disturb the other two angles.
  const Quat flipped = Quat::euler(e.x, e.y, 0);
  expectNear(flipped.eulerAngles(), {350, 130, 0});
}

TEST(Math, NormaliseOfTinyVectorIsZero) {
  // A length of 1e-6 is under the cutoff, so the result is exactly zero rather than a unit vector.
  // The next vector has length 5, giving 3/5 and 4/5.
  EXPECT_EQ(Vec3(1e-6f, 0, 0).normalized(), Vec3::zero());
  expectNear(Vec3(0, 3, 4).normalized(), {0, 0.6f, 0.8f});
}

TEST(Math, ScalarHelpers) {
  // Ties go to the even neighbour: 32.5 goes down, 33.5 goes up.
  EXPECT_EQ(roundHalfEven(32.5f), 32.0f);
  EXPECT_EQ(roundHalfEven(33.5f), 34.0f);
  EXPECT_EQ(moveToward(0.0f, 1.0f, 5.0f), 1.0f);  // no overshoot
  // -1 wraps to -1 + 3 = 2. pingPong has turned back at 3 and gone 1 the other way, also 2.
  // inverseLerp would give 1.5 and is clamped to 1.
  EXPECT_FLOAT_EQ(repeat(-1.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(pingPong(4.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(inverseLerp(10, 20, 25), 1.0f);
  // The fraction is rate times step: 2 * 0.1 = 0.2 of the way from 0 to 10.
  EXPECT_FLOAT_EQ(smoothToward(0, 10, 2, 0.1f), 2.0f);
  EXPECT_FLOAT_EQ(smoothToward(0, 10, 20, 0.1f), 10.0f);  // fraction clamped to 1
  EXPECT_EQ(saturatingAdd(INT32_MAX - 1, 10), INT32_MAX);
  EXPECT_EQ(saturatingAdd(INT32_MIN + 1, -10), INT32_MIN);
}

TEST(Math, VectorAnglesAndMoves) {
  EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90.0f, 1e-3f);
  EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::left(), Vec3::up()), -90.0f, 1e-3f);
  EXPECT_EQ(moveToward(Vec3::zero(), Vec3(0, 0, 1), 2.0f), Vec3(0, 0, 1));
  expectNear(project(Vec3(1, 1, 0), Vec3::right()), {1, 0, 0});
  Vec3 vel;
  Vec3 p;
  // vel carries the speed from one call to the next. 200 steps of 0.02 s make 4 s, over 13
  // smoothing times, so p has settled.
  for (int i = 0; i < 200; ++i) p = smoothDamp(p, Vec3(10, 0, 0), vel, 0.3f, 0.02f);
  expectNear(p, {10, 0, 0}, 0.05f);
}

TEST(Math, LookRotationAndIdentityForZero) {
  EXPECT_EQ(Quat::lookRotation(Vec3::zero()), Quat::identity());
  expectNear(Quat::lookRotation(Vec3(1, 0, 1)) * Vec3::forward(), Vec3(1, 0, 1).normalized());
  // Looking straight up is the awkward case, as the view direction is parallel to the world up
  // axis.
  expectNear(Quat::lookRotation(Vec3::up()) * Vec3::forward(), Vec3::up());
  const Quat q = Quat::euler(10, 20, 30);
  expectNear((q * q.inverse()) * Vec3(1, 2, 3), {1, 2, 3});
  // The factor 2 is clamped to 1; otherwise the turn would go past right.
  expectNear(nlerp(Quat::identity(), Quat::euler(0, 90, 0), 2.0f) * Vec3::forward(), Vec3::right());
}

TEST(Math, MatrixTrsAndInverse) {
  // Scale, then rotation, then translation: (0,0,1) becomes (0,0,2), then (2,0,0), then (3,2,3).
  const Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(0, 90, 0), {2, 2, 2});
  expectNear(m.transformPoint({0, 0, 1}), {3, 2, 3});
  expectNear(m.inverse().transformPoint({3, 2, 3}), {0, 0, 1});
}

TEST(Math, CurveIsClampedAndHermite) {
  const Curve lin = Curve::linear(0, 0, 2, 10);
  EXPECT_FLOAT_EQ(lin.evaluate(-1), 0);
  EXPECT_FLOAT_EQ(lin.evaluate(1), 5);
  EXPECT_FLOAT_EQ(lin.evaluate(3), 10);
  const Curve ease = Curve::easeInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.evaluate(0.5f), 0.5f);
  // The ease starts flat: 3t² - 2t³ at 0.1 is 0.028, below the straight line's 0.1.
  EXPECT_LT(ease.evaluate(0.1f), 0.1f);
  EXPECT_EQ(Curve().evaluate(1), 0.0f);
}

TEST(Math, RandomRangesAndSeed) {
  Random a(7), b(7);
  bool sawLow = false;
  for (int i = 0; i < 2000; ++i) {
    const int v = a.range(0, 3);
    EXPECT_EQ(v, b.range(0, 3));
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);  // upper bound excluded
    sawLow |= v == 0;
    const float f = a.range(1.0f, 2.0f);
    // The value is dropped, but b must make the same draws as a or the two sequences would drift
    // apart.
    b.range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_TRUE(sawLow);
  // An empty range gives its lower bound.
  EXPECT_EQ(a.range(5, 5), 5);
}
