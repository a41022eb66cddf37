/*
 * Samples the input axes and buttons on each physics step and passes them to the car found in
 * start as a single motor command. Restore runs beside it on shared state: physicsStep sets espera
 * and restoreLock_, and the timed routine clears both after its wait.
 */
#include "game/vehicles/physics/vehicle_control_input.h"

#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "game/state/variaveis_globais.h"

namespace game {

void VehicleControlInput::start() {
  car = engine::refTo(entity().get<VehicleControl>());
  stopAllRoutines();
  restoreLock_ = 0;
  nomeBotaoAcelerar = VariaveisGlobais::usandoGamepad ? "Acelerar" : "Vertical";
}

// A driver taking the car finds restore free, even when the last one left during the
// lock (a lock routine stopped with its entity never freed it).
void VehicleControlInput::onEnable() {
  if (restoreLock_ != 0) stopRoutine(restoreLock_);
  restoreLock_ = 0;
  espera = false;
  showRestoreButton(true);
}

void VehicleControlInput::showRestoreButton(bool on) {
  if (engine::Image* img = btnReparar.get()) img->setEnabled(on);
}

void VehicleControlInput::physicsStep() {
  if (ControlType != Keyboard) return;
  VehicleControl* c = car.get();
  if (!c) return;
  const engine::Input& in = input();
  steeringAngle = in.axis("Horizontal3");
  float accel = in.axis("Vertical3");
  const float steer = in.axis("Horizontal3");
  const bool eBrake = in.button("Jump");
  const bool restore = in.button("btnRestaurar");
  boostKey = in.button("btnNitro");
  // espera is set in the same step as the flip, so a button held down flips the car once per lock,
  // not on each step.
  if (restore && !espera) {
    c->FlipCar();
    espera = true;
    restoreLock_ = startRoutine(TempoResparar());
  }
  const bool shiftUp = in.keyDown(upKey);
  const bool shiftDown = in.keyDown(downKey);
  // Throttle is weakened during a shift, more so in higher gears: with m_currentGear at 2, an
  // input of 1 is passed on as 0.33.
  if (c->Shifting) accel = accel / static_cast<float>(c->m_currentGear + 1);
  c->HandleMotor(accel, steer, eBrake, shiftUp, shiftDown, boostKey);
}

engine::Routine VehicleControlInput::TempoResparar() {
  showRestoreButton(false);
  co_await engine::waitSeconds(3);
  espera = false;
  showRestoreButton(true);
  restoreLock_ = 0;
}

}  // namespace game
