/*
 * Builds world colliders from component fields and keeps them tied to a rigid body or static.
 * Every build goes through attach, which removes the old collider, searches the hierarchy for a
 * body, takes a snapshot of what it built from and adds the new collider. The subclasses supply
 * only the scaled shape and a key for noticing changes. The key assigned at creation stays the
 * same across rebuilds.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/entity.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {
float largest(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
}  // namespace

void Collider::onCreate() {
  scene_ = PhysicsSystem::sceneOf(engine());
  auto scene = scene_.lock();
  if (!scene) return;
  key_ = scene->nextKey++;
  scene->colliders[key_] = refTo<Component>(this);
  scene->colliderList.push_back(refTo(this));
  attach();
}

void Collider::onEnable() {
  if (auto scene = scene_.lock()) scene->world.setEnabled(id_, true);
}

void Collider::onDisable() {
  if (auto scene = scene_.lock()) scene->world.setEnabled(id_, false);
}

void Collider::onDestroy() {
  detach();
  if (auto scene = scene_.lock()) {
    scene->colliders.erase(key_);
    // Empty references are swept out along with this collider's own entry.
    std::erase_if(scene->colliderList, [this](const Ref<Collider>& c) { return !c || c.is(this); });
  }
}

void Collider::refresh() { attach(); }

void Collider::detach() {
  if (auto scene = scene_.lock()) scene->world.removeCollider(id_);
  id_ = {};
  body_.reset();
}

void Collider::attach(const Rigidbody* skip) {
  auto scene = scene_.lock();
  if (!scene) return;
  // Removing first lets the same path serve creation and rebuilding; otherwise the old collider
  // would stay in the world once id_ is replaced.
  scene->world.removeCollider(id_);
  Rigidbody* rb = nullptr;
  // Starts at the collider's own entity and climbs, so the nearest usable body wins. A rigid body
  // component without a world body is passed over, since there is nothing to attach to.
  for (const Entity* e = &entity(); e && !rb; e = e->parent()) {
    for (Rigidbody* candidate : e->getAll<Rigidbody>()) {
      if (candidate != skip && candidate->body()) {
        rb = candidate;
        break;
      }
    }
  }
  const Transform& t = transform();
  ColliderSettings s;
  s.shape = shape(t.lossyScale());
  // The offset keeps the sign of the scale, so a mirrored entity mirrors its centre, while box,
  // sphere and capsule sizes use absolute values.
  s.center = scale(center, t.lossyScale());
  s.trigger = isTrigger;
  s.enabled = isActiveAndEnabled();
  s.layer = entity().layer;
  s.friction = friction;
  s.bounciness = bounciness;
  s.user = key_;
  const Pose own{t.position(), t.rotation()};
  // From here the snapshot records what this build used; if it were left old, the collider would
  // still look changed afterwards.
  lastPose_ = own;
  lastVersion_ = transform().worldVersion();
  built_ = built();
  lastLayer_ = entity().layer;
  if (rb) {
    // Expresses the collider in the body's frame: with an unrotated body at (10, 0, 0) and the
    // collider at (10, 2, 0), a centre of (0, 1, 0) becomes (0, 3, 0).
    const Pose local = Pose{rb->transform().position(), rb->transform().rotation()}.inverse() * own;
    s.center = local.apply(s.center);
    s.rotation = local.rotation;
    id_ = scene->world.addCollider(rb->body(), s);
    body_ = refTo(rb);
  } else {
    id_ = scene->world.addCollider({}, s, own);
    body_.reset();
  }
}

Collider::Built Collider::built() const {
  return {shapeKey(), center, transform().lossyScale(), isTrigger, friction, bounciness};
}

Collider::ShapeKey BoxCollider::shapeKey() const { return {size.x, size.y, size.z, 0, 0}; }
Collider::ShapeKey SphereCollider::shapeKey() const { return {radius, 0, 0, 0, 0}; }
Collider::ShapeKey CapsuleCollider::shapeKey() const { return {radius, height, 0, static_cast<size_t>(direction), 0}; }
// Holds only counts, so moving a vertex in place does not change the key; call refresh() after
// such an edit.
Collider::ShapeKey MeshCollider::shapeKey() const {
  return {convex ? 1.0f : 0.0f, 0, 0, vertices.size(), triangles.size()};
}

ColliderShape BoxCollider::shape(Vec3 s) const {
  return ColliderShape::box({std::fabs(size.x * s.x), std::fabs(size.y * s.y), std::fabs(size.z * s.z)});
}

ColliderShape SphereCollider::shape(Vec3 s) const {
  // A sphere cannot be squashed, so the largest scale wins: radius 0.5 at scale (1, 2, -3) gives
  // 1.5.
  return ColliderShape::sphere(radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}));
}

ColliderShape CapsuleCollider::shape(Vec3 s) const {
  const int axis = std::clamp(direction, 0, 2);
  const float along = std::fabs(s[axis]);
  // The radius takes the larger of the two scales across the axis: along y at scale (2, 3, 1),
  // radius 0.5 and height 2 become 1 and 6.
  const float across = axis == 0 ? largest(s.y, s.z) : (axis == 1 ? largest(s.x, s.z) : largest(s.x, s.y));
  return ColliderShape::capsule(radius * across, height * along, axis);
}

ColliderShape MeshCollider::shape(Vec3 s) const {
  std::vector<Vec3> pts;
  pts.reserve(vertices.size());
  for (Vec3 v : vertices) pts.push_back(scale(v, s));
  if (convex) return ColliderShape::convexHull(std::move(pts));
  return ColliderShape::triangleMesh(std::move(pts), triangles);
}

}  // namespace engine
