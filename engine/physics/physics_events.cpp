// Collision and trigger events: after each step the contact manifolds are read per
// collider pair and compared with the pairs of the step before.
#include "engine/physics/physics_world_impl.h"

namespace engine {

namespace {
constexpr float kTouchDistance = 0.01f;  // contact points further apart than this do not touch

// One side's view of a pair: `side` 0 is the key's first collider.
template <class Event>
Event sideOf(ContactPhase phase, const PairKey& key, const PhysicsWorldImpl::PairOwners& owners, int side) {
  Event e;
  e.phase = phase;
  e.self = unpackId(side == 0 ? key.first : key.second);
  e.other = unpackId(side == 0 ? key.second : key.first);
  e.selfBody = owners.bodies[side];
  e.otherBody = owners.bodies[1 - side];
  e.selfUser = owners.users[side];
  e.otherUser = owners.users[1 - side];
  return e;
}
}  // namespace

void PhysicsWorldImpl::gatherEvents() {
  // The lists hold one step's events only, so they must be read before the next gather. After the
  // swap at the end, the "now" maps still hold older pairs and must be emptied too.
  collisionEvents.clear();
  triggerEvents.clear();
  touchingNow.clear();
  overlappingNow.clear();

  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
    const int n = pm->getNumContacts();
    // Bullet can keep a manifold while two objects are merely near each other, so one without
    // points is no touch.
    if (n == 0) continue;
    const btCollisionObject* oa = pm->getBody0();
    const btCollisionObject* ob = pm->getBody1();
    const ColliderRec* ra = colliderOfObject(oa);
    const ColliderRec* rb = colliderOfObject(ob);
    const bool trigger = (ra && ra->settings.trigger) || (rb && rb->settings.trigger);
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& pt = pm->getContactPoint(i);
      // Bullet's distance is negative when shapes penetrate. Triggers need a distance of 0 or
      // less, while solid contacts also count across a small gap: 0.005 touches, 0.02 does not.
      if (pt.getDistance() > (trigger ? 0.0f : kTouchDistance)) continue;
      // Colliders are looked up for each point, so one manifold can feed several pairs.
      const ColliderId ca = colliderAt(oa, pt.m_index0);
      const ColliderId cb = colliderAt(ob, pt.m_index1);
      const ColliderRec* a = colliders.get(ca);
      const ColliderRec* b = colliders.get(cb);
      if (!a || !b || !layers.collides(a->settings.layer, b->settings.layer)) continue;
      // Keys are ordered so that each pair is seen once; the first collider's view is kept.
      const bool swap = packId(cb) < packId(ca);
      // Packed ids 7 and 3 give the key {3, 7} whichever order Bullet reports them in, so the
      // lookup against the last step matches.
      const PairKey key = swap ? PairKey{packId(cb), packId(ca)} : PairKey{packId(ca), packId(cb)};
      const ColliderRec* first = swap ? b : a;
      const ColliderRec* second = swap ? a : b;
      const PairOwners owners{{first->body, second->body}, {first->settings.user, second->settings.user}};
      if (trigger) {
        overlappingNow[key] = owners;
        continue;
      }
      // Bullet's normal on B points from B toward A.
      const Vec3 normalOnA = fromBt(pt.m_normalWorldOnB);
      // When the pair is swapped the first collider is B, so the flip keeps the normal pointing
      // toward the first collider.
      const Vec3 normal = swap ? -normalOnA : normalOnA;
      Touch& t = touchingNow[key];
      t.owners = owners;
      t.contacts.push_back({fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), normal, pt.getDistance()});
      // Sums the normal impulses of the pair's points; friction is not included.
      t.impulse += normal * pt.getAppliedImpulse();
    }
  }

  auto bodyVelocity = [&](BodyId id) {
    const BodyRec* b = bodies.get(id);
    // The solver has already changed the velocities by now, so the ones from before the step are
    // used. A collider without a body counts as still.
    return b ? b->preStepVelocity : Vec3{};
  };
  auto emitCollision = [&](ContactPhase phase, const PairKey& key, const Touch& t, bool withContacts) {
    for (int side = 0; side < 2; ++side) {
      CollisionEvent e = sideOf<CollisionEvent>(phase, key, t.owners, side);
      // Motion of the other as seen from self: a ball falling at (0, -5, 0) onto a static floor
      // gets (0, 5, 0), and the floor gets (0, -5, 0).
      e.relativeVelocity = bodyVelocity(e.otherBody) - bodyVelocity(e.selfBody);
      if (withContacts) {
        // Contacts are stored from the first collider's view, so the second side's copy is negated
        // and each side sees normals pointing toward itself.
        const float flip = side == 0 ? 1.0f : -1.0f;
        e.contacts = t.contacts;
        for (ContactPoint& c : e.contacts) c.normal = c.normal * flip;
        e.impulse = t.impulse * flip;
      }
      collisionEvents.push_back(std::move(e));
    }
  };
  for (const auto& [key, t] : touchingNow) {
    emitCollision(touching.count(key) ? ContactPhase::Stay : ContactPhase::Enter, key, t, true);
  }
  // A pair found only in the old map has ended. Its stored owners still identify both sides, even
  // if a collider has since been removed, and no contacts or impulse are sent.
  for (const auto& [key, t] : touching) {
    if (!touchingNow.count(key)) emitCollision(ContactPhase::Exit, key, t, false);
  }

  auto emitTrigger = [&](ContactPhase phase, const PairKey& key, const PairOwners& owners) {
    for (int side = 0; side < 2; ++side) triggerEvents.push_back(sideOf<TriggerEvent>(phase, key, owners, side));
  };
  for (const auto& [key, owners] : overlappingNow) {
    emitTrigger(overlapping.count(key) ? ContactPhase::Stay : ContactPhase::Enter, key, owners);
  }
  for (const auto& [key, owners] : overlapping) {
    if (!overlappingNow.count(key)) emitTrigger(ContactPhase::Exit, key, owners);
  }
  // Must come last, as the loops above need both steps; this step's pairs become the base for the
  // next comparison.
  std::swap(touching, touchingNow);
  std::swap(overlapping, overlappingNow);
}

}  // namespace engine
