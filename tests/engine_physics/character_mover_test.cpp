/*
 * Walks a capsule character through small scenes and checks where it ends up and what it reports
 * touching. Each move() takes a displacement, not a velocity, and updates position, grounded state
 * and collision flags at once. Stepping the world afterwards is what brings its body and the
 * trigger events up to date. The fixture's helpers build the ramps and blocks, and their sizes set
 * the expected positions.
 */
#include "engine/physics/character_mover.h"

#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

class MoverTest : public PhysicsTest {
 protected:
  MoverTest() {
    CharacterSettings s;
    s.center = {0, 1, 0};  // position at the feet
    // Starts 0.02 above the ground, so the capsule does not begin in contact.
    mover = CharacterMover(world, s, {0, 0.02f, 0});
  }
  // Walks along +x at 5 m/s with a steady fall, as a player's controller would.
  void walk(int frames, Vec3 step = {0.1f, -0.1f, 0}) {
    for (int i = 0; i < frames; ++i) {
      mover.move(world, step);
      world.step();
    }
  }
  // A flat ramp rising along +x from x = 2 at the given angle.
  void ramp(float degrees) {
    ColliderSettings c;
    c.shape = ColliderShape::box({20, 0.2f, 6});
    const float a = degrees * kDeg2Rad;
    const Vec3 dir{std::cos(a), std::sin(a), 0}, n{-std::sin(a), std::cos(a), 0};
    // The box is placed by its centre: 10 m up the slope, half its length, and 0.1 m below the
    // surface, half its thickness. That puts the lower edge of the top face exactly at x = 2, y =
    // 0.
    c.center = Vec3{2, 0, 0} + dir * 10 - n * 0.1f;
    c.rotation = Quat::euler(0, 0, degrees);
    world.addCollider({}, c);
  }
  void block(float height) {
    ColliderSettings c;
    c.shape = ColliderShape::box({3, height, 4});
    // The block is 3 m long around x = 4.5, so its near face is at x = 3, and it stands on the
    // ground.
    c.center = {4.5f, height / 2, 0};
    world.addCollider({}, c);
  }
  CharacterMover mover;
};

TEST_F(MoverTest, FallsOntoTheGroundAndIsGrounded) {
  mover.setPosition(world, {0, 3, 0});
  EXPECT_FALSE(mover.grounded());
  // Asks for 8 m of fall in all; the ground must stop it after 3.
  for (int i = 0; i < 40; ++i) mover.move(world, {0, -0.2f, 0});
  EXPECT_TRUE(mover.grounded());
  EXPECT_NEAR(mover.position().y, 0.0f, 0.02f);
  mover.move(world, {0, 0.5f, 0});  // a jump leaves the ground
  EXPECT_FALSE(mover.grounded());
  EXPECT_EQ(mover.collisionFlags(), kCollidedNone);
}

struct SlopeCase {
  const char* name;
  float degrees;
  bool climbs;
};

class MoverSlopeTest : public MoverTest, public ::testing::WithParamInterface<SlopeCase> {};

// The extra height comes from the round bottom of radius 0.5: its centre is 0.5 / cos(a) straight
// above the slope, which leaves the feet 0.5 x (1 / cos(a) - 1) above it, about 0.15 m at 40
// degrees.
TEST_P(MoverSlopeTest, ClimbsOnlyWalkableSlopes) {
  ramp(GetParam().degrees);
  walk(60);
  const Vec3 p = mover.position();
  if (GetParam().climbs) {
    EXPECT_GT(p.x, 5.0f);
    // The capsule's round bottom rests on the slope a little above the point under its centre.
    const float a = GetParam().degrees * kDeg2Rad;
    EXPECT_NEAR(p.y, (p.x - 2) * std::tan(a) + 0.5f * (1 / std::cos(a) - 1), 0.05f);
    EXPECT_TRUE(mover.grounded());
  } else {
    EXPECT_LT(p.x, 2.6f);
    EXPECT_LT(p.y, 0.35f);
    EXPECT_TRUE(mover.collisionFlags() & kCollidedSides);
  }
}

INSTANTIATE_TEST_SUITE_P(Slopes, MoverSlopeTest,
                         ::testing::Values(SlopeCase{"Gentle20", 20, true}, SlopeCase{"Walkable40", 40, true},
                                           SlopeCase{"Steep55", 55, false}, SlopeCase{"Wall80", 80, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MoverTest, StepsUpOntoLowBlocksOnly) {
  block(0.2f);
  // 4 m of walking carries the mover past the face at x = 3 and onto the top.
  walk(40);
  EXPECT_GT(mover.position().x, 3.5f);
  EXPECT_NEAR(mover.position().y, 0.2f, 0.03f);
  EXPECT_TRUE(mover.grounded());
}

TEST_F(MoverTest, HighBlockStopsAndSlides) {
  block(0.6f);
  // The sideways part asks for 40 x 0.05 = 2 m along z, which must mostly survive while x is
  // blocked.
  walk(40, {0.1f, -0.1f, 0.05f});
  EXPECT_NEAR(mover.position().x, 2.5f, 0.03f);  // the capsule's radius from the block's face
  EXPECT_GT(mover.position().z, 1.5f);           // slid along the face
  EXPECT_NEAR(mover.position().y, 0.0f, 0.03f);
  EXPECT_TRUE(mover.collisionFlags() & kCollidedSides);
}

TEST_F(MoverTest, ARunningJumpLeavesTheGround) {
  for (int i = 0; i < 10; ++i) mover.move(world, {0, -0.2f, 0});
  ASSERT_TRUE(mover.grounded());
  const float y0 = mover.position().y;
  // The mover starts this move grounded, so whatever keeps it on the floor while walking must not
  // take away the 0.3 m rise.
  mover.move(world, {0.1f, 0.3f, 0});  // across and up in one move
  EXPECT_NEAR(mover.position().y, y0 + 0.3f, 0.01f);
  EXPECT_NEAR(mover.position().x, 0.1f, 0.01f);
  EXPECT_FALSE(mover.grounded());
}

TEST_F(MoverTest, CeilingStopsAJump) {
  ColliderSettings c;
  c.shape = ColliderShape::box({4, 0.2f, 4});
  c.center = {0, 3.1f, 0};
  world.addCollider({}, c);
  // The underside is at 3.1 - 0.1 = 3, and the capsule is 2 m tall, so the feet stop at 1 instead
  // of 2.02.
  const uint8_t flags = mover.move(world, {0, 2, 0});
  EXPECT_TRUE(flags & kCollidedAbove);
  EXPECT_NEAR(mover.position().y, 1.0f, 0.03f);  // head at the ceiling's underside
}

TEST_F(MoverTest, SettingThePositionTeleportsAndSticks) {
  walk(5);
  mover.setPosition(world, {20, 0.02f, 20});
  world.step();
  EXPECT_EQ(mover.position(), (Vec3{20, 0.02f, 20}));
  EXPECT_NEAR(world.pose(mover.body()).position.x, 20.0f, 1e-4f);
  // The next move must start from the new place, not from where the walk ended.
  mover.move(world, {0.1f, -0.1f, 0});
  EXPECT_NEAR(mover.position().x, 20.1f, 1e-3f);
  EXPECT_NEAR(mover.position().z, 20.0f, 1e-3f);
}

// The zone reaches from x = 2.5 to 3.5, and with its radius of 0.5 the mover touches it at about x
// = 2, half way through the walk. Events are read after every step so that the single Enter is not
// missed.
TEST_F(MoverTest, WalkingIntoATriggerFiresIt) {
  ColliderSettings t;
  t.shape = ColliderShape::box({1, 2, 4});
  t.trigger = true;
  const ColliderId zone = world.addCollider({}, t, {{3, 1, 0}, {}});
  bool entered = false;
  for (int i = 0; i < 40; ++i) {
    mover.move(world, {0.1f, -0.1f, 0});
    world.step();
    for (const TriggerEvent& e : world.triggerEvents()) {
      entered |= e.self == zone && e.other == mover.collider() && e.phase == ContactPhase::Enter;
    }
  }
  EXPECT_TRUE(entered);
}

}  // namespace
}  // namespace engine::testing
