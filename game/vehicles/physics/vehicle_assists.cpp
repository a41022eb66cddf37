// VehicleControl's assists: downforce, spinouts, traction control and the drift assist.
// Timers advance once per wheel entry and the last wheel decides the flags: the
// timings of spinouts (2.5 s of wheel-entry time, 0.625 s on four wheels) and of the
// drift assist's release timers depend on it.
#include <cmath>

#include "engine/core/entity.h"
#include "game/vehicles/physics/vehicle_control.h"

namespace game {

using engine::clamp01;

// Below the bodies' sleeping speed the force is left out: a few newtons change nothing
// but would keep a parked car from ever falling asleep.
void VehicleControl::applyDownforce() {
  engine::Rigidbody& rb = *rigid.get();
  const float speed = speedMetres();
  if (speed < 0.05f) return;
  const engine::Vec3 force = -transform().up() * (speed * downForce * 10);
  for (const WheelData& d : m_wheelDatas)
    if (d.wheel.collider->isGrounded()) rb.addForce(force);
}

void VehicleControl::updateSpinouts() {
  if (tractionControl || handBraking) return;
  const float dt = dtStep();
  const int wheelCount = static_cast<int>(m_wheelDatas.size());
  for (const WheelData& d : m_wheelDatas) {
    const bool condition = std::fabs(steerInput) > 0.5f && throttle > 0.8f && m_currentSpeed < 35;
    if (condition && !inDrift) {
      timer += dt;
    } else if (condition) {
      timer = 0;
      inSpinout = false;
    } else {
      if (!inDrift) restoreBaseline(d);
      timer = 0;
      inSpinout = false;
    }
    if (d.wheel.motor && timer >= slipTime) {
      const float side = poweredWheels < wheelCount ? 0.02f * poweredWheels : 0.6f;
      SetWheelSlipProperties(d.forwardSlip.stiffness, side, d.forwardSlip.extremumSlip, d.sidewaySlip.extremumSlip,
                             *d.wheel.collider.get());
      inSpinout = true;
    }
  }
}

void VehicleControl::updateTractionControl() {
  if (!tractionControl) return;
  for (const WheelData& d : m_wheelDatas) {
    engine::WheelHit hit;  // all zero while airborne
    d.wheel.collider->getGroundHit(hit);
    if (hit.sidewaysSlip > tractionControlSlipLimit || hit.forwardSlip > tractionControlSlipLimit) {
      tcActive = true;
      d.wheel.collider->motorTorque = 0;
      d.wheel.collider->brakeTorque = maxBrakeTorque * 0.75f * std::fabs(hit.sidewaysSlip) + 1;
    } else {
      tcActive = false;
    }
  }
}

void VehicleControl::updateDriftAssist() {
  if (!DriftHelper) return;
  engine::Rigidbody& rb = *rigid.get();
  const float dt = dtStep();
  rightDot = engine::dot(transform().right(), rb.velocity().normalized());
  for (const WheelData& d : m_wheelDatas) {
    engine::WheelCollider& w = *d.wheel.collider.get();
    engine::WheelHit hit;
    w.getGroundHit(hit);
    const float s = hit.sidewaysSlip;
    if (handBraking) {
      throttlePressed = steerPressed = false;
      throttlePressTimer = steerPressTimer = 0;
    } else {
      if (steerInput != 0) {
        steerPressed = true;
        steerPressTimer = 0;
      } else if ((steerPressTimer += dt) >= 2) {
        steerPressed = false;
        steerPressTimer = 0;
      }
      if (throttle > 0) {
        throttlePressed = true;
        throttlePressTimer = 0;
      } else if ((throttlePressTimer += dt) >= 2) {
        throttlePressed = false;
        throttlePressTimer = 0;
      }
    }
    inDrift = m_currentSpeed >= 50 && std::fabs(s) > driftAssistSlipLimit && !handBraking && !inSpinout &&
              throttlePressed && steerPressed;
    if (inDrift) {
      rb.angularDrag = 1.6f;
      SetWheelSlipProperties(0.7f, 1.0f, 0.8f, 1.5f, w);
    } else {
      rb.angularDrag = engine::smoothToward(rb.angularDrag, 0.1f, 1.0f / 3.0f, dt);
      if (!handBraking && !inSpinout) {
        const float k = clamp01(dt * 0.25f);
        auto ease = [k](float from, float to) { return from + (to - from) * k; };
        SetWheelSlipProperties(ease(w.forwardFriction.stiffness, d.forwardSlip.stiffness),
                               ease(w.sidewaysFriction.stiffness, d.sidewaySlip.stiffness),
                               ease(w.forwardFriction.extremumSlip, d.forwardSlip.extremumSlip),
                               ease(w.sidewaysFriction.extremumSlip, d.sidewaySlip.extremumSlip), w);
      }
    }
  }
}

}  // namespace game
