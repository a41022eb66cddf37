/*
 * Follows a car in two stages. The update finds the car and its body, smooths the tilt angle and
 * sets the field of view; physicsStep then places and aims the camera from that stored state, and
 * does nothing until both car and body are known.
 */
#include "game/vehicles/physics/vehicle_camera_control.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/core/input.h"
#include "engine/core/world.h"

namespace game {

using engine::clamp;
using engine::Vec3;

void VehicleCameraControl::start() {
  if (engine::Entity* car = playerCar.get()) {
    playerRigid = engine::refTo(car->get<engine::Rigidbody>());
    cam = engine::refTo(entity().get<engine::Camera>());
  }
}

void VehicleCameraControl::update() {
  if (AutoAssignPlayer) {
    engine::Entity* player = world().findWithTag("Player");
    if (!player) return;
    // The tagged entity may sit below or above the body, so parents are searched before children.
    engine::Rigidbody* rb = player->getInParent<engine::Rigidbody>();
    if (!rb) rb = player->getInChildren<engine::Rigidbody>();
    if (rb) playerCar = rb->entity().ref();
  }
  engine::Entity* car = playerCar.get();
  if (!car) return;
  engine::Rigidbody* rb = car->get<engine::Rigidbody>();
  if (!playerRigid.is(rb)) playerRigid = engine::refTo(rb);
  const float dt = time().dt();
  if (rb) {
    const float s = car->transform().inverseTransformDirection(rb->velocity()).x;
    // Sliding sideways at 4 m/s aims for a tilt of 8 degrees.
    tiltAngle = engine::smoothToward(tiltAngle, clamp(2 * s, -35.0f, 35.0f), 2, dt);
  }
  if (!cam) cam = engine::refTo(entity().get<engine::Camera>());
  if (engine::Camera* c = cam.get(); c && useZoom)
    c->fieldOfView = defaultFOV + (rb ? rb->velocity().length() : 0.0f) * zoomMultiplier;
}

void VehicleCameraControl::physicsStep() {
  engine::Entity* car = playerCar.get();
  engine::Rigidbody* rb = playerRigid.get();
  if (!car || !rb) return;
  const engine::Transform& ct = car->transform();
  engine::Transform& t = transform();
  const float f = ct.inverseTransformDirection(rb->velocity()).z;
  const float carYaw = ct.eulerAngles().y;
  float wanted = carYaw;
  const engine::Input& in = input();
  if (in.key("v")) wanted = carYaw - 90;
  if (in.key("n")) wanted = carYaw + 90;
  if (in.key("b")) wanted = carYaw + 180;
  // This holds once the car backs up faster than about 1.67 m/s, and it overrides the side-view
  // keys.
  if (lookBack && 3 * f < -5) wanted = carYaw + 180;
  const float dt = time().dt();
  const float yaw = engine::lerpAngle(t.eulerAngles().y, wanted, rotationDamping * dt);
  const float h = engine::smoothToward(t.position().y, ct.position().y + height, heightDamping, dt) + defaultHeight;
  Vec3 p = ct.position() - engine::Quat::euler(0, yaw, 0) * Vec3::forward() * distance;
  p.y = h;
  t.setPosition(p);
  t.lookAt(ct.position());
  Vec3 e = t.eulerAngles();
  // The roll is written after lookAt, which sets the whole orientation and would wipe it out. The
  // stored tilt may reach 35 degrees, but only 10 are shown.
  e.z = clamp(tiltAngle, -10.0f, 10.0f);
  t.setEulerAngles(e);
}

}  // namespace game
