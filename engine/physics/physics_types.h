#pragma once
// Plain data of the physics layer: handles, body and collider settings, contacts,
// events and query hits.
#include <cstdint>
#include <vector>

#include "engine/core/events.h"  // ContactPoint
#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/core/slot_map.h"

namespace engine {

struct BodyTag;
struct ColliderTag;
struct WheelTag;
using BodyId = SlotHandle<BodyTag>;
using ColliderId = SlotHandle<ColliderTag>;
using WheelId = SlotHandle<WheelTag>;

struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 apply(Vec3 local) const { return position + rotation * local; }
  Pose operator*(const Pose& local) const { return {apply(local.position), (rotation * local.rotation).normalized()}; }
  Pose inverse() const {
    const Quat inv = rotation.inverse();
    return {inv * -position, inv};
  }
};

enum class ForceMode {
  Force,           // continuous, scaled by mass and step length
  Acceleration,    // continuous, ignores mass
  Impulse,         // instant, scaled by mass
  VelocityChange,  // instant, ignores mass
};

// Axis flags for freezing position or rotation (world axes).
enum AxisLock : uint8_t { kLockNone = 0, kLockX = 1, kLockY = 2, kLockZ = 4, kLockAll = 7 };

struct BodySettings {
  float mass = 1.0f;
  float drag = 0.0f;          // linear: v *= 1 / (1 + drag * dt) every step
  float angularDrag = 0.05f;  // angular: w *= 1 / (1 + angularDrag * dt) every step
  bool kinematic = false;
  bool useGravity = true;
  uint8_t freezePosition = kLockNone;
  uint8_t freezeRotation = kLockNone;
};

enum class ShapeType { Box, Sphere, Capsule, ConvexHull, TriangleMesh };

struct ColliderShape {
  ShapeType type = ShapeType::Box;
  Vec3 size{1, 1, 1};   // box: full extents
  float radius = 0.5f;  // sphere, capsule
  float height = 2.0f;  // capsule: total height, caps included
  int axis = 1;         // capsule: 0 x, 1 y, 2 z
  std::vector<Vec3> points;       // convex hull, triangle mesh vertices
  std::vector<uint32_t> indices;  // triangle mesh: three per triangle

  static ColliderShape box(Vec3 size) { ColliderShape s; s.type = ShapeType::Box; s.size = size; return s; }
  static ColliderShape sphere(float r) { ColliderShape s; s.type = ShapeType::Sphere; s.radius = r; return s; }
  static ColliderShape capsule(float r, float h, int axis = 1) {
    ColliderShape s; s.type = ShapeType::Capsule; s.radius = r; s.height = h; s.axis = axis; return s;
  }
  static ColliderShape convexHull(std::vector<Vec3> pts) {
    ColliderShape s; s.type = ShapeType::ConvexHull; s.points = std::move(pts); return s;
  }
  static ColliderShape triangleMesh(std::vector<Vec3> pts, std::vector<uint32_t> idx) {
    ColliderShape s; s.type = ShapeType::TriangleMesh; s.points = std::move(pts); s.indices = std::move(idx); return s;
  }
};

struct ColliderSettings {
  ColliderShape shape;
  Vec3 center;        // offset in the owner's frame (the body's, or the pose's for a static collider)
  Quat rotation;      // orientation in the owner's frame
  bool trigger = false;
  bool enabled = true;
  int layer = 0;
  float friction = 0.6f;
  float bounciness = 0.0f;
  uint64_t user = 0;  // opaque: the entity or component the collider belongs to
};

enum class ContactPhase { Enter, Stay, Exit };

// One collider pair seen from `self`'s side.
struct CollisionEvent {
  ContactPhase phase = ContactPhase::Enter;
  ColliderId self, other;
  BodyId selfBody, otherBody;  // null for a static collider
  uint64_t selfUser = 0, otherUser = 0;
  std::vector<ContactPoint> contacts;  // normals point from other toward self; empty on exit
  Vec3 impulse;           // total impulse of the step on self, along the normals
  Vec3 relativeVelocity;  // other's velocity minus self's, before the step
};

struct TriggerEvent {
  ContactPhase phase = ContactPhase::Enter;
  ColliderId self, other;  // either may be the trigger
  BodyId selfBody, otherBody;
  uint64_t selfUser = 0, otherUser = 0;
};

enum class QueryTriggers { Ignore, Collide };

struct QueryFilter {
  uint32_t layerMask = 0xffffffffu;
  QueryTriggers triggers = QueryTriggers::Ignore;
  BodyId ignoreBody;         // the caster: its body and every collider on it are left out
  ColliderId ignoreCollider; // a static caster, or one collider
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  ColliderId collider;
  BodyId body;
  uint64_t user = 0;
};

}  // namespace engine
