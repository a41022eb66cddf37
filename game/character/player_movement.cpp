#include "game/character/player_movement.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/math/quat.h"
#include "engine/math/scalar.h"
#include "engine/physics/physics_system.h"
#include "game/character/camadas.h"
#include "game/character/dono.h"

namespace game {

using engine::Quat;
using engine::Vec3;

namespace {

// The distance covered in `dt` by a velocity starting at v0 and changing by
// -g per second, held within [lo, hi] (exact: the clamped ramp is linear
// between the moments it meets a bound).
float clampedRampDistance(float v0, float g, float dt, float lo, float hi) {
  auto v = [&](float t) { return engine::clamp(v0 - g * t, lo, hi); };
  // Where the ramp meets the bounds inside the frame, in time order.
  float a = dt, b = dt;
  if (g != 0) {
    const float tHi = (v0 - hi) / g, tLo = (v0 - lo) / g;
    a = tHi > 0 && tHi < dt ? tHi : dt;
    b = tLo > 0 && tLo < dt ? tLo : dt;
    if (a > b) std::swap(a, b);
  }
  const float cuts[4] = {0, a, b, dt};
  float d = 0;
  for (int i = 0; i < 3; ++i) d += 0.5f * (v(cuts[i]) + v(cuts[i + 1])) * (cuts[i + 1] - cuts[i]);
  return d;
}

Vec3 flat(Vec3 v) { return Vec3{v.x, 0, v.z}.normalized(); }

}  // namespace

const engine::MethodTable* PlayerMovement::methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::of<PlayerMovement>({{"Rotacionar", &PlayerMovement::Rotacionar}});
  return &table;
}

void PlayerMovement::onCreate() {
  mover = engine::refTo(get<engine::CharacterController>());
  anim = engine::refTo(get<Animator>());
}

void PlayerMovement::update() {
  if (!ehMeu(entity())) {
    // A remote copy: the network places it; its capsule only follows, so that shots and
    // trigger volumes meet it where it is seen.
    if (engine::CharacterController* m = mover.get()) m->move({});
    return;
  }
  DoInput();
  CalculateCamera();
  CalculateGround();
  Movimento();
  Jump();
  const float rise = DoGravity();
  Animador();
  const float dt = time().dt();
  moveBody({velocity.x * dt, rise, velocity.z * dt});
}

void PlayerMovement::moveBody(Vec3 d) {
  engine::CharacterController* m = mover.get();
  if (!m) return;
  if (grounded || (d.x == 0 && d.z == 0)) {
    m->move(d);
    return;
  }
  // In the air: the mover's stair step (up, across, then down again by all it rose) would
  // take back a jump's rise whenever the character also moves across. Rise by the step
  // first, then cross with the step given back, so only the step is undone.
  const float step = std::max(m->stepOffset, 0.0f);
  m->move({0, d.y + step, 0});
  m->move({d.x, -step, d.z});
}

void PlayerMovement::DoInput() {
  input = {engine().input.axis("Horizontal"), engine().input.axis("Vertical")};
  if (engine::dot(input, input) > 1) input = input / std::sqrt(engine::dot(input, input));
}

void PlayerMovement::CalculateCamera() {
  if (engine::Entity* c = cam.get()) {
    camF = flat(c->transform().forward());
    camR = flat(c->transform().right());
  } else {
    // No camera (yet, or any more): the world's axes.
    camF = Vec3::forward();
    camR = Vec3::right();
  }
}

void PlayerMovement::CalculateGround() {
  grounded = false;
  groundGap_ = 0;
  const engine::PhysicsSystem* physics = engine::PhysicsSystem::of(engine());
  if (!physics) return;
  engine::PhysicsQuery q;
  q.layerMask = camadas::kRaycastPadrao;
  q.ignore = &entity();
  const Vec3 origin = transform().position() + Vec3::up() * kGroundRayLift;
  const auto hit = physics->raycast(origin, -transform().up(), kGroundRayLength, q);
  if (!hit) return;
  groundGap_ = std::max(hit->distance - kGroundRayLift, 0.0f);
  // Still rising from a jump: the ground under the feet does not hold the character down.
  grounded = velocity.y <= 0;
}

void PlayerMovement::Movimento() {
  const float dt = time().dt();
  intent = camF * input.y + camR * input.x;
  turnSpeed = turnSpeedHigh + std::min(velocity.length() / 5.0f, 1.0f) * (turnSpeedLow - turnSpeedHigh);
  const float stick = input.length();
  // A zero intent (a camera looking straight down, pushed only forward) keeps the heading.
  if (stick > 0 && intent.sqrLength() > 0)
    transform().setRotation(engine::nlerp(transform().rotation(), Quat::lookRotation(intent), turnSpeed * dt));
  velocityXZ = {velocity.x, 0, velocity.z};
  velocityXZ = engine::lerp(velocityXZ, transform().forward() * (stick * velocidade), engine::clamp(accel * dt, 0.0f, 1.0f));
  velocity.x = velocityXZ.x;
  velocity.z = velocityXZ.z;
}

void PlayerMovement::Jump() {
  if (!grounded) return;
  velocity.y = 0;
  if (engine().input.buttonDown("btnJump") || engine().input.buttonDown("Jump")) {
    velocity.y = forcaPulo;
    grounded = false;  // off the ground from this frame on
  }
}

float PlayerMovement::DoGravity() {
  const float dt = time().dt();
  if (grounded) {
    // Standing: settle onto the ground the ray found (a landing frame can stop short of it).
    return groundGap_ > 0.02f ? -groundGap_ : 0.0f;
  }
  // Vertical speed never passes 10 either way (a faster jump rises as one of 10).
  const float v0 = engine::clamp(velocity.y, -kMaxVerticalSpeed, kMaxVerticalSpeed);
  const float rise = clampedRampDistance(v0, grav, dt, -kMaxVerticalSpeed, kMaxVerticalSpeed);
  velocity.y = engine::clamp(v0 - grav * dt, -kMaxVerticalSpeed, kMaxVerticalSpeed);
  return rise;
}

void PlayerMovement::Animador() {
  Animator* a = anim.get();
  if (!a) return;
  a->SetBool("isGrounded", grounded);
  a->SetFloat("Speed", std::fabs(engine().input.axis("Vertical")) + std::fabs(engine().input.axis("Horizontal")));
}

void PlayerMovement::Rotacionar() {
  const float h = engine().input.axis("Horizontal2");
  if (h == 0) return;
  Vec3 e = transform().eulerAngles();
  e.y += (h > 0 ? 1.0f : -1.0f) * turnSpeed * time().dt();
  transform().setEulerAngles(e);
}

}  // namespace game
