// Ray casts, shape casts and overlaps against the world's colliders.
#include <algorithm>
#include <set>

#include "engine/physics/physics_world_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace engine {

// Collider-level filter, run on the id that colliderAt gives for a hit. A stale or null id fails
// here just like a disabled collider.
bool PhysicsWorldImpl::passes(ColliderId id, const QueryFilter& f) const {
  const ColliderRec* c = colliders.get(id);
  if (!c || !c->settings.enabled) return false;
  // Bit n of the mask stands for layer n: with mask 0b100 a collider on layer 2 passes, as 0b100
  // >> 2 is 1, while layer 1 leaves 0b10, whose low bit is clear.
  if ((f.layerMask >> c->settings.layer & 1u) == 0) return false;
  if (c->settings.trigger && f.triggers == QueryTriggers::Ignore) return false;
  // The ignore handle itself is tested first, so an unset one excludes nothing; otherwise a null
  // ignoreBody would match every static collider, whose body is null too.
  if (f.ignoreCollider && id == f.ignoreCollider) return false;
  if (f.ignoreBody && c->body == f.ignoreBody) return false;
  return true;
}

namespace {

// Object-level filter shared by every query: the caster's body, and bodies or colliders
// with no layer in the mask, are skipped before any narrow test.
bool objectPasses(const PhysicsWorldImpl& w, const btCollisionObject* o, const QueryFilter& f) {
  auto& impl = const_cast<PhysicsWorldImpl&>(w);
  BodyId bid;
  if (const BodyRec* b = impl.bodyOfObject(o, &bid)) {
    if (f.ignoreBody && bid == f.ignoreBody) return false;
    // A body's compound can mix layers, so one shared bit is enough to go on; passes() then
    // decides for the child that was hit.
    return (b->layerBits & f.layerMask) != 0;
  }
  ColliderId cid;
  if (impl.colliderOfObject(o, &cid)) return w.passes(cid, f);
  return false;
}

RaycastHit makeHit(const PhysicsWorldImpl& w, ColliderId id, Vec3 point, Vec3 normal, float distance) {
  RaycastHit h;
  h.point = point;
  h.normal = normal.normalized();
  h.distance = distance;
  h.collider = id;
  if (const ColliderRec* c = w.colliders.get(id)) {
    h.body = w.bodies.contains(c->body) ? c->body : BodyId{};
    h.user = c->settings.user;
  }
  return h;
}

// Collects ray hits. With nearest set, an accepted hit shortens the ray for Bullet's further
// tests; without it the fraction stays at 1 and hits at any depth keep coming, several from one
// mesh if the ray crosses several triangles.
struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(const PhysicsWorldImpl& w, const QueryFilter& f, btVector3 from, btVector3 to, bool nearest)
      : w(w), f(f), from(from), to(to), nearest(nearest) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return objectPasses(w, static_cast<const btCollisionObject*>(proxy->m_clientObject), f);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound Bullet puts the child's index in m_triangleIndex. For a static mesh it is a
    // real triangle, which colliderAt ignores because the object names its collider directly.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderId id = w.colliderAt(r.m_collisionObject, child);
    // Returning the unchanged fraction lets the ray go on past a refused hit, so an ignored
    // trigger in front of a wall cannot hide the wall.
    if (!w.passes(id, f)) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const float length = (to - from).length();
    hits.push_back(makeHit(w, id, fromBt(from.lerp(to, r.m_hitFraction)), fromBt(n), r.m_hitFraction * length));
    m_collisionObject = r.m_collisionObject;
    if (nearest) m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
  }
  const PhysicsWorldImpl& w;
  const QueryFilter& f;
  btVector3 from, to;
  bool nearest;
  std::vector<RaycastHit> hits;
};

// Keeps the nearest hit of a moving convex shape. The distance is how far the shape's origin
// travelled, not the gap between origin and surface.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  SweepCollector(const PhysicsWorldImpl& w, const QueryFilter& f, float length) : w(w), f(f), length(length) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return objectPasses(w, static_cast<const btCollisionObject*>(proxy->m_clientObject), f);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderId id = w.colliderAt(r.m_hitCollisionObject, child);
    // The fraction starts at 1 and must strictly drop, so of two equal hits the first stays, and a
    // touch exactly at the end of the sweep is no hit.
    if (!w.passes(id, f) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Bullet reports the hit point of a sweep in world space.
    best = makeHit(w, id, fromBt(r.m_hitPointLocal), fromBt(n), r.m_hitFraction * length);
    m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
  }
  const PhysicsWorldImpl& w;
  const QueryFilter& f;
  float length;
  std::optional<RaycastHit> best;
};

// Gathers the colliders that touch a probe. One collider can yield several contact points; the set
// folds them into one id, and the result comes out in order of packed id.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const PhysicsWorldImpl& w, const QueryFilter& f, const btCollisionObject* probe)
      : w(w), f(f), probe(probe) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return objectPasses(w, static_cast<const btCollisionObject*>(proxy->m_clientObject), f);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    // Bullet also reports near misses, as points with a positive gap; zero or negative distance is
    // contact.
    if (cp.getDistance() > 0) return 0;
    // The probe may arrive on either side of the pair, and the useful child index is the one on
    // the other side.
    const bool otherIsB = a->getCollisionObject() == probe;
    const ColliderId id = otherIsB ? w.colliderAt(b->getCollisionObject(), indexB)
                                   : w.colliderAt(a->getCollisionObject(), indexA);
    if (w.passes(id, f)) found.insert(packId(id));
    return 0;
  }
  const PhysicsWorldImpl& w;
  const QueryFilter& f;
  const btCollisionObject* probe;
  std::set<uint64_t> found;
};

}  // namespace

std::vector<RaycastHit> PhysicsWorldImpl::rayHits(Vec3 from, Vec3 to, const QueryFilter& f, bool nearestOnly) const {
  if ((to - from).sqrLength() <= 0) return {};
  RayCollector cb(*this, f, toBt(from), toBt(to), nearestOnly);
  // Bullet's default ray test against a convex shape loses precision with the
  // shape's size (centimetres on a few hundred metres of ground box): wheels
  // resting on it would bob and never sleep. The GJK cast stays exact.
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  world.rayTest(cb.from, cb.to, cb);
  std::sort(cb.hits.begin(), cb.hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  // Nearest-only mode can still collect several hits when a farther object is tested first: 8 m,
  // then 3 m. The sort puts 3 m in front and the rest is cut.
  if (nearestOnly && cb.hits.size() > 1) cb.hits.resize(1);
  return std::move(cb.hits);
}

std::optional<RaycastHit> PhysicsWorldImpl::sweep(const btConvexShape& shape, const btTransform& from,
                                                  const btTransform& to, const QueryFilter& f) const {
  const float length = (to.getOrigin() - from.getOrigin()).length();
  // A shape that does not move gives no hit, even if it already touches something; the overlap
  // queries answer that.
  if (length <= 0) return std::nullopt;
  SweepCollector cb(*this, f, length);
  world.convexSweepTest(&shape, from, to, cb);
  return cb.best;
}

std::vector<ColliderId> PhysicsWorldImpl::overlap(btCollisionShape& shape, const btTransform& at, const QueryFilter& f) const {
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(at);
  OverlapCollector cb(*this, f, &probe);
  const_cast<btDiscreteDynamicsWorld&>(world).contactTest(&probe, cb);
  std::vector<ColliderId> out;
  for (uint64_t v : cb.found) out.push_back(unpackId(v));
  return out;
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, const QueryFilter& filter) const {
  const Vec3 d = direction.normalized();
  // Written as !(maxDistance > 0) so that NaN is refused along with zero and negative lengths.
  if (d.sqrLength() == 0 || !(maxDistance > 0)) return std::nullopt;
  // The cap keeps the end point finite: an infinite maxDistance times a zero component of d would
  // be NaN, so it is cut to 1e6.
  auto hits = impl_->rayHits(origin, origin + d * std::min(maxDistance, 1e6f), filter, true);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, const QueryFilter& filter) const {
  const Vec3 d = direction.normalized();
  if (d.sqrLength() == 0 || !(maxDistance > 0)) return {};
  return impl_->rayHits(origin, origin + d * std::min(maxDistance, 1e6f), filter, false);
}

std::optional<RaycastHit> PhysicsWorld::linecast(Vec3 from, Vec3 to, const QueryFilter& filter) const {
  auto hits = impl_->rayHits(from, to, filter, true);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   const QueryFilter& filter) const {
  const Vec3 d = direction.normalized();
  if (d.sqrLength() == 0 || !(maxDistance > 0) || !(radius > 0)) return std::nullopt;
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), toBt(origin));
  btTransform to(btQuaternion::getIdentity(), toBt(origin + d * std::min(maxDistance, 1e6f)));
  // A sphere of radius 0.5 sent straight at a wall 5 m away reports a distance of 4.5, the path of
  // its centre, and a point on the wall.
  return impl_->sweep(sphere, from, to, filter);
}

namespace {
// A capsule shape and the pose that puts its caps' centres at p1 and p2.
std::pair<btCapsuleShape, btTransform> capsuleBetween(Vec3 p1, Vec3 p2, float radius) {
  const Vec3 axis = p2 - p1;
  // Equal points leave no axis to turn to, so up is used; the capsule then has height 0 and is a
  // sphere.
  const Quat rot = Quat::fromToRotation(Vec3::up(), axis.sqrLength() > 0 ? axis : Vec3::up());
  // Bullet's capsule height runs between the cap centres: points (0,0,0) and (0,1,0) with radius
  // 0.3 give height 1, 1.6 overall, centred at (0,0.5,0).
  return {btCapsuleShape(radius, axis.length()), toBt(Pose{(p1 + p2) * 0.5f, rot})};
}
}  // namespace

std::optional<RaycastHit> PhysicsWorld::capsuleCast(Vec3 point1, Vec3 point2, float radius, Vec3 direction,
                                                    float maxDistance, const QueryFilter& filter) const {
  const Vec3 d = direction.normalized();
  if (d.sqrLength() == 0 || !(maxDistance > 0) || !(radius > 0)) return std::nullopt;
  auto [capsule, from] = capsuleBetween(point1, point2, radius);
  btTransform to = from;
  to.setOrigin(from.getOrigin() + toBt(d * std::min(maxDistance, 1e6f)));
  return impl_->sweep(capsule, from, to, filter);
}

std::vector<ColliderId> PhysicsWorld::overlapSphere(Vec3 center, float radius, const QueryFilter& filter) const {
  if (!(radius > 0)) return {};
  btSphereShape sphere(radius);
  return impl_->overlap(sphere, btTransform(btQuaternion::getIdentity(), toBt(center)), filter);
}

std::vector<ColliderId> PhysicsWorld::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, const QueryFilter& filter) const {
  // Unlike the sphere and capsule queries, this one has no early return: zero or negative extents
  // become 1 mm, so a flat box still tests as a thin slab.
  btBoxShape box(toBt(maxv(halfExtents, Vec3{1e-3f, 1e-3f, 1e-3f})));
  return impl_->overlap(box, toBt(Pose{center, rotation}), filter);
}

std::vector<ColliderId> PhysicsWorld::overlapCapsule(Vec3 point1, Vec3 point2, float radius, const QueryFilter& filter) const {
  if (!(radius > 0)) return {};
  auto [capsule, at] = capsuleBetween(point1, point2, radius);
  return impl_->overlap(capsule, at, filter);
}

}  // namespace engine
