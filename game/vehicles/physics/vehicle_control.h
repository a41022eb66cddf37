#pragma once
// The car physics component: chassis, wheels and handling (vehicle_control.cpp,
// vehicle_assists.cpp, vehicle_effects.cpp) and the drivetrain: drive torque, engine
// revolutions, gears, boost and engine sound (vehicle_drivetrain.cpp). It never reads
// input: a driver calls HandleMotor once per physics step.
//
// Speeds compared here are in mph (m_currentSpeed = rigid-body speed in m/s × 2.2369363),
// except the steering rule, which uses m/s.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/math/curve.h"
#include "engine/physics/friction_curve.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"

namespace game {

inline constexpr float kMetresPerSecondToMph = 2.2369363f;

using Effects = std::vector<engine::Ref<engine::ParticleSystem>>;
void playAll(const Effects& effects);
void stopAll(const Effects& effects);

class VehicleControl : public engine::Component {
 public:
  struct CarWheel {
    engine::Ref<engine::WheelCollider> collider;  // the wheel's physics wheel
    engine::Ref<engine::Entity> tireObj;          // the visible tyre following it
    bool motor = false;
    bool brake = false;
    bool steerable = false;
    bool Ebrake = false;
  };
  // Built at start for every usable wheel entry (one with both its physics wheel and
  // its tyre), in the order of `wheels`.
  struct WheelData {
    CarWheel wheel;
    engine::FrictionCurve forwardSlip;  // baselines after the handling preset
    engine::FrictionCurve sidewaySlip;
  };
  enum Handling { Drift = 0, Grip = 1, BestSetup = 2, Custom = 3 };
  enum GearBox { Automatic = 0, Manual = 1 };

  struct Engine {
    float IdleRPM = 1000;
    float IdlePitch = 1;
    float MaxRPM = 8500;
    float MaxPitch = 3;
    float shiftRate = 10;
    float minEngineVolume = 0.65f;
    float maxEngineVolume = 1.1f;
    engine::ClipRef EngineClip;
    engine::ClipRef gearShiftClip;
    engine::ClipRef turboWhistle;  // optional
    float GearShiftClipVolume = 0.2f;
    float turboWhistleVolume = 0.3f;
    std::shared_ptr<engine::Material> brakeMat;  // optional
    std::vector<engine::Ref<engine::Light>> BrakeLights;
    Effects exhaustFlames;
    bool setupWheelParameters = true;
  };
  struct Nitro {
    engine::ClipRef boostClip;  // without it the car has no boost
    float boostClipVolume = 1;
    Effects boostFlames;
  };
  struct CollisionFX {
    bool useCollisionEffects = true;
    std::string collisionParticles;  // template carrying a particle effect (sparks)
    std::vector<engine::ClipRef> crashSounds{engine::ClipRef{}};
    float minCrashVolume = 0.45f;
    float maxCrashVolume = 1;
  };

  // --- authored ---
  int CarHandlingType = BestSetup;
  engine::Vec3 centerOfMass;
  int Transmission = Automatic;
  std::vector<CarWheel> wheels;
  float maxSteer = 25;
  float lowestSteer = 10;
  float speedSteerRate = 100;
  float slipTime = 2.5f;
  float downForce = 5;
  float topSpeed = 150;
  float topReverseSpeed = 50;
  float maxTorque = 2500;
  int Gears = 6;
  float gearShiftDelay = 0.1f;
  float dirtResistance = 0.5f;
  float maxBrakeTorque = 2000;
  float handBrakeSlipStrength = 1;
  bool DriftHelper = true;
  bool tractionControl = false;
  float tractionControlSlipLimit = 0.3f;
  float driftAssistSlipLimit = 0.1f;
  bool stuntAssist = false;
  float yawSpeed = 50;
  float pitchSpeed = 50;
  float rollSpeed = 50;
  float throttle = 0;
  float brake = 0;
  float steerInput = 0;
  bool DisableControls = false;
  Engine EngineOptions;
  CollisionFX CrashEffects;
  Nitro BoostControl;
  std::vector<float> privateGearRatio;     // per gear index, the speed (mph) where it begins
  std::vector<engine::Curve> powerCurves;  // per gear index, speed (mph) -> torque factor

  // --- state ---
  engine::Ref<engine::Rigidbody> rigid;
  std::vector<WheelData> m_wheelDatas;
  int m_currentGear = 0;
  float m_engineRPM = 0;
  float m_currentSpeed = 0;
  engine::Ref<engine::AudioSource> gearSound, engineSound, crashSound, boostSound, turboSound;
  int poweredWheels = 0;
  bool Shifting = false;
  bool reversing = false;
  float boostValue = 0;
  bool boosting = false;
  float boostLeft = 100;
  float revRate = 0;
  float initalDrag = 0;
  float clutchBoost = 0;
  engine::Ref<engine::Entity> sparkObject;  // created at start, destroyed with the car
  bool tcActive = false;
  float timer = 0;
  bool inSpinout = false;
  bool inDrift = false;
  float throttlePressTimer = 0, steerPressTimer = 0;
  bool throttlePressed = false, steerPressed = false;
  float rightDot = 0;
  float newRotValueMotor = 0, newRotValueIdle = 0;
  float speedSteerFactor = 0;
  bool handBraking = false;
  bool emitted = false;
  // False when the gear tables do not fit `Gears` or fewer than three wheels are
  // usable: such a car gets no drive torque (reported at start).
  bool driveUsable = false;

  // --- operations ---
  void HandleMotor(float accel, float steer, bool EBrake, bool ShiftUp, bool ShiftDown, bool Boost);
  void FlipCar();
  void Braking(bool HandBrake);
  void SetWheelSlipProperties(float ForwardFriction, float SidewaysFriction, float extremeFrontSlip,
                              float extremeSideSlip, engine::WheelCollider& targetWheel) const;
  void GearShifting(bool shiftingUp, bool shiftingDown);
  engine::Routine ShiftToAppropriateGear(int gear);
  void Boosting(bool boostButton);
  void HandleAudio();
  engine::Ref<engine::AudioSource> SetupSound(const std::string& name, float dist, bool loop, bool playOnAwake,
                                              float doppler);
  // The number of forward gears the tables allow: the smallest of Gears and both tables.
  int usableGears() const;
  // The wheel that stands in where "the first wheel" is read (null before start).
  engine::WheelCollider* firstWheel() const;

  void start() override;
  void physicsStep() override;
  void lateUpdate() override;
  void onDestroy() override;
  void onCollisionEnter(const engine::Collision& c) override;
  void onCollisionStay(const engine::Collision& c) override;
  void onCollisionExit(const engine::Collision& c) override;

 private:
  void setupWheels();
  // Drops wheel entries whose physics wheel or tyre is gone; false when none is left.
  bool pruneWheels();
  void checkSettings();
  void setupEffects();
  // Per-step rules, in the order physicsStep runs them.
  void applyDownforce();
  void updateTyres();
  void updateBrakeLights();
  void updateSpinouts();
  void updateTractionControl();
  void updateDriftAssist();
  void updateGroundAndRevs();
  // Per-wheel parts of HandleMotor.
  void driveTorque(const WheelData& d, float accel);
  void reverseTorque(const WheelData& d) const;
  void stuntAssistTorque(const WheelData& d, float accel, float steer);
  void updateEngineRevs(const WheelData& d);
  void restoreBaseline(const WheelData& d) const;
  void zeroTorques() const;
  engine::Routine spark();
  void playSpark();
  void stopSpark();
  float speedMetres() const;
  float dtStep() const;
};

}  // namespace game
