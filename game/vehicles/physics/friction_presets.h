#pragma once
// The tyre friction of the car handling presets: one forward and one sideways curve
// (extremum slip, extremum value, asymptote slip, asymptote value, stiffness).
#include "engine/physics/friction_curve.h"
#include "game/vehicles/physics/vehicle_control.h"

namespace game {

struct FrictionPreset {
  engine::FrictionCurve forward;
  engine::FrictionCurve sideways;
};

// The preset of Drift, Grip or BestSetup; Custom (and anything else) keeps the
// default curves of a physics wheel and is never applied by VehicleControl.
inline FrictionPreset frictionPreset(VehicleControl::Handling h) {
  switch (h) {
    case VehicleControl::Drift: return {{0.5f, 1, 0.6f, 1, 2}, {0.5f, 1, 0.7f, 1, 4}};
    case VehicleControl::Grip: return {{0.1f, 0.8f, 0.8f, 0.5f, 5}, {0.1f, 0.5f, 0.5f, 0.75f, 6}};
    case VehicleControl::BestSetup: return {{0.2f, 1, 0.8f, 0.5f, 3}, {0.1f, 1, 0.5f, 0.75f, 3}};
    default: return {engine::WheelCollider{}.forwardFriction, engine::WheelCollider{}.sidewaysFriction};
  }
}

}  // namespace game
