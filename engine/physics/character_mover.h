#pragma once
// The character mover: a capsule moved by displacement with sweeps, sliding along what it
// hits, climbing slopes up to the slope limit and steps up to the step offset. It owns a
// kinematic body in the world, so bodies are pushed by it and triggers notice it.
// The mover keeps handles only; every call takes the world it lives in.
#include <cstdint>

#include "engine/physics/physics_world.h"

namespace engine {

enum CollisionFlags : uint8_t { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

struct CharacterSettings {
  float height = 2.0f;  // total, caps included
  float radius = 0.5f;
  Vec3 center;          // capsule centre relative to the position
  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;
  float minMoveDistance = 0.0f;
  int layer = 0;
  uint64_t user = 0;
};

class CharacterMover {
 public:
  CharacterMover() = default;
  CharacterMover(PhysicsWorld& world, const CharacterSettings& settings, Vec3 position, Quat rotation = {});
  // Removes the mover's body from the world.
  void destroy(PhysicsWorld& world);

  // Moves by the displacement, stopping at and sliding along colliders; returns the
  // collision flags of this move.
  uint8_t move(PhysicsWorld& world, Vec3 displacement);
  // Teleports: the next move starts here.
  void setPosition(PhysicsWorld& world, Vec3 position);
  void setRotation(PhysicsWorld& world, Quat rotation);

  Vec3 position() const { return position_; }
  Quat rotation() const { return rotation_; }
  bool grounded() const { return (flags_ & kCollidedBelow) != 0; }
  uint8_t collisionFlags() const { return flags_; }
  Vec3 velocity() const { return velocity_; }  // of the last move, over the world's step
  const CharacterSettings& settings() const { return settings_; }
  BodyId body() const { return body_; }
  ColliderId collider() const { return collider_; }

 private:
  struct Attempt {
    Vec3 position;
    uint8_t flags = 0;
    bool landedSteep = false;
  };
  Attempt attempt(const PhysicsWorld& world, Vec3 displacement, bool step) const;
  std::optional<RaycastHit> cast(const PhysicsWorld& world, Vec3 from, Vec3 direction, float distance) const;

  CharacterSettings settings_;
  BodyId body_;
  ColliderId collider_;
  Vec3 position_;
  Quat rotation_;
  Vec3 velocity_;
  uint8_t flags_ = 0;
};

}  // namespace engine
