// A four-wheel test chassis: a 1200 kg box on four physics wheels, stepped at 0.02 s.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

class ChassisTest : public PhysicsTest {
 protected:
  ChassisTest() {
    BodySettings s;
    s.mass = 1200;
    s.drag = 0.05f;
    s.angularDrag = 0.1f;
    car = world.createBody(s, {{0, 1.0f, 0}, {}});
    ColliderSettings c;
    c.shape = ColliderShape::box({1.8f, 0.6f, 4.0f});
    c.center = {0, 0.3f, 0};
    world.addCollider(car, c);
    world.setCenterOfMass(car, {0, 0.1f, 0});
    const Vec3 mounts[4] = {{-0.8f, 0.1f, 1.4f}, {0.8f, 0.1f, 1.4f}, {-0.8f, 0.1f, -1.4f}, {0.8f, 0.1f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      WheelSettings w;
      w.center = mounts[i];
      w.radius = 0.35f;
      w.suspensionDistance = 0.3f;
      w.forwardFriction = {0.2f, 1, 0.8f, 0.5f, 1.5f};
      w.sidewaysFriction = {0.1f, 1, 0.5f, 0.75f, 1.5f};
      wheels[i] = world.addWheel(car, w);
    }
    world.setWheelSubsteps(car, {5, 12, 15});
  }
  void settle() { steps(100); }
  void drive(float motor, float brake, int n, float steer = 0) {
    for (int i = 0; i < n; ++i) {
      for (int w = 0; w < 4; ++w) {
        WheelInput* in = world.wheelInput(wheels[w]);
        in->motorTorque = w >= 2 ? motor : 0;  // rear-wheel drive
        in->brakeTorque = brake;
        in->steerAngle = w < 2 ? steer : 0;
      }
      world.step();
    }
  }
  float forwardSpeed() const { return dot(world.velocity(car), world.pose(car).rotation.forward()); }
  const WheelState& state(int i) const { return *world.wheelState(wheels[i]); }
  BodyId car;
  WheelId wheels[4];
};

TEST_F(ChassisTest, RestsOnItsSuspensionAtTheTargetPosition) {
  settle();
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(state(i).grounded);
    EXPECT_NEAR(state(i).compression, 0.15f, 0.02f);  // target position 0.5 of 0.3 m
    EXPECT_NEAR(state(i).hit.force, 1200 * 9.81f / 4, 150.0f);
    EXPECT_NEAR(state(i).sprungMass, 300.0f, 1.0f);
    EXPECT_EQ(state(i).hit.collider, ground);
    EXPECT_NEAR(state(i).hit.normal.y, 1.0f, 1e-3f);
    // The wheel centre sits a radius above the ground.
    EXPECT_NEAR(state(i).worldPose.position.y, 0.35f, 0.02f);
  }
}

TEST_F(ChassisTest, ParkedCarStaysPutForAMinute) {
  settle();
  const Pose start = world.pose(car);
  Vec3 lowest = start.position, highest = start.position;
  for (int i = 0; i < 3000; ++i) {
    world.step();
    lowest = minv(lowest, world.pose(car).position);
    highest = maxv(highest, world.pose(car).position);
  }
  const Pose end = world.pose(car);
  EXPECT_LT(distance(start.position, end.position), 0.01f);
  EXPECT_LT((highest - lowest).length(), 0.01f);  // no jitter along the way either
  EXPECT_LT(angle(start.rotation, end.rotation), 0.1f);
  EXPECT_TRUE(world.sleeping(car));
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(state(i).rpm, 0.0f, 1.0f);
}

TEST_F(ChassisTest, MotorTorqueAcceleratesAndWheelsRollForward) {
  settle();
  drive(400, 0, 250);  // five seconds
  EXPECT_GT(forwardSpeed(), 8.0f);
  EXPECT_NEAR(world.pose(car).position.x, 0.0f, 0.2f);  // straight
  for (int i = 0; i < 4; ++i) {
    // Rolling: rpm matches ground speed, slips stay small.
    EXPECT_NEAR(state(i).rpm, forwardSpeed() / 0.35f * 60 / (2 * kPi), 15.0f);
    EXPECT_LT(std::fabs(state(i).hit.forwardSlip), 0.1f);
    EXPECT_LT(std::fabs(state(i).hit.sidewaysSlip), 0.02f);
  }
  // Drive slips are positive on the driven wheels.
  EXPECT_GT(state(2).hit.forwardSlip, 0.0f);
}

TEST_F(ChassisTest, NegativeMotorTorqueReverses) {
  settle();
  drive(-300, 0, 150);
  EXPECT_LT(forwardSpeed(), -3.0f);
  EXPECT_LT(state(0).rpm, -50.0f);
}

TEST_F(ChassisTest, BrakesStopTheCarFasterThanCoasting) {
  settle();
  drive(600, 0, 200);
  const float v0 = forwardSpeed();
  ASSERT_GT(v0, 9.0f);
  world.teleport(car, world.pose(car));
  const Vec3 from = world.pose(car).position;

  // Coasting: drag and spin damping slow the car, gently.
  drive(0, 0, 100);
  const float coasted = forwardSpeed();
  EXPECT_LT(coasted, v0 - 0.3f);
  EXPECT_GT(coasted, v0 - 4.0f);

  // Braking: the car stops within a few seconds and stays stopped.
  drive(0, 1500, 300);
  EXPECT_NEAR(forwardSpeed(), 0.0f, 0.05f);
  const Vec3 stopped = world.pose(car).position;
  drive(0, 1500, 100);
  EXPECT_LT(distance(stopped, world.pose(car).position), 0.01f);
  EXPECT_GT(distance(from, stopped), 5.0f);
}

TEST_F(ChassisTest, LockedAndSpinningWheelsReportLargeSlips) {
  settle();
  drive(600, 0, 200);
  ASSERT_GT(forwardSpeed(), 9.0f);
  // Free rolling first.
  drive(0, 0, 5);
  for (int i = 0; i < 4; ++i) EXPECT_LT(std::fabs(state(i).hit.forwardSlip), 0.1f);
  // Locking the front wheels with a huge brake torque while the rear ones roll.
  for (int n = 0; n < 10; ++n) {
    for (int w = 0; w < 4; ++w) world.wheelInput(wheels[w])->brakeTorque = w < 2 ? 50000.0f : 0.0f;
    world.step();
  }
  EXPECT_NEAR(state(0).rpm, 0.0f, 1.0f);
  EXPECT_LT(state(0).hit.forwardSlip, -0.9f);  // locked: the ground runs past the tyre
  EXPECT_LT(std::fabs(state(2).hit.forwardSlip), 0.1f);

  // A spinning wheel: from rest, a torque far above grip.
  world.teleport(car, {{0, 1.0f, 0}, {}});
  world.setVelocity(car, {});
  world.setAngularVelocity(car, {});
  settle();
  drive(5000, 0, 10);
  EXPECT_GT(state(2).hit.forwardSlip, 1.0f);
  EXPECT_GT(state(2).rpm, 300.0f);
  EXPECT_LT(std::fabs(state(0).hit.forwardSlip), 0.1f);
}

TEST_F(ChassisTest, SteeringTurnsTheCarWithSmallSlipsAtModerateSpeed) {
  settle();
  drive(400, 0, 200);
  const float yaw0 = world.pose(car).rotation.eulerAngles().y;
  drive(150, 0, 100, 10);  // two seconds of gentle right turn
  const float turned = deltaAngle(yaw0, world.pose(car).rotation.eulerAngles().y);
  EXPECT_GT(turned, 20.0f);  // right turns grow the yaw
  EXPECT_GT(world.pose(car).position.x, 1.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_LT(std::fabs(state(i).hit.sidewaysSlip), 0.1f) << "wheel " << i;
  }
  // The front wheels' pose shows the steer angle.
  const Vec3 axle = state(0).worldPose.rotation * Vec3::right();  // the axle is untouched by the spin
  EXPECT_NEAR(signedAngle(world.pose(car).rotation.right(), projectOnPlane(axle, Vec3::up()), Vec3::up()), 10.0f, 1.0f);
}

TEST_F(ChassisTest, SlidingSidewaysReportsLargeSignedSideSlip) {
  settle();
  world.setVelocity(car, {6, 0, 0});  // thrown sideways toward the car's right
  world.step();
  world.step();
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(state(i).hit.sidewaysSlip, 0.3f);
    EXPECT_NEAR(state(i).hit.sidewaysDir.x, 1.0f, 1e-2f);
  }
  steps(150);
  EXPECT_LT(world.velocity(car).length(), 0.1f);  // tyres stopped the slide
}

TEST_F(ChassisTest, AirborneWheelsDropToFullExtensionAndSpinFreely) {
  world.teleport(car, {{0, 5, 0}, {}});
  drive(100, 0, 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(state(i).grounded);
    EXPECT_EQ(state(i).hit.force, 0.0f);
    EXPECT_EQ(state(i).hit.forwardSlip, 0.0f);
    EXPECT_FALSE(state(i).hit.collider);
  }
  const Pose car0 = world.pose(car);
  EXPECT_NEAR(state(0).worldPose.position.y, car0.apply({-0.8f, 0.1f, 1.4f}).y - 0.3f, 1e-3f);
  EXPECT_GT(state(2).rpm, 10.0f);          // driven wheel spins up
  EXPECT_NEAR(state(0).rpm, 0.0f, 1e-3f);  // free wheel idles
}

TEST_F(ChassisTest, TorquesThatAreNotFiniteCountAsNone) {
  settle();
  const Vec3 p0 = world.pose(car).position;
  for (int w = 0; w < 4; ++w) {
    WheelInput* in = world.wheelInput(wheels[w]);
    in->motorTorque = std::nanf("");
    in->brakeTorque = INFINITY;
    in->steerAngle = std::nanf("");
  }
  steps(50);
  const Vec3 p = world.pose(car).position;
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_LT(distance(p, p0), 0.01f);
  EXPECT_TRUE(std::isfinite(state(0).rpm));
}

TEST_F(ChassisTest, RemovedWheelHandleReadsAsGone) {
  world.removeWheel(wheels[0]);
  EXPECT_FALSE(world.exists(wheels[0]));
  EXPECT_EQ(world.wheelState(wheels[0]), nullptr);
  EXPECT_EQ(world.wheelInput(wheels[0]), nullptr);
  world.destroyBody(car);
  EXPECT_FALSE(world.exists(wheels[1]));
}

}  // namespace
}  // namespace engine::testing
