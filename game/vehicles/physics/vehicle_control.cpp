// VehicleControl: start-up, the order of work in each physics step, the driver command,
// steering, braking and flipping.
#include "game/vehicles/physics/vehicle_control.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/vehicles/physics/friction_presets.h"

namespace game {

using engine::clamp;
using engine::clamp01;
using engine::Vec3;

float VehicleControl::speedMetres() const {
  const engine::Rigidbody* rb = rigid.get();
  return rb ? rb->velocity().length() : 0.0f;
}

float VehicleControl::dtStep() const { return time().dt(); }

engine::WheelCollider* VehicleControl::firstWheel() const {
  return m_wheelDatas.empty() ? nullptr : m_wheelDatas.front().wheel.collider.get();
}

// With Gears 6, five ratios and six curves the result is 5; a negative Gears gives 0.
int VehicleControl::usableGears() const {
  const int tables = static_cast<int>(std::min(privateGearRatio.size(), powerCurves.size()));
  return std::max(0, std::min(Gears, tables));
}

void playAll(const Effects& effects) {
  for (const auto& f : effects)
    if (engine::ParticleSystem* p = f.get()) p->play();
}

void stopAll(const Effects& effects) {
  for (const auto& f : effects)
    if (engine::ParticleSystem* p = f.get()) p->stop();
}

// Reads every physics wheel without a null check, so callers run pruneWheels first.
void VehicleControl::zeroTorques() const {
  for (const WheelData& d : m_wheelDatas) {
    d.wheel.collider->motorTorque = 0;
    d.wheel.collider->brakeTorque = 0;
  }
}

// Prepares the car in dependent steps. A car without wheels, rigid body or usable wheel entry
// disables itself and returns before any sound or effect is set up. setupWheels must come before
// checkSettings and the count of powered wheels, because both read m_wheelDatas.
void VehicleControl::start() {
  stopAll(EngineOptions.exhaustFlames);
  stopAll(BoostControl.boostFlames);
  boostLeft = 100;
  revRate = maxTorque / 1000.0f;
  if (wheels.empty()) {
    engine::log("no wheels found on the car. try entering a number for how many wheels you like. For now, the script will be disabled");
    setEnabled(false);
    return;
  }
  rigid = engine::refTo(entity().get<engine::Rigidbody>());
  if (!rigid) {
    engine::log("VehicleControl: \"" + entity().name + "\" has no rigid body; the car is disabled");
    setEnabled(false);
    return;
  }
  setupWheels();
  if (m_wheelDatas.empty()) {
    engine::log("VehicleControl: \"" + entity().name + "\" has no usable wheel; the car is disabled");
    setEnabled(false);
    return;
  }
  checkSettings();
  crashSound = SetupSound("crashSound", 5, false, false, 0.1f);
  engineSound = SetupSound("engineSound", 5, true, true, 0.1f);
  if (engineSound) {
    engineSound->clip = EngineOptions.EngineClip;
    engineSound->play();
  }
  if (EngineOptions.turboWhistle) {
    turboSound = SetupSound("turboSource", 5, true, true, 0.1f);
    turboSound->clip = EngineOptions.turboWhistle;
    turboSound->play();
  }
  gearSound = SetupSound("gearshiftSound", 5, false, false, 0.1f);
  gearSound->clip = EngineOptions.gearShiftClip;
  setupEffects();
  // updateSpinouts compares this count with the number of wheels to pick the side grip of a
  // spinout.
  poweredWheels = 0;
  for (const WheelData& d : m_wheelDatas)
    if (d.wheel.motor) ++poweredWheels;
  if (BoostControl.boostClip) {
    boostSound = SetupSound("BoostAudio", 6, true, false, 0.0f);
    boostSound->clip = BoostControl.boostClip;
  }
  // The drag is saved before the first physics step, since updateGroundAndRevs rewrites the body's
  // drag for each wheel and needs the original to return to.
  initalDrag = rigid->drag;
  rigid->angularDrag = 0.1f;
}

// Values that would divide by zero, and gear tables that do not fit, are reported once.
void VehicleControl::checkSettings() {
  const std::string car = "VehicleControl: \"" + entity().name + "\": ";
  if (speedSteerRate == 0) {
    engine::log(car + "speedSteerRate is 0; steering stays at lowestSteer");
  }
  if (handBrakeSlipStrength == 0) {
    engine::log(car + "handBrakeSlipStrength is 0; the hand brake uses a strength of 1");
  }
  // Starts out true and is only cleared below, so either failed check is enough. Tables longer
  // than Gears pass.
  driveUsable = true;
  if (Gears < 1 || static_cast<int>(privateGearRatio.size()) < Gears || static_cast<int>(powerCurves.size()) < Gears) {
    engine::log(car + "the gear tables do not fit " + std::to_string(Gears) + " gears (" +
                std::to_string(privateGearRatio.size()) + " gear ratios, " + std::to_string(powerCurves.size()) +
                " power curves); the car gets no drive torque");
    driveUsable = false;
  }
  if (m_wheelDatas.size() < 3) {
    engine::log(car + "fewer than three usable wheels; the car gets no drive torque");
    driveUsable = false;
  }
}

// Applies the handling preset first and then records each wheel's friction as its baseline. In the
// reverse order, restoreBaseline would bring back the friction from before the preset. Custom
// handling keeps the friction already on the wheels.
void VehicleControl::setupWheels() {
  m_wheelDatas.clear();
  if (CarHandlingType != Custom) {
    const FrictionPreset p = frictionPreset(static_cast<Handling>(CarHandlingType));
    for (const CarWheel& w : wheels)
      if (engine::WheelCollider* wc = w.collider.get()) {
        wc->forwardFriction = p.forward;
        wc->sidewaysFriction = p.sideways;
      }
  }
  for (size_t i = 0; i < wheels.size(); ++i) {
    const CarWheel& w = wheels[i];
    engine::WheelCollider* wc = w.collider.get();
    engine::Entity* tire = w.tireObj.get();
    const std::string fallback = entity().name + " wheel " + std::to_string(i);
    if (!wc)
      engine::log("One of the wheel elements is missing a wheel collider. Specifically, the object: " +
                  (tire ? tire->name : fallback));
    if (!tire)
      engine::log("One of the wheel elements is missing a wheel object. Specifically, the object: " +
                  (wc ? wc->entity().name : fallback));
    if (!wc || !tire) continue;  // left out of every per-wheel rule
    m_wheelDatas.push_back({w, wc->forwardFriction, wc->sidewaysFriction});
  }
  if (EngineOptions.setupWheelParameters)
    if (engine::WheelCollider* first = firstWheel()) first->configureVehicleSubsteps(5, 12, 15);
}

// The per-wheel rules dereference the physics wheel unchecked, so this runs at the start of
// physicsStep, HandleMotor and Braking. Dropped entries do not come back until setupWheels
// rebuilds the list, and poweredWheels is not recounted here.
bool VehicleControl::pruneWheels() {
  const size_t before = m_wheelDatas.size();
  std::erase_if(m_wheelDatas, [](const WheelData& d) { return !d.wheel.collider || !d.wheel.tireObj; });
  if (m_wheelDatas.size() != before)
    engine::log("VehicleControl: \"" + entity().name + "\" lost " + std::to_string(before - m_wheelDatas.size()) +
                " wheel(s); they are left out from now on");
  return !m_wheelDatas.empty();
}

void VehicleControl::lateUpdate() {
  engine::Rigidbody* rb = rigid.get();
  if (!rb) return;
  // The squared distance of 1e-10 stands for 0.00001 units, so the centre of mass is written only
  // when it has really moved.
  if ((rb->centerOfMass() - centerOfMass).sqrLength() >= 1e-10f) rb->setCenterOfMass(centerOfMass);
}

// Runs the per-step rules in a fixed order. Spinouts go before the drift assist, so a spinout
// begun in this step already blocks a drift, while updateSpinouts still sees the drift flag of the
// step before. The speed is refreshed after the assists, which therefore compare the previous
// value.
void VehicleControl::physicsStep() {
  if (!rigid || !pruneWheels()) return;
  applyDownforce();
  updateTyres();
  HandleAudio();
  updateBrakeLights();
  updateSpinouts();
  updateTractionControl();
  updateDriftAssist();
  updateGroundAndRevs();
  m_currentSpeed = speedMetres() * kMetresPerSecondToMph;
  const engine::WheelCollider* first = firstWheel();
  // A car at rest without throttle also counts as reversing. That lets a negative throttle back it
  // up, where Braking would otherwise treat the same input as the foot brake.
  reversing = throttle <= 0 && (first ? first->rpm() : 0.0f) < 20;
}

// Step 8: the dirt rule for every wheel (the last one decides the drag), and the
// engine revolutions from every powered wheel.
void VehicleControl::updateGroundAndRevs() {
  engine::Rigidbody& rb = *rigid.get();
  for (const WheelData& d : m_wheelDatas) {
    engine::WheelHit hit;
    const bool grounded = d.wheel.collider->getGroundHit(hit);
    const bool dirt = grounded && hit.entity && hit.entity->tag == "Dirt";
    // A dirtResistance of 0.5 adds 0.5 to the drag and a value of 1 adds nothing, so higher values
    // slow the car less.
    rb.drag = dirt ? initalDrag + (1 - dirtResistance) : initalDrag;
    if (d.wheel.motor) updateEngineRevs(d);
  }
}

// Stores the driver's command, sets torque and steering wheel by wheel, then runs gears, brakes
// and boost. With DisableControls set it clears the torques and returns early, so throttle,
// steerInput and the steering angles keep their last values.
void VehicleControl::HandleMotor(float accel, float steer, bool EBrake, bool ShiftUp, bool ShiftDown, bool Boost) {
  if (!rigid || !pruneWheels()) return;
  if (DisableControls) {
    zeroTorques();
    return;
  }
  throttle = Shifting ? clamp(accel, -1.0f, 1.0f) : accel;
  steerInput = clamp(steer, -1.0f, 1.0f);
  const float rate = speedSteerRate == 0 ? 0.0f : speedSteerRate;
  for (const WheelData& d : m_wheelDatas) {
    engine::WheelCollider& w = *d.wheel.collider.get();
    if (d.wheel.motor) driveTorque(d, accel);
    else w.motorTorque = 0;
    if (reversing) reverseTorque(d);
    if (d.wheel.steerable) {
      // A rate of 0 is reported at start and counts as fully narrowed.
      speedSteerFactor = rate == 0 ? 1.0f : speedMetres() / rate;
      // At 50 m/s with the default settings the factor is 0.5, so full lock is 25 + 0.5 * (10 -
      // 25) = 17.5 degrees.
      w.steerAngle = (maxSteer + clamp01(speedSteerFactor) * (lowestSteer - maxSteer)) * steer;
    }
    stuntAssistTorque(d, accel, steer);
  }
  GearShifting(ShiftUp, ShiftDown);
  // Braking follows the wheel loop because it may set the motor torque of a coasting car to zero,
  // and that has to come last.
  Braking(EBrake);
  Boosting(Boost);
}

// Steering alone yaws the car, throttle alone pitches it and both together roll it. HandleMotor
// calls this for each wheel, so the torque adds up once per airborne wheel: four wheels off the
// ground turn the car twice as hard as two. At 5 mph or less there is no help.
void VehicleControl::stuntAssistTorque(const WheelData& d, float accel, float steer) {
  if (!stuntAssist || d.wheel.collider->isGrounded() || m_currentSpeed <= 5) return;
  engine::Rigidbody& rb = *rigid.get();
  const float m = rb.mass * dtStep();
  const engine::Transform& t = transform();
  if (std::fabs(accel) < 0.01f) rb.addTorque(t.up() * (yawSpeed * m * steer));
  if (std::fabs(steer) < 0.01f) rb.addTorque(t.right() * (pitchSpeed * m * accel));
  if (std::fabs(steer) > 0.01f && std::fabs(accel) > 0.01f) rb.addTorque(t.forward() * (rollSpeed * m * -steer));
}

// Starts from the wheel's current curves, so the curve values not passed in stay as they are.
void VehicleControl::SetWheelSlipProperties(float ForwardFriction, float SidewaysFriction, float extremeFrontSlip,
                                            float extremeSideSlip, engine::WheelCollider& targetWheel) const {
  engine::FrictionCurve fwd = targetWheel.forwardFriction;
  fwd.stiffness = ForwardFriction;
  fwd.extremumSlip = extremeFrontSlip;
  engine::FrictionCurve side = targetWheel.sidewaysFriction;
  side.stiffness = SidewaysFriction;
  side.extremumSlip = extremeSideSlip;
  targetWheel.forwardFriction = fwd;
  targetWheel.sidewaysFriction = side;
}

void VehicleControl::restoreBaseline(const WheelData& d) const {
  SetWheelSlipProperties(d.forwardSlip.stiffness, d.sidewaySlip.stiffness, d.forwardSlip.extremumSlip,
                         d.sidewaySlip.extremumSlip, *d.wheel.collider.get());
}

// Sets the brake torque of each wheel from the hand brake and the stored throttle. It relies on
// the reversing flag from physicsStep and on the spinout and drift flags, which keep the baseline
// friction and the foot brake from interfering with a slide.
void VehicleControl::Braking(bool HandBrake) {
  if (!pruneWheels()) return;
  if (DisableControls) {
    zeroTorques();
    return;
  }
  brake = clamp01(brake);
  // A strength of 0 is reported at start and counts as 1.
  const float handBrakeStrength = handBrakeSlipStrength == 0 ? 1.0f : handBrakeSlipStrength;
  for (const WheelData& d : m_wheelDatas) {
    engine::WheelCollider& w = *d.wheel.collider.get();
    if (HandBrake) {
      handBraking = true;
      if (d.wheel.Ebrake) {
        w.brakeTorque = 1.5f * maxBrakeTorque;
        // A strength of 2 halves the side stiffness from 0.05 to 0.025, so a higher strength makes
        // the wheel slide more easily.
        SetWheelSlipProperties(w.forwardFriction.stiffness, 0.05f / handBrakeStrength, d.forwardSlip.extremumSlip,
                               d.sidewaySlip.extremumSlip, w);
      }
    } else {
      handBraking = false;
      w.brakeTorque = 0;
      // Undoes the weak side grip left by the hand brake, unless a spinout or drift is holding
      // slip values of its own.
      if (!inSpinout && !inDrift) restoreBaseline(d);
      if (std::fabs(throttle) < 0.1f && !inDrift && !inSpinout) {
        w.brakeTorque = 0.05f * maxBrakeTorque;
        if (d.wheel.motor) w.motorTorque = 0;
      } else {
        w.brakeTorque = 0;
      }
    }
    // Negative throttle brakes while the car still rolls forward; once the first wheel falls below
    // 20 rpm and reversing is set, the same input stops braking.
    if (throttle < 0 && !reversing && !inDrift && !inSpinout) {
      if (d.wheel.brake) {
        brake = 1;
        w.brakeTorque = maxBrakeTorque;
      }
    } else {
      brake = 0;
      if (!HandBrake) w.brakeTorque = 0;
    }
  }
}

// Removes the roll but keeps pitch and heading, and lifts the car 2.5 units so that it has room to
// turn over. Its velocity is not changed here.
void VehicleControl::FlipCar() {
  engine::Transform& t = transform();
  const Vec3 e = t.eulerAngles();
  const engine::Quat upright = engine::Quat::euler(e.x, e.y, 0);
  const Vec3 p = t.position() + Vec3{0, 2.5f, 0};
  t.setPositionAndRotation(p, upright);
}

}  // namespace game
