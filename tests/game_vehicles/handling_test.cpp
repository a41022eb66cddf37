// The chassis rules of VehicleControl: friction presets, steering, the braking rule,
// drift, spinouts, traction control and the wheel and settings checks at start.
#include <cmath>

#include "engine/core/log.h"
#include "game/vehicles/physics/friction_presets.h"
#include "tests/game_vehicles/car_fixture.h"

namespace game::testing {
namespace {

using engine::FrictionCurve;
using engine::Vec3;

// One friction preset with the two curves it must put on each wheel.
struct PresetCase {
  VehicleControl::Handling preset;
  FrictionCurve forward, sideways;
};

// Every case authors the same two curves on its physics wheels, so the first three presets pass
// only if they overwrite them, and Custom passes only if it leaves them alone. Its expected curves
// are therefore the authored ones.
TEST_F(CarScene, HandlingPresetsSetEveryWheelAndBecomeTheBaselines) {
  const PresetCase cases[] = {
      {VehicleControl::Drift, {0.5f, 1, 0.6f, 1, 2}, {0.5f, 1, 0.7f, 1, 4}},
      {VehicleControl::Grip, {0.1f, 0.8f, 0.8f, 0.5f, 5}, {0.1f, 0.5f, 0.5f, 0.75f, 6}},
      {VehicleControl::BestSetup, {0.2f, 1, 0.8f, 0.5f, 3}, {0.1f, 1, 0.5f, 0.75f, 3}},
      // Custom keeps what is authored on each physics wheel.
      {VehicleControl::Custom, {0.3f, 0.9f, 0.7f, 0.6f, 1.5f}, {0.25f, 0.8f, 0.6f, 0.7f, 2.5f}},
  };
  float x = 0;
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.preset);
    // Raising x by 10 before each car puts them at 10, 20, 30 and 40, so that the earlier cars,
    // which stay in the scene, do not stand in the way.
    engine::Entity& e = makeCar({x += 10, 0.6f, 0}, [&](VehicleControl& car) {
      car.CarHandlingType = c.preset;
      for (auto& w : car.wheels) {
        w.collider->forwardFriction = {0.3f, 0.9f, 0.7f, 0.6f, 1.5f};
        w.collider->sidewaysFriction = {0.25f, 0.8f, 0.6f, 0.7f, 2.5f};
      }
    });
    frames(2);
    const VehicleControl& car = *e.get<VehicleControl>();
    ASSERT_EQ(car.m_wheelDatas.size(), 4u);
    for (const auto& d : car.m_wheelDatas) {
      // Two things must agree: the baseline kept in the wheel data, which braking, drift and
      // spinout later return to, and the curve that is live on the physics wheel. If only the live
      // curve were set, the first restore would undo the preset.
      EXPECT_EQ(d.forwardSlip, c.forward);
      EXPECT_EQ(d.sidewaySlip, c.sideways);
      EXPECT_EQ(d.wheel.collider->forwardFriction, c.forward);
      EXPECT_EQ(d.wheel.collider->sidewaysFriction, c.sideways);
    }
  }
}

// The expected angles fall in a straight line from 25 degrees at rest to 10 at 100 m/s and stay
// there. At 50 the limit is 25 - 15 * 0.5 = 17.5, at 150 it is still 10, and the steering input
// scales it: -0.5 at rest gives -12.5.
TEST_F(CarScene, SteeringNarrowsWithSpeed) {
  VehicleControl& car = settledCar();
  struct Case {
    float speed, steer, angle;
  } cases[] = {{0, 1, 25}, {0, -0.5f, -12.5f}, {50, 1, 17.5f}, {100, 1, 10}, {150, -1, -10}};
  for (const Case& c : cases) {
    body(car).setVelocity({0, 0, c.speed});
    // The command is called directly, with no frame between setting the velocity and reading the
    // angle, so the simulation cannot change the speed the angle is worked out from.
    car.HandleMotor(0, c.steer, false, false, false, false);
    EXPECT_NEAR(wheel(car, 0).steerAngle, c.angle, 1e-3f) << c.speed << " m/s";
    EXPECT_NEAR(wheel(car, 1).steerAngle, c.angle, 1e-3f);
    EXPECT_EQ(wheel(car, 2).steerAngle, 0.0f);  // rear wheels do not steer
  }
}

// Wheels: 0 no foot brake, 1 foot brake, 2 and 3 foot and hand brake.
TEST_F(CarScene, BrakingRuleOverTheFlags) {
  VehicleControl& car = settledCar([](VehicleControl& c) { c.wheels[0].brake = false; });
  // Here kept is a marker rather than a real brake setting: a wheel that still shows 123
  // afterwards was not written by the rule. The others work out as full 2500, idle 125 and hand
  // 3750.
  const float kept = 123, full = 2500, idle = 0.05f * 2500, hand = 1.5f * 2500;
  // Zero and kept mean different things in the torque column: zero says the rule released the
  // wheel, kept says it did not touch it. With both brakes on, wheels 2 and 3 expect 2500 and not
  // 3750, so the foot brake torque wins over the hand brake torque.
  struct Case {
    const char* what;
    bool handBrake;
    float throttle;
    bool reversing, inDrift, inSpinout;
    float torque[4];
    float brakeFlag;
  } cases[] = {
      {"coasting clears the idle brake", false, 0, false, false, false, {0, 0, 0, 0}, 0},
      {"light brake: idle brake holds on the wheel without a foot brake", false, -0.05f, false, false, false,
       {idle, full, full, full}, 1},
      {"full brake", false, -1, false, false, false, {0, full, full, full}, 1},
      {"reversing does not brake", false, -1, true, false, false, {0, 0, 0, 0}, 0},
      {"drifting does not brake", false, -1, false, true, false, {0, 0, 0, 0}, 0},
      {"spinning out gives no idle brake", false, 0.05f, false, false, true, {0, 0, 0, 0}, 0},
      {"hand brake alone", true, 0, false, false, false, {kept, kept, hand, hand}, 0},
      {"hand brake with the foot brake", true, -1, false, false, false, {kept, full, full, full}, 1},
      {"hand brake while reversing", true, -1, true, false, false, {kept, kept, hand, hand}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The marker is laid down again and all the flags are set for each case, so no result can be
    // left over from the case before. Braking is then called on its own, without a frame that
    // could recompute the flags.
    for (auto& w : car.wheels) w.collider->brakeTorque = kept;
    car.throttle = c.throttle;
    car.reversing = c.reversing;
    car.inDrift = c.inDrift;
    car.inSpinout = c.inSpinout;
    car.Braking(c.handBrake);
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(wheel(car, i).brakeTorque, c.torque[i]) << "wheel " << i;
    EXPECT_EQ(car.brake, c.brakeFlag);
    EXPECT_EQ(car.handBraking, c.handBrake);
    // The hand brake takes sideways grip from its own wheels only, so wheel 0 must stay at 3.
    // Stiffness is not checked for a drift or spinout without the hand brake, as those states have
    // friction values of their own.
    if (c.handBrake) {
      EXPECT_FLOAT_EQ(wheel(car, 2).sidewaysFriction.stiffness, 0.05f);  // hand-brake wheels slide
      EXPECT_FLOAT_EQ(wheel(car, 0).sidewaysFriction.stiffness, 3);
    } else if (!c.inDrift && !c.inSpinout) {
      EXPECT_FLOAT_EQ(wheel(car, 2).sidewaysFriction.stiffness, 3);  // the baseline comes back
    }
  }
}

// Both velocities slide at nearly the same ratio, 6/20 = 0.3 and 8/27 = 0.296, so speed is what
// separates the refused drift from the accepted one.
TEST_F(CarScene, DriftBeginsAtSpeedInASlideAndEndsWhenThePedalsAreReleased) {
  VehicleControl& car = settledCar();
  auto& driver = car.entity().add<ScriptedDriver>();
  driver.accel = 0.5f;
  driver.steer = 0.3f;
  // 45 mph sliding: too slow for a drift.
  body(car).setVelocity({6, 0, 20});
  frames(3);
  EXPECT_FALSE(car.inDrift);
  // 60 mph, sliding sideways at a slip of about 0.3.
  body(car).setVelocity({8, 0, 27});
  frames(2);
  // This guards the next check: if the car had slowed below 50 in those two frames, a missing
  // drift would say nothing about the drift rule.
  ASSERT_GE(car.m_currentSpeed, 50);
  EXPECT_TRUE(car.inDrift);
  EXPECT_FLOAT_EQ(body(car).angularDrag, 1.6f);
  // In a drift the rear wheel runs on changed curves: lower stiffness, with the peak grip moved
  // out to a larger slip.
  const FrictionCurve side = wheel(car, 3).sidewaysFriction;
  EXPECT_FLOAT_EQ(side.stiffness, 1.0f);
  EXPECT_FLOAT_EQ(side.extremumSlip, 1.5f);
  EXPECT_FLOAT_EQ(wheel(car, 3).forwardFriction.stiffness, 0.7f);
  EXPECT_FLOAT_EQ(wheel(car, 3).forwardFriction.extremumSlip, 0.8f);
  // Released: the press timers run out after 2 s of wheel-entry time, 0.5 s on four wheels.
  driver.accel = 0;
  driver.steer = 0;
  int steps = 0;
  // The velocity is set again before every step because the tyres would slow the car, and the
  // drift could then end for lack of speed and not because of the pedals. The limit of 100 keeps
  // the loop finite if the drift never ends.
  while (car.inDrift && steps < 100) {
    body(car).setVelocity({8, 0, 27});
    frames(1);
    ++steps;
  }
  EXPECT_FALSE(car.inDrift);
  // At 0.02 s a step and four wheel entries, 2 s of timer is used up in 2 / 0.08 = 25 steps; the
  // bound leaves two steps of slack.
  EXPECT_LE(steps, 27);
  frames(1);
  EXPECT_FLOAT_EQ(wheel(car, 3).sidewaysFriction.stiffness, 3);  // the next command restores the baseline
  EXPECT_LT(body(car).angularDrag, 1.6f);
}

// One drive layout and whether it may spin out. The side stiffness is compared only in cases that
// spin, since the test moves on before that check for the others.
struct SpinoutCase {
  const char* what;
  bool allWheelDrive, tractionControl;
  bool spins;
  float sideStiffness;
};

// Full throttle and full steering from rest must bring on a spinout after a fixed time, unless
// traction control is on. The slip timer advances once per wheel entry, so four wheels run it four
// times as fast as the clock.
TEST_F(CarScene, SpinoutAfterSlipTimeOfWheelEntryTime) {
  const SpinoutCase cases[] = {
      {"rear-wheel drive", false, false, true, 0.04f},
      {"all-wheel drive", true, false, true, 0.6f},
      {"traction control never spins out", false, true, false, 3},
  };
  float x = 0;
  for (const SpinoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Entity& e = makeCar({x += 10, 0.6f, 0}, [&](VehicleControl& car) {
      car.tractionControl = c.tractionControl;
      car.DriftHelper = false;
      if (c.allWheelDrive)
        for (auto& w : car.wheels) w.motor = true;
    });
    // The car starts above the ground and gets 50 steps, one second, to come to rest before the
    // driver takes over; slip from the landing would otherwise blur the step count.
    frames(50);
    VehicleControl& car = *e.get<VehicleControl>();
    auto& driver = e.add<ScriptedDriver>();
    driver.accel = 1;
    driver.steer = 1;
    int firstSpin = -1;
    // Sixty steps give 60 * 0.08 = 4.8 s of timer, almost twice the 2.5 s needed, so a car that
    // has not spun by then can be taken as one that will not. The value -1 stands for no spin
    // seen.
    for (int step = 1; step <= 60 && firstSpin < 0; ++step) {
      frames(1);
      if (car.inSpinout) firstSpin = step;
    }
    ASSERT_LT(car.m_currentSpeed, 35);
    if (!c.spins) {
      EXPECT_EQ(firstSpin, -1);
      continue;
    }
    // 2.5 s of timer at 4 × 0.02 s per step: the 32nd step (0.64 s); the first step only
    // arms the command (the throttle is read in the step after it is given).
    EXPECT_GE(firstSpin, 32);
    EXPECT_LE(firstSpin, 33);
    EXPECT_FLOAT_EQ(wheel(car, 2).sidewaysFriction.stiffness, c.sideStiffness);
    EXPECT_FLOAT_EQ(wheel(car, 3).sidewaysFriction.stiffness, c.sideStiffness);
    // With rear-wheel drive the front wheels must keep their baseline while the rear ones lose
    // grip.
    if (!c.allWheelDrive) {
      EXPECT_FLOAT_EQ(wheel(car, 0).sidewaysFriction.stiffness, 3);
    }
    driver.steer = 0;  // the condition fails (in the step after the command): the baseline comes back
    frames(2);
    EXPECT_FALSE(car.inSpinout);
    EXPECT_FLOAT_EQ(wheel(car, 2).sidewaysFriction.stiffness, 3);
  }
}

TEST_F(CarScene, TractionControlCutsASlippingWheel) {
  VehicleControl& car = settledCar([](VehicleControl& c) { c.tractionControl = true; });
  auto& driver = car.entity().add<ScriptedDriver>();
  driver.accel = 1;
  struct Seen {
    float slip, motor, brake;
  } seen[4]{};
  bool tc = false;
  // The hook samples the flag, slips and torques before the driver's next command can change them,
  // so seen holds what traction control left on the wheels. Each step overwrites it, and after
  // frames() it describes the last step. It captures tc and seen by reference, so frames may run
  // only while both exist.
  driver.beforeCommand = [&] {
    tc = car.tcActive;
    for (size_t i = 0; i < 4; ++i) {
      engine::WheelHit hit;
      wheel(car, i).getGroundHit(hit);
      seen[i] = {hit.sidewaysSlip, wheel(car, i).motorTorque, wheel(car, i).brakeTorque};
    }
  };
  // Rolling straight: no slip, drive.
  frames(10);
  EXPECT_FALSE(tc);
  EXPECT_GT(wheel(car, 2).motorTorque, 0);
  // Sliding sideways: every wheel is over the limit.
  // (the step after the change reads the slips the simulation found in it).
  body(car).setVelocity({6, 0, 3});
  frames(2);
  EXPECT_TRUE(tc);
  for (const Seen& s : seen) {
    EXPECT_GT(s.slip, 0.3f);
    EXPECT_EQ(s.motor, 0);
    // The brake torque grows with the slip: a slip of 0.4 gives 2500 * 0.75 * 0.4 + 1 = 751.
    EXPECT_NEAR(s.brake, 2500 * 0.75f * std::fabs(s.slip) + 1, 1e-2f);
  }
  EXPECT_EQ(wheel(car, 2).motorTorque, 0);  // and the command that follows gives no drive
}

// Entry 0 loses its physics wheel and entry 3 its tyre, which leaves entries 1 and 2. Only one of
// the two driven rear wheels survives, hence one powered wheel.
TEST_F(CarScene, WheelEntriesWithoutPhysicsWheelOrTyreAreLeftOut) {
  // The capture has to exist before the car is made, or the messages from the start checks would
  // be missed.
  engine::LogCapture log;
  engine::Entity& e = makeCar({0, 0.6f, 0}, [](VehicleControl& car) {
    car.wheels[0].collider.reset();  // the first entry: the second stands in for it
    car.wheels[3].tireObj.reset();
  });
  frames(50);
  const VehicleControl& car = *e.get<VehicleControl>();
  EXPECT_TRUE(log.contains("One of the wheel elements is missing a wheel collider. Specifically, the object: PneuDianteiraEsquerda"));
  EXPECT_TRUE(log.contains("One of the wheel elements is missing a wheel object. Specifically, the object: RodaTraseiraDireita"));
  ASSERT_EQ(car.m_wheelDatas.size(), 2u);
  EXPECT_EQ(car.firstWheel(), car.wheels[1].collider.get());
  // Two usable wheels are too few for drive but do not disable the car; the next test covers the
  // case where none is left.
  EXPECT_TRUE(car.enabled());
  EXPECT_EQ(car.poweredWheels, 1);
  EXPECT_FALSE(car.driveUsable);  // fewer than three usable wheels: no drive torque
  EXPECT_TRUE(log.contains("fewer than three usable wheels"));
}

TEST_F(CarScene, ACarWithoutAUsableWheelIsDisabled) {
  struct Case {
    const char* what;
    bool empty;
    const char* line;
  } cases[] = {{"no wheel entries", true, "no wheels found on the car. try entering a number for how many wheels you like. For now, the script will be disabled"},
               {"no usable wheel", false, "has no usable wheel; the car is disabled"}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A capture for each case keeps the line logged by one car from satisfying the check for the
    // next.
    engine::LogCapture log;
    engine::Entity& e = makeCar({x += 10, 0.6f, 0}, [&](VehicleControl& car) {
      // When the list is cleared, the loop below has nothing to visit, so the two cases stay
      // distinct: no entries at all, or four entries without a tyre.
      if (c.empty) car.wheels.clear();
      for (auto& w : car.wheels) w.tireObj.reset();
    });
    frames(2);
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_FALSE(e.get<VehicleControl>()->enabled());
  }
}

// Zero is allowed in both settings, but it must be reported at start and must not let an infinity
// or NaN into the wheels or the body.
TEST_F(CarScene, SettingsThatWouldDivideByZeroAreReportedAndStayFinite) {
  engine::LogCapture log;
  VehicleControl& car = settledCar([](VehicleControl& c) {
    c.speedSteerRate = 0;
    c.handBrakeSlipStrength = 0;
  });
  EXPECT_TRUE(log.contains("speedSteerRate is 0"));
  EXPECT_TRUE(log.contains("handBrakeSlipStrength is 0"));
  auto& driver = car.entity().add<ScriptedDriver>();
  driver.steer = 1;
  driver.ebrake = true;
  frames(20);
  EXPECT_FLOAT_EQ(wheel(car, 0).steerAngle, 10);  // narrowed all the way
  EXPECT_FLOAT_EQ(wheel(car, 2).sidewaysFriction.stiffness, 0.05f);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(wheel(car, static_cast<size_t>(i)).rpm()));
  // A single non-finite force would spread into the body's position, so this one coordinate stands
  // as a check on the whole step.
  EXPECT_TRUE(std::isfinite(car.transform().position().y));
}

TEST_F(CarScene, FlipCarClearsRollKeepsHeadingAndLifts) {
  VehicleControl& car = settledCar();
  car.transform().setEulerAngles({10, 70, 180});
  const Vec3 before = car.transform().position();
  car.FlipCar();
  const Vec3 e = car.transform().eulerAngles();
  EXPECT_NEAR(e.x, 10, 1e-3f);
  EXPECT_NEAR(e.y, 70, 1e-3f);
  // A roll of zero may be read back as just under 360. Adding 1 before the modulo and taking it
  // off afterwards maps 359.9999 to -0.0001, which passes, where a plain comparison with 0 would
  // fail.
  EXPECT_NEAR(std::fmod(e.z + 1, 360.0f) - 1, 0, 1e-3f);
  EXPECT_NEAR(car.transform().position().y, before.y + 2.5f, 1e-4f);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// Each input pattern must turn the car about one axis of its own frame. A sign of 0 means no spin
// is wanted, and roll is expected in the negative direction about z.
TEST_F(CarScene, StuntAssistTurnsTheCarInTheAir) {
  struct Case {
    const char* what;
    bool assist;
    float accel, steer;
    Vec3 axis;     // in the car's frame
    float sign;    // of the spin about it
  } cases[] = {
      {"yaw with the steering alone", true, 0, 1, {0, 1, 0}, 1},
      {"pitch with the throttle alone", true, 1, 0, {1, 0, 0}, 1},
      {"roll with both", true, 1, 1, {0, 0, 1}, -1},
      {"nothing without the assist", false, 0, 1, {0, 1, 0}, 0},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // From a height of 30 the car cannot reach the ground in the few frames used here, so no wheel
    // contact can add to the spin.
    engine::Entity& e = makeCar({x += 10, 30, 0}, [&](VehicleControl& car) { car.stuntAssist = c.assist; });
    frames(1);
    VehicleControl& car = *e.get<VehicleControl>();
    auto& driver = e.add<ScriptedDriver>();
    driver.accel = c.accel;
    driver.steer = c.steer;
    body(car).setVelocity({0, 0, 10});
    // The spin is cleared so that what is measured six frames later was built up by the assist
    // alone.
    body(car).setAngularVelocity({});
    frames(6);
    // The angular velocity is in world space, so it is turned into the car's frame before the part
    // along the tested axis is taken.
    const float spin = engine::dot(car.transform().inverseTransformDirection(body(car).angularVelocity()), c.axis);
    if (c.sign == 0) {
      EXPECT_NEAR(spin, 0, 1e-3f);
    } else {
      EXPECT_GT(spin * c.sign, 0.05f);
    }
    world().destroy(e);
    frames(1);
  }
}

}  // namespace
}  // namespace game::testing
