/*
 * Moves a capsule by sweeping its shape through the world instead of applying forces. A move
 * computes a trial result with up, across and down sweeps, may compute a second one without the
 * step, and only then commits position, velocity and flags and passes the position to the
 * kinematic body. The position and rotation kept here lead, and the body follows them.
 */
#include "engine/physics/character_mover.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kContactOffset = 0.01f;  // gap kept between the capsule and what it touches
// Bounds the casts in one across sweep; motion still left after the fourth hit is dropped, so a
// tight corner cannot loop forever.
constexpr int kSlideIterations = 4;
}  // namespace

CharacterMover::CharacterMover(PhysicsWorld& world, const CharacterSettings& settings, Vec3 position, Quat rotation)
    : settings_(settings), position_(position), rotation_(rotation) {
  // The radius is settled first because the least height depends on it: radius 0.5 with height 0.6
  // becomes height 1.0, a sphere. This also keeps the half segment in cast from going negative.
  settings_.radius = std::max(settings_.radius, 0.01f);
  settings_.height = std::max(settings_.height, 2 * settings_.radius);
  BodySettings body;
  body.kinematic = true;
  body.useGravity = false;
  body_ = world.createBody(body, {position, rotation});
  ColliderSettings c;
  c.shape = ColliderShape::capsule(settings_.radius, settings_.height);
  c.center = settings_.center;
  c.layer = settings_.layer;
  c.user = settings_.user;
  collider_ = world.addCollider(body_, c);
}

void CharacterMover::destroy(PhysicsWorld& world) {
  world.destroyBody(body_);
  body_ = {};
  collider_ = {};
}

std::optional<RaycastHit> CharacterMover::cast(const PhysicsWorld& world, Vec3 from, Vec3 direction, float distance) const {
  QueryFilter f;
  // Read on each cast, so a change to the layer matrix counts from the next sweep. Ignoring the
  // own body keeps the capsule from hitting itself.
  f.layerMask = world.layers().collisionMask(settings_.layer);
  f.ignoreBody = body_;
  const Vec3 c = from + rotation_ * settings_.center;
  // Distance from the capsule's centre to each cap's centre: height 2 and radius 0.5 give 0.5. The
  // axis stays world up; rotation only turns the centre offset.
  const float half = settings_.height * 0.5f - settings_.radius;
  const Vec3 axis = Vec3::up() * half;
  return world.capsuleCast(c - axis, c + axis, settings_.radius, direction, distance, f);
}

CharacterMover::Attempt CharacterMover::attempt(const PhysicsWorld& world, Vec3 displacement, bool step) const {
  Attempt a{position_, 0, false};
  // Compared with the y of a unit normal: a limit of 45 degrees gives about 0.707, so a 30 degree
  // slope (0.866) is walkable and a 60 degree one (0.5) is not.
  const float minWalkableUp = std::cos(settings_.slopeLimit * kDeg2Rad);
  Vec3 horizontal{displacement.x, 0, displacement.z};
  const bool moving = horizontal.sqrLength() > 1e-10f;

  // Up: the requested rise, plus the step offset while walking.
  const float lift = step && moving ? std::max(settings_.stepOffset, 0.0f) : 0.0f;
  const float up = std::max(displacement.y, 0.0f) + lift;
  float lifted = 0;
  if (up > 0) {
    // Casting further by the contact offset finds surfaces that would end up inside the gap: for a
    // rise of 0.3, a ceiling hit at 0.25 allows 0.24.
    const auto hit = cast(world, a.position, Vec3::up(), up + kContactOffset);
    lifted = hit ? std::max(hit->distance - kContactOffset, 0.0f) : up;
    // A ceiling that only cuts the step lift short sets no flag; the requested rise itself must be
    // blocked.
    if (hit && displacement.y > 0 && lifted < displacement.y) a.flags |= kCollidedAbove;
    a.position += Vec3::up() * lifted;
  }

  // Across: slide along what is hit; walkable slopes are climbed, steeper ones are walls.
  Vec3 remaining = horizontal;
  for (int i = 0; i < kSlideIterations && remaining.sqrLength() > 1e-10f; ++i) {
    const float length = remaining.length();
    const Vec3 dir = remaining / length;
    const auto hit = cast(world, a.position, dir, length + kContactOffset);
    if (!hit) {
      a.position += remaining;
      break;
    }
    const float travel = std::clamp(hit->distance - kContactOffset, 0.0f, length);
    a.position += dir * travel;
    const Vec3 rest = remaining - dir * travel;
    if (hit->normal.y >= minWalkableUp) {
      a.flags |= kCollidedBelow;
      remaining = projectOnPlane(rest, hit->normal);
    } else {
      a.flags |= kCollidedSides;
      // Flattening the normal makes a steep slope act as a vertical wall, so sliding along it
      // gains no height. A vertical normal flattens to zero, and then the hit normal itself is
      // used.
      const Vec3 wall = Vec3{hit->normal.x, 0, hit->normal.z}.normalized();
      remaining = projectOnPlane(Vec3{rest.x, 0, rest.z}, wall.sqrLength() > 0 ? wall : hit->normal);
      remaining.y = 0;
    }
  }

  // Down: back by what the step offset lifted (not the requested rise: a jump
  // taken while walking leaves the ground), plus the requested fall.
  const float stepLifted = std::max(lifted - std::max(displacement.y, 0.0f), 0.0f);
  // With a rise of 0.2 and a step of 0.3, a free lift of 0.5 is lowered by 0.3, leaving the rise
  // in place.
  const float down = (lift > 0 ? stepLifted : 0.0f) + std::max(-displacement.y, 0.0f);
  if (down > 0) {
    const auto hit = cast(world, a.position, Vec3::down(), down + kContactOffset);
    if (hit) {
      a.position += Vec3::down() * std::clamp(hit->distance - kContactOffset, 0.0f, down);
      if (hit->normal.y >= minWalkableUp) {
        a.flags |= kCollidedBelow;
      } else {
        a.flags |= kCollidedSides;
        a.landedSteep = true;
      }
    } else {
      a.position += Vec3::down() * down;
    }
  }
  return a;
}

uint8_t CharacterMover::move(PhysicsWorld& world, Vec3 displacement) {
  if (!world.exists(body_)) return flags_ = kCollidedNone;
  // Tiny moves keep the flags of the last real move, so grounded() does not flicker. A minimum of
  // 0 skips nothing.
  if (displacement.length() < settings_.minMoveDistance) {
    velocity_ = {};
    return flags_;
  }
  Attempt a = attempt(world, displacement, true);
  // A step that only landed on a slope too steep to walk is not taken.
  if (a.landedSteep && a.position.y > position_.y + std::max(displacement.y, 0.0f)) a = attempt(world, displacement, false);
  // Taken from the distance really covered, before position_ is overwritten, so blocked motion
  // does not count: 0.1 m in a 0.02 s step is 5 m/s.
  velocity_ = (a.position - position_) / world.fixedStep();
  position_ = a.position;
  flags_ = a.flags;
  world.movePosition(body_, position_);
  return flags_;
}

void CharacterMover::setPosition(PhysicsWorld& world, Vec3 position) {
  position_ = position;
  // A teleport is not motion, so velocity is cleared; the collision flags stay those of the last
  // move.
  velocity_ = {};
  world.teleport(body_, {position_, rotation_});
}

void CharacterMover::setRotation(PhysicsWorld& world, Quat rotation) {
  rotation_ = rotation.normalized();
  world.teleport(body_, {position_, rotation_});
}

}  // namespace engine
