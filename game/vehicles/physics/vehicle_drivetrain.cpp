// VehicleControl's drivetrain: drive and reverse torque, engine revolutions and the
// clutch boost, the automatic and manual gearbox, boost, and the car's sounds.
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/vehicles/physics/vehicle_control.h"

namespace game {

using engine::clamp;
using engine::clamp01;
using engine::lerp;
using engine::smoothToward;

// Sets the motor torque of one driven wheel. An overspeeding or reversing wheel loses torque and
// is braked; a car over its top speed, on the handbrake or held by traction control only loses
// torque, and its brake torque stays as it was.
void VehicleControl::driveTorque(const WheelData& d, float accel) {
  engine::WheelCollider& w = *d.wheel.collider.get();
  engine::WheelHit hit;
  w.getGroundHit(hit);
  const float rpm = w.rpm();
  // Above 4000 rpm the wheel is cut outright; between 2000 and 4000 only when its forward slip is
  // 0.3 or more in either direction.
  if (rpm > 4000 || (rpm > 2000 && std::fabs(hit.forwardSlip) >= 0.3f) || reversing) {
    w.motorTorque = 0;
    w.brakeTorque = 200;
    return;
  }
  // The range test must come before the cast to size_t below, because a negative gear would turn
  // into a huge index into powerCurves.
  const bool gearKnown = m_currentGear >= 0 && m_currentGear < usableGears();
  if (m_currentSpeed > topSpeed || handBraking || (tractionControl && tcActive) || !driveUsable || !gearKnown) {
    w.motorTorque = 0;
    return;
  }
  const float factor = powerCurves[static_cast<size_t>(m_currentGear)].evaluate(m_currentSpeed);
  // Only the pedal is clamped, so boosts add on top of it: full throttle with boostValue at 0.8
  // and no clutch boost gives 1.8 times maxTorque before the gear's curve. A negative accel counts
  // as 0 and never pulls the car backwards here.
  w.motorTorque = maxTorque * (clamp01(accel) + boostValue + clutchBoost) * factor;
  if (d.wheel.brake) w.brakeTorque = 0;
}

// The sign of throttle carries the direction: at -1 the wheel gets -0.4 times maxTorque. Wheel rpm
// is compared by size because it is negative when rolling back.
void VehicleControl::reverseTorque(const WheelData& d) const {
  engine::WheelCollider& w = *d.wheel.collider.get();
  if (m_currentSpeed < topReverseSpeed && std::fabs(w.rpm()) < 3000) w.motorTorque = throttle * maxTorque * 0.4f;
  else w.motorTorque = 0;
}

// Derives engine revolutions from one wheel, or from the pedal while the handbrake is on. Holding
// the handbrake with throttle also builds clutchBoost up towards revRate; driveTorque gives no
// torque in that state, so the stored boost is felt on release and then fades to 0.
void VehicleControl::updateEngineRevs(const WheelData& d) {
  const float dt = dtStep();
  const Engine& e = EngineOptions;
  clutchBoost = clamp(clutchBoost, 0.0f, revRate);
  if (handBraking) {
    const float t = std::fabs(throttle);
    m_engineRPM = smoothToward(m_engineRPM, lerp(e.IdleRPM, e.MaxRPM, t), revRate, dt);
    clutchBoost = smoothToward(clutchBoost, lerp(0.0f, revRate, t), revRate, dt);
  } else {
    const float wheel = std::fabs(2 * d.wheel.collider->rpm() / 1.5f);
    // A wheel at 300 rpm counts as 400 here. That is scaled by shiftRate, raised by IdleRPM and
    // divided by the gear number counted from 1, so the same speed gives lower revs in a higher
    // gear, but never below idle.
    m_engineRPM = clamp((wheel * e.shiftRate + e.IdleRPM) / static_cast<float>(m_currentGear + 1), e.IdleRPM, e.MaxRPM);
    clutchBoost = smoothToward(clutchBoost, 0.0f, 10, dt);
  }
}

// In automatic mode both shift arguments are ignored and the gear follows speed and revs; in the
// other mode only the arguments count. Gears run from 0 to usableGears() - 1.
void VehicleControl::GearShifting(bool shiftingUp, bool shiftingDown) {
  const int gears = usableGears();
  if (Transmission == Automatic) {
    const engine::WheelCollider* third = m_wheelDatas.size() >= 3 ? m_wheelDatas[2].wheel.collider.get() : nullptr;
    // An upshift goes one gear at a time, once the speed reaches the next gear's ratio. The third
    // wheel must exist and not roll backwards, so a car sliding back does not climb through the
    // gears.
    if (m_currentGear < gears - 1 && !Shifting && third &&
        m_currentSpeed >= privateGearRatio[static_cast<size_t>(m_currentGear + 1)] && third->rpm() >= 0) {
      startRoutine(ShiftToAppropriateGear(m_currentGear + 1));
      if (EngineOptions.GearShiftClipVolume > 0 && EngineOptions.gearShiftClip)
        if (engine::AudioSource* g = gearSound.get()) g->play();
    }
    if (m_currentGear >= 1 && ((m_engineRPM < EngineOptions.IdleRPM + 1500 && !Shifting) || handBraking)) {
      for (int i = 0; i < gears; ++i)
        if (m_currentSpeed > privateGearRatio[static_cast<size_t>(i)]) startRoutine(ShiftToAppropriateGear(i));
    }
    return;
  }
  if (m_currentGear < gears - 1 && !Shifting && shiftingUp) startRoutine(ShiftToAppropriateGear(m_currentGear + 1));
  if (m_currentGear > 0 && shiftingDown) startRoutine(ShiftToAppropriateGear(m_currentGear - 1));
}

// The old gear stays in force during gearShiftDelay while Shifting is true, which also weakens the
// keyboard throttle and fades the turbo whistle. The exhaust flames last until 0.1 s after the new
// gear is in, and emitted keeps an overlapping shift from starting them again.
engine::Routine VehicleControl::ShiftToAppropriateGear(int gear) {
  Shifting = true;
  if (!boosting && throttle > 0 && !emitted) {
    playAll(EngineOptions.exhaustFlames);
    emitted = true;
  }
  co_await engine::waitSeconds(gearShiftDelay);
  Shifting = false;
  m_currentGear = gear;
  co_await engine::waitSeconds(0.1);
  stopAll(EngineOptions.exhaustFlames);
  emitted = false;
}

// Without a boost clip there is no boost at all, torque included. This method only spends
// boostLeft and keeps it within 0 to 100; it does not refill it.
void VehicleControl::Boosting(bool boostButton) {
  if (!BoostControl.boostClip) return;
  const float dt = dtStep();
  engine::AudioSource* snd = boostSound.get();
  if (boostButton && boostLeft > 0 && speedMetres() > 5) {
    boosting = true;
    boostValue = 0.8f;
    // Boost costs 20 units per second, so a full 100 lasts 5 s of holding the button.
    boostLeft -= 20 * dt;
    playAll(BoostControl.boostFlames);
    if (snd && !snd->isPlaying()) {
      snd->loop = true;
      snd->volume = BoostControl.boostClipVolume;
      snd->play();
    }
  } else {
    boosting = false;
    boostValue = 0;
    if (boostLeft < 100) stopAll(BoostControl.boostFlames);
    if (snd && snd->isPlaying()) {
      snd->volume = smoothToward(snd->volume, 0.0f, 1, dt);
      snd->stop();
      snd->loop = false;
    }
  }
  if (boostLeft < 0) boostLeft = 0;
  if (boostLeft > 100) {
    boostLeft = 100;
    return;
  }
  if (!boosting && snd && snd->isPlaying()) {
    snd->volume -= 5 * dt;
    snd->loop = false;
  }
}

void VehicleControl::HandleAudio() {
  const float dt = dtStep();
  const Engine& e = EngineOptions;
  // Places the revs on a 0 to 1 scale that does not quite reach 1: with IdleRPM 1000 and MaxRPM
  // 7000, 4000 rpm gives about 0.42 and 7000 rpm about 0.79.
  const float r = clamp01((m_engineRPM - e.IdleRPM / 1.5f) / (e.IdleRPM + e.MaxRPM));
  if (engine::AudioSource* s = engineSound.get()) {
    // Throttle is negative in reverse, so its size is used there. When braking forwards it stays
    // negative and the clamp holds the engine at minEngineVolume.
    const float t = reversing ? std::fabs(throttle) : throttle;
    s->volume = smoothToward(s->volume, clamp(t, e.minEngineVolume, e.maxEngineVolume), 5, dt);
    s->pitch = smoothToward(s->pitch, lerp(e.IdlePitch, e.MaxPitch, r), revRate, dt);
  }
  engine::AudioSource* turbo = turboSound.get();
  if (!e.turboWhistle || !turbo) return;
  if (Shifting || m_currentGear < 0) {
    turbo->volume = smoothToward(turbo->volume, 0.0f, 10, dt);
    return;
  }
  turbo->volume = smoothToward(turbo->volume, std::min(std::fabs(throttle), e.turboWhistleVolume), 3, dt);
  turbo->pitch = smoothToward(turbo->pitch, 2 + 2 * r, 3, dt);
}

// Gives each sound an entity of its own, placed at the car's position. Clip and volume are not set
// here, and a second call for the same sound would create a second source.
engine::Ref<engine::AudioSource> VehicleControl::SetupSound(const std::string& name, float dist, bool loop,
                                                            bool playOnAwake, float doppler) {
  engine::Entity& e = world().create(name, &entity());
  e.transform().setPositionAndRotation(transform().position(), transform().rotation());
  auto& s = e.add<engine::AudioSource>();
  s.playOnStart = playOnAwake;
  s.minDistance = dist;
  s.loop = loop;
  s.spatialBlend = 1;
  s.dopplerLevel = doppler;
  return engine::refTo(&s);
}

}  // namespace game
