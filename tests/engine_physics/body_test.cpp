/*
 * Checks how bodies in the physics world move, turn, sleep and collide. Most tests build a body
 * from settings and a pose, give it a collider, apply a force or velocity, step the world and read
 * the state back. The expected numbers assume a fixed step of 0.02 s, so 50 steps are one second.
 * Bodies are reached only through handles, which can outlive what they name. The shared fixture
 * supplies the world, its ground, and the box and steps helpers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, DroppedBodyFallsWithGravity) {
  const BodyId b = box({0, 50, 0});
  steps(50);  // one second
  EXPECT_NEAR(world.velocity(b).y, -9.81f, 0.05f);
  // Semi-implicit Euler: the fall after n steps is g·dt²·n(n+1)/2.
  const float dt = world.fixedStep();
  // For n = 50 the fall is 9.81 x 0.0004 x 1275, about 5.00 m. The continuous formula gives 4.905,
  // which the tolerance is tight enough to reject.
  EXPECT_NEAR(world.pose(b).position.y, 50.0f - 9.81f * dt * dt * 50 * 51 / 2, 0.05f);
}

TEST_F(BodyTest, BodyWithoutGravityFloatsAndTurningGravityOnDropsIt) {
  BodySettings s;
  s.useGravity = false;
  const BodyId b = world.createBody(s, {{0, 10, 0}, {}});
  ColliderSettings c;
  world.addCollider(b, c);
  steps(25);
  EXPECT_FLOAT_EQ(world.pose(b).position.y, 10.0f);
  world.setUseGravity(b, true);
  // Half a second of falling is about 1.28 m, so the body ends near 8.7.
  steps(25);
  EXPECT_LT(world.pose(b).position.y, 9.0f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float expectedVx;  // after one step, 2 kg body, 10 units of push along x, dt 0.02
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// A mass of 2 sets the four modes apart: Force divides by mass and multiplies by the step (0.1),
// Acceleration only multiplies by the step (0.2), Impulse only divides by mass (5), and
// VelocityChange does neither (10). With a mass of 1, Force and Acceleration would look the same.
TEST_P(ForceModeTest, ChangesVelocityByModeAfterOneStep) {
  BodySettings s;
  s.mass = 2;
  s.useGravity = false;
  s.angularDrag = 0;
  const BodyId b = world.createBody(s, {{0, 10, 0}, {}});
  world.addCollider(b, {});
  world.addForce(b, {10, 0, 0}, GetParam().mode);
  world.step();
  EXPECT_NEAR(world.velocity(b).x, GetParam().expectedVx, 1e-4f);
  world.step();  // continuous modes do not carry over to the next step
  EXPECT_NEAR(world.velocity(b).x, GetParam().expectedVx, 1e-4f);
}

// The lambda's result becomes part of the test name, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2 * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

// VelocityChange sets the spin whatever the inertia. The impulse is divided by it, 2 / 0.5 = 4,
// and the check asks only for more than 2.5 because the inertia is approximate. The bodies stand 5
// m apart so they do not touch.
TEST_F(BodyTest, TorqueModesSpinByInertiaOrNot) {
  BodySettings s;
  s.mass = 3;
  s.useGravity = false;
  s.angularDrag = 0;
  const BodyId a = world.createBody(s, {{0, 10, 0}, {}});
  const BodyId b = world.createBody(s, {{5, 10, 0}, {}});
  world.addCollider(a, {});
  world.addCollider(b, {});
  world.addTorque(a, {0, 2, 0}, ForceMode::VelocityChange);
  world.addTorque(b, {0, 2, 0}, ForceMode::Impulse);
  world.step();
  EXPECT_NEAR(world.angularVelocity(a).y, 2.0f, 1e-3f);
  // A 1 m cube of 3 kg has an inertia of about m·(1+1)/12 = 0.5, so the impulse spins it faster.
  EXPECT_GT(world.angularVelocity(b).y, 2.5f);
}

// An impulse acts at once, so the results are read without a step. The arm (1, 0, 0) crossed with
// the push (0, 0, 1) gives a torque of -1 about y. That spin adds to the forward speed on the
// right side and takes from it on the left.
TEST_F(BodyTest, ForceAtPointOffCentreAlsoTurnsTheBody) {
  BodySettings s;
  s.useGravity = false;
  const BodyId b = world.createBody(s, {{0, 10, 0}, {}});
  world.addCollider(b, {});
  world.addForceAtPosition(b, {0, 0, 1}, {1, 10, 0}, ForceMode::Impulse);
  EXPECT_NEAR(world.velocity(b).z, 1.0f, 1e-4f);
  EXPECT_LT(world.angularVelocity(b).y, -0.1f);  // pushing the right side forward turns it left
  const Vec3 right = world.pointVelocity(b, {1, 10, 0});
  const Vec3 left = world.pointVelocity(b, {-1, 10, 0});
  EXPECT_GT(right.z, left.z);
}

// A turn of 90 degrees about y carries the body's own +z onto the world's +x, so all of the push
// must show up in x.
TEST_F(BodyTest, RelativeForceFollowsTheBodyRotation) {
  BodySettings s;
  s.useGravity = false;
  const BodyId b = world.createBody(s, {{0, 10, 0}, Quat::euler(0, 90, 0)});
  world.addCollider(b, {});
  world.addRelativeForce(b, {0, 0, 1}, ForceMode::VelocityChange);
  EXPECT_NEAR(world.velocity(b).x, 1.0f, 1e-4f);
  EXPECT_NEAR(world.velocity(b).z, 0.0f, 1e-4f);
}

// Each step divides the velocity by 1 + drag x dt = 1.04, so ten steps leave 10 / 1.48, about
// 6.76.
TEST_F(BodyTest, DragSlowsByTheStepRule) {
  BodySettings s;
  s.useGravity = false;
  s.drag = 2;
  const BodyId b = world.createBody(s, {{0, 10, 0}, {}});
  world.addCollider(b, {});
  world.setVelocity(b, {10, 0, 0});
  steps(10);
  EXPECT_NEAR(world.velocity(b).x, 10.0f * std::pow(1.0f / (1.0f + 2 * 0.02f), 10.0f), 1e-3f);
}

// Spin follows the same rule with its own drag: a factor of 1 / 1.1 a step leaves about 1.54 of
// the 4 after ten steps.
TEST_F(BodyTest, AngularDragSlowsSpin) {
  BodySettings s;
  s.useGravity = false;
  s.angularDrag = 5;
  const BodyId b = world.createBody(s, {{0, 10, 0}, {}});
  world.addCollider(b, {});
  world.setAngularVelocity(b, {0, 4, 0});
  steps(10);
  EXPECT_NEAR(world.angularVelocity(b).y, 4.0f * std::pow(1.0f / (1.0f + 5 * 0.02f), 10.0f), 1e-2f);
}

// A push given while kinematic is dropped, not saved up: had the 100 upwards survived, the body
// would rise instead of fall once it is dynamic again.
TEST_F(BodyTest, BecomingKinematicZeroesVelocitiesAndIgnoresForcesAndGravity) {
  const BodyId b = box({0, 10, 0});
  world.setVelocity(b, {3, 0, 0});
  world.setAngularVelocity(b, {0, 1, 0});
  world.setKinematic(b, true);
  EXPECT_EQ(world.velocity(b), Vec3{});
  EXPECT_EQ(world.angularVelocity(b), Vec3{});
  world.addForce(b, {0, 100, 0}, ForceMode::VelocityChange);
  steps(10);
  EXPECT_FLOAT_EQ(world.pose(b).position.y, 10.0f);
  world.setKinematic(b, false);
  steps(10);
  EXPECT_LT(world.pose(b).position.y, 10.0f);
}

// The pusher covers 50 x 0.04 = 2 m and stops with its centre at 0. Both are 1 m cubes, so the
// crate's centre must have been pushed to about 1. The target is set anew before each step, and
// the 20 steps before let the crate settle.
TEST_F(BodyTest, KinematicMovePushesADynamicBody) {
  BodySettings k;
  k.kinematic = true;
  const BodyId pusher = world.createBody(k, {{-2, 0.5f, 0}, {}});
  world.addCollider(pusher, {});
  const BodyId crate = box({0, 0.5f, 0});
  steps(20);
  for (int i = 0; i < 50; ++i) {
    world.movePosition(pusher, {-2 + 0.04f * (i + 1), 0.5f, 0});
    world.step();
  }
  EXPECT_NEAR(world.pose(pusher).position.x, 0.0f, 1e-4f);
  EXPECT_GT(world.pose(crate).position.x, 0.9f);
}

// The locks are bits joined with |. The torque acts on all three axes, so the free y axis shows
// that it was applied at all.
TEST_F(BodyTest, FrozenRotationDoesNotTurn) {
  BodySettings s;
  s.useGravity = false;
  s.freezeRotation = kLockX | kLockZ;
  const BodyId b = world.createBody(s, {{0, 10, 0}, {}});
  world.addCollider(b, {});
  world.addTorque(b, {5, 5, 5}, ForceMode::VelocityChange);
  world.step();
  EXPECT_FLOAT_EQ(world.angularVelocity(b).x, 0.0f);
  EXPECT_FLOAT_EQ(world.angularVelocity(b).z, 0.0f);
  EXPECT_GT(world.angularVelocity(b).y, 1.0f);
}

// The new pose can be read before any step, and the kept 1 m/s then adds 0.02 m in the next one.
TEST_F(BodyTest, TeleportKeepsVelocity) {
  BodySettings s;
  s.useGravity = false;
  const BodyId b = world.createBody(s, {{0, 10, 0}, {}});
  world.addCollider(b, {});
  world.setVelocity(b, {1, 0, 0});
  world.teleport(b, {{5, 20, 5}, Quat::euler(0, 45, 0)});
  EXPECT_NEAR(world.pose(b).position.x, 5.0f, 1e-5f);
  EXPECT_NEAR(world.pose(b).rotation.eulerAngles().y, 45.0f, 1e-3f);
  world.step();
  EXPECT_NEAR(world.pose(b).position.x, 5.02f, 1e-4f);
}

// The centre of mass is given in the body's own coordinates. Once it sits at 0.9, a push through
// the body's origin has an arm of 0.9 and spins it. Reset goes back to the centre worked out from
// the colliders.
TEST_F(BodyTest, CentreOfMassMovesWhereForcesTurnTheBodyNotItsPose) {
  BodySettings s;
  s.useGravity = false;
  const BodyId b = world.createBody(s, {{0, 5, 0}, {}});
  ColliderSettings c;
  c.shape = ColliderShape::box({2, 0.5f, 0.5f});
  world.addCollider(b, c);
  EXPECT_EQ(world.centerOfMass(b), Vec3{});
  world.setCenterOfMass(b, {0.9f, 0, 0});
  EXPECT_NEAR(world.pose(b).position.x, 0.0f, 1e-5f);
  EXPECT_NEAR(world.worldCenterOfMass(b).x, 0.9f, 1e-5f);
  world.addForce(b, {0, 0, 1}, ForceMode::Impulse);  // through the centre of mass: no turn
  EXPECT_NEAR(world.angularVelocity(b).y, 0.0f, 1e-5f);
  world.addForceAtPosition(b, {0, 0, 1}, world.pose(b).position, ForceMode::Impulse);  // left of it: turns
  EXPECT_GT(world.angularVelocity(b).y, 0.1f);
  world.resetCenterOfMass(b);
  EXPECT_EQ(world.centerOfMass(b), Vec3{});
  EXPECT_NEAR(world.pose(b).position.x, 0.0f, 1e-5f);
}

TEST_F(BodyTest, CentreOfMassDefaultsToTheCollidersCentre) {
  const BodyId b = world.createBody({}, {{0, 5, 0}, {}});
  ColliderSettings c;
  c.center = {0, 0, 2};
  world.addCollider(b, c);
  EXPECT_NEAR(world.centerOfMass(b).z, 2.0f, 1e-5f);
}

TEST_F(BodyTest, BodyAtRestFallsAsleepAndWakesWhenPushed) {
  const BodyId b = box({0, 0.5f, 0});
  steps(200);
  EXPECT_TRUE(world.sleeping(b));
  world.addForce(b, {0, 0, 0});  // a zero force does not wake it
  EXPECT_TRUE(world.sleeping(b));
  world.addForce(b, {50, 0, 0});
  EXPECT_FALSE(world.sleeping(b));
}

// A sleeping body is not moved by the step, so taking its support away has to wake it, or it would
// hang in the air.
TEST_F(BodyTest, SleepingBodyFallsWhenItsGroundGoes) {
  const BodyId b = box({0, 0.5f, 0});
  steps(200);
  ASSERT_TRUE(world.sleeping(b));
  world.setEnabled(ground, false);
  steps(20);
  EXPECT_LT(world.pose(b).position.y, 0.0f);
}

// Without the wall the centre would be at 2, 4 and 6 after three steps. At 4 and at 6 the body is
// clear of the wall, which spans 4.9 to 5.1, so checking end positions alone would miss it; the
// path between them has to be tested.
TEST_F(BodyTest, FastBodyDoesNotPassThroughAThinWall) {
  ColliderSettings wall;
  wall.shape = ColliderShape::box({0.2f, 4, 4});
  world.addCollider({}, wall, {{5, 2, 0}, {}});
  BodySettings s;
  s.useGravity = false;
  const BodyId b = world.createBody(s, {{0, 2, 0}, {}});
  ColliderSettings c;
  c.shape = ColliderShape::box({0.5f, 0.5f, 0.5f});
  world.addCollider(b, c);
  world.setVelocity(b, {100, 0, 0});  // 2 m a step, four times the body's size
  steps(10);
  EXPECT_LT(world.pose(b).position.x, 5.0f);
}

// One NaN in a velocity would spread to the pose with the next step and stay there, so each of
// these calls must leave the body as it was.
TEST_F(BodyTest, ForcesThatAreNotFiniteAreRefused) {
  const BodyId b = box({0, 0.5f, 0});
  steps(5);
  const float nan = std::nanf("");
  world.addForce(b, {nan, 0, 0}, ForceMode::Impulse);
  world.addTorque(b, {0, INFINITY, 0}, ForceMode::VelocityChange);
  world.addForceAtPosition(b, {0, nan, 0}, {1, 1, 1});
  world.setVelocity(b, {nan, 0, 0});
  steps(5);
  const Vec3 p = world.pose(b).position;
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_NEAR(p.y, 0.5f, 0.02f);
}

// The slot is reused, so the index alone cannot tell the two bodies apart; the old handle has to
// fail on something more. Otherwise the push on `b` would land on `c`, which now lives in the same
// slot.
TEST_F(BodyTest, DestroyedBodyHandleReadsAsGoneEvenAfterReuse) {
  const BodyId b = box({0, 5, 0});
  world.destroyBody(b);
  EXPECT_FALSE(world.exists(b));
  const BodyId c = box({0, 5, 0});
  EXPECT_EQ(c.index, b.index);
  EXPECT_FALSE(world.exists(b));
  EXPECT_TRUE(world.exists(c));
  world.addForce(b, {0, 100, 0}, ForceMode::VelocityChange);  // harmless on a dead handle
  EXPECT_EQ(world.velocity(c), Vec3{});
}

TEST_F(BodyTest, CompoundBodyCollidesWithEachCollider) {
  // A dumbbell: two spheres on one body rests on both.
  const BodyId b = world.createBody({}, {{0, 2, 0}, {}});
  ColliderSettings s;
  s.shape = ColliderShape::sphere(0.5f);
  s.center = {-1, 0, 0};
  world.addCollider(b, s);
  s.center = {1, 0, 0};
  world.addCollider(b, s);
  steps(150);
  EXPECT_NEAR(world.pose(b).position.y, 0.5f, 0.03f);
  const Vec3 e = world.pose(b).rotation.eulerAngles();
  // The angle is read as 0 to 360, so a tiny tilt the other way shows as just under 360.
  EXPECT_TRUE(e.z < 1.0f || e.z > 359.0f);
}

}  // namespace
}  // namespace engine::testing
