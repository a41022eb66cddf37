/*
 * Simulates rigid bodies, colliders and triggers with Bullet, behind calls that take handles. A
 * body's enabled solid colliders are merged into one compound, remade by rebuildBody after
 * changes, while static colliders and triggers get objects of their own in attachCollider. Objects
 * carry their handle in Bullet's user indices, so filters and queries can find the records again.
 * Public poses describe the owner's origin but Bullet keeps the centre of mass, and bodyPose and
 * setBodyPose convert between the two. A step applies drag, sets kinematic targets, runs Bullet,
 * pulls back fast bodies and then gathers events.
 */
#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

namespace {

// Friction and bounciness of two touching colliders: their average.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  // Friction 0.6 against 0.2 gives 0.4; Bullet's default would multiply them to 0.12.
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// A body has to stay below both speeds for Bullet's deactivation time before it may sleep.
constexpr float kSleepLinear = 0.05f;   // m/s
constexpr float kSleepAngular = 0.05f;  // rad/s

// Volumes serve as weights for the centre of mass in rebuildBody, so only their ratios matter.
float shapeVolume(const ColliderShape& s) {
  switch (s.type) {
    case ShapeType::Box: return std::fabs(s.size.x * s.size.y * s.size.z);
    case ShapeType::Sphere: return 4.0f / 3.0f * kPi * s.radius * s.radius * s.radius;
    case ShapeType::Capsule: {
      // Height includes the caps: radius 0.5 and height 2 leave a cylinder of 1, and a volume of
      // about 1.31. A height below the diameter counts as a plain sphere.
      const float cyl = std::max(0.0f, s.height - 2 * s.radius);
      return kPi * s.radius * s.radius * (cyl + 4.0f / 3.0f * s.radius);
    }
    case ShapeType::ConvexHull:
    case ShapeType::TriangleMesh: {
      // Point shapes are weighed by their bounding box, a rough upper bound that needs no hull or
      // closed mesh.
      if (s.points.empty()) return 0.0f;
      Vec3 lo = s.points[0], hi = s.points[0];
      for (Vec3 p : s.points) { lo = minv(lo, p); hi = maxv(hi, p); }
      const Vec3 d = hi - lo;
      return d.x * d.y * d.z;
    }
  }
  return 0.0f;
}

}  // namespace

// ---------------------------------------------------------------- impl basics

PhysicsWorldImpl::PhysicsWorldImpl(float dt) : fixedStep(dt) {
  world.setGravity(btVector3(0, -9.81f, 0));
  filter.impl = this;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // These callbacks are Bullet globals, so they apply to every Bullet world in the process, not
  // just this one.
  gCalculateCombinedFrictionCallback = averageFriction;
  gCalculateCombinedRestitutionCallback = averageRestitution;
}

// The records own the objects, so they are taken out of the world before either is destroyed.
// Going from the end keeps the remaining indices valid as the array shrinks.
PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
    world.removeCollisionObject(world.getCollisionObjectArray()[i]);
  }
}

// Stores the kind and both halves of the handle on the object. The casts to int are undone in the
// lookups, and the generation lets a reused slot be told from the old one.
void PhysicsWorldImpl::tag(btCollisionObject& o, ObjectKind kind, uint32_t index, uint32_t generation) {
  o.setUserIndex(static_cast<int>(kind));
  o.setUserIndex2(static_cast<int>(index));
  o.setUserIndex3(static_cast<int>(generation));
}

// The id is written as soon as the kind matches, even if the record is gone, so callers must test
// the returned pointer before using it.
BodyRec* PhysicsWorldImpl::bodyOfObject(const btCollisionObject* o, BodyId* id) {
  if (!o || o->getUserIndex() != static_cast<int>(ObjectKind::Body)) return nullptr;
  const BodyId b{static_cast<uint32_t>(o->getUserIndex2()), static_cast<uint32_t>(o->getUserIndex3())};
  if (id) *id = b;
  return bodies.get(b);
}

ColliderRec* PhysicsWorldImpl::colliderOfObject(const btCollisionObject* o, ColliderId* id) {
  if (!o || o->getUserIndex() != static_cast<int>(ObjectKind::Collider)) return nullptr;
  const ColliderId c{static_cast<uint32_t>(o->getUserIndex2()), static_cast<uint32_t>(o->getUserIndex3())};
  if (id) *id = c;
  return colliders.get(c);
}

// Names the collider behind a hit. A static collider or trigger is its own object; for a body the
// index picks from children, which has the same order as the compound.
ColliderId PhysicsWorldImpl::colliderAt(const btCollisionObject* o, int childIndex) const {
  auto* self = const_cast<PhysicsWorldImpl*>(this);
  ColliderId cid;
  if (self->colliderOfObject(o, &cid)) return cid;
  if (const BodyRec* b = self->bodyOfObject(o)) {
    if (childIndex >= 0 && childIndex < static_cast<int>(b->children.size())) return b->children[childIndex];
    // Without a usable child index a body with one solid collider is still unambiguous; with more,
    // the answer is a null id.
    if (b->children.size() == 1) return b->children[0];
  }
  return {};
}

bool PhysicsWorldImpl::colliderActive(ColliderId id) const {
  const ColliderRec* c = colliders.get(id);
  return c && c->settings.enabled;
}

// ---------------------------------------------------------------- bodies

Pose PhysicsWorldImpl::bodyPose(const BodyRec& b) const {
  // Steps back from the centre of mass to the owner's origin: with com (0,1,0), no rotation and
  // Bullet's transform at (0,5,0), the owner is at (0,4,0).
  return fromBt(b.rigid->getWorldTransform()) * Pose{-b.com, Quat::identity()};
}

void PhysicsWorldImpl::setBodyPose(BodyRec& b, const Pose& pose) {
  const btTransform t = toBt(pose * Pose{b.com, Quat::identity()});
  b.rigid->setWorldTransform(t);
  // Bullet derives a kinematic body's velocity from the change since the interpolation transform,
  // so leaving the old one would turn a teleport into a huge speed.
  b.rigid->setInterpolationWorldTransform(t);
  // Kinematic bodies are read from their motion state in each step; a stale one would pull the
  // body back.
  b.motion->setWorldTransform(t);
  // Refreshes the bounds at once, so queries made before the next step find the body at its new
  // place.
  if (b.rigid->isInWorld()) world.updateSingleAabb(b.rigid.get());
}

void PhysicsWorldImpl::applyMass(BodyRec& b) {
  btRigidBody& r = *b.rigid;
  const BodySettings& s = b.settings;
  // Zero mass means immovable to Bullet's solver: a kinematic body pushes others and is not
  // pushed. It is also kept from sleeping, so that its targets are followed.
  if (s.kinematic) {
    r.setCollisionFlags(r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    r.setMassProps(0, btVector3(0, 0, 0));
    r.setLinearVelocity(btVector3(0, 0, 0));
    r.setAngularVelocity(btVector3(0, 0, 0));
    r.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    r.setCollisionFlags(r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    const float mass = std::max(s.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (b.compound->getNumChildShapes() > 0) {
      b.compound->calculateLocalInertia(mass, inertia);
    } else {
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }
    r.setMassProps(mass, inertia);
    // Bullet's ordinary state setter will not leave DISABLE_DEACTIVATION, so a body that stops
    // being kinematic needs the forced one to be able to sleep again.
    if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
  }
  if (s.useGravity) {
    r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(world.getGravity());
  } else {
    // Without this flag Bullet gives the body the world's gravity again whenever it is added to
    // the world.
    r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(btVector3(0, 0, 0));
  }
  // A factor of 0 removes motion on that axis: kLockX | kLockZ is 5 and gives (0,1,0), leaving
  // only y.
  auto factor = [](uint8_t locks) {
    return btVector3((locks & kLockX) ? 0 : 1, (locks & kLockY) ? 0 : 1, (locks & kLockZ) ? 0 : 1);
  };
  r.setLinearFactor(factor(s.freezePosition));
  r.setAngularFactor(factor(s.freezeRotation));
  // Brings the world-space inertia in line with the new mass and the current orientation.
  r.updateInertiaTensor();
}

void PhysicsWorldImpl::readd(btCollisionObject* o) {
  // Bullet asks the pair filter when two bounds start to overlap, not in every step. Removing and
  // adding the object drops its pairs and has them judged under the current rules.
  if (auto* r = btRigidBody::upcast(o)) {
    if (r->isInWorld()) world.removeRigidBody(r);
    world.addRigidBody(r);
  } else {
    if (o->getBroadphaseHandle()) world.removeCollisionObject(o);
    world.addCollisionObject(o);
  }
}

void PhysicsWorldImpl::rebuildBody(BodyId id) {
  BodyRec* b = bodies.get(id);
  if (!b) return;
  // Taken before com changes below; the same owner pose is restored at the end, so a shifted
  // centre of mass does not move the entity.
  const Pose pose = bodyPose(*b);
  // Out of the world during the swap, so that pairs and contacts of the old compound are dropped.
  if (b->rigid->isInWorld()) world.removeRigidBody(b->rigid.get());

  // Centre of mass: authored, or the volume-weighted centre of the solid colliders.
  std::vector<ColliderId> solid;
  float volume = 0;
  Vec3 weighted;
  for (ColliderId cid : b->colliders) {
    const ColliderRec* c = colliders.get(cid);
    // Disabled colliders and triggers add neither shape nor weight. Triggers live in objects of
    // their own.
    if (!c || !c->settings.enabled || c->settings.trigger) continue;
    solid.push_back(cid);
    // The floor gives a flat or empty shape a little weight and keeps the division below away from
    // zero.
    const float v = std::max(shapeVolume(c->settings.shape), 1e-6f);
    volume += v;
    weighted += c->settings.center * v;
  }
  // Volume 1 centred at x = 0 and volume 3 at x = 4 put the centre at (0 + 12) / 4 = 3.
  if (!b->comAuthored) b->com = volume > 0 ? weighted / volume : Vec3{};

  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solid.size()));
  b->children.clear();
  b->layerBits = 0;
  b->collideMask = 0;
  for (ColliderId cid : solid) {
    ColliderRec* c = colliders.get(cid);
    // Child offsets are relative to the centre of mass, which is the compound's origin. The
    // children list grows in step with the compound, as colliderAt relies on equal indices.
    compound->addChildShape(toBt(Pose{c->settings.center - b->com, c->settings.rotation}), c->shape.get());
    b->children.push_back(cid);
    b->layerBits |= 1u << c->settings.layer;
    // Both masks are unions over the solid colliders, so the broadphase judges the body as a
    // whole. A body without solid colliders has 0 and pairs with nothing.
    b->collideMask |= layers.collisionMask(c->settings.layer);
  }
  if (!solid.empty()) {
    // Bullet holds one friction and one restitution per object, so the first solid collider speaks
    // for the whole body.
    const ColliderRec* first = colliders.get(solid.front());
    b->rigid->setFriction(first->settings.friction);
    b->rigid->setRestitution(first->settings.bounciness);
  }
  // The rigid body must point to the new compound before the assignment below frees the old one.
  b->rigid->setCollisionShape(compound.get());
  b->compound = std::move(compound);
  // Continuous collision (see clampFastBodies): a sphere inside the body's thinnest side.
  b->sweepRadius = 0;
  if (!solid.empty()) {
    btVector3 lo, hi;
    b->compound->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 size = hi - lo;
    // A body measuring 2 by 1 by 0.5 gets a radius of 0.5 * 0.4 = 0.2.
    b->sweepRadius = std::max(std::min({size.x(), size.y(), size.z()}), 0.01f) * 0.4f;
  }
  // Needs the new compound, from which it computes the inertia.
  applyMass(*b);
  setBodyPose(*b, pose);
  if (b->simulated) world.addRigidBody(b->rigid.get());
  b->rigid->activate(true);
}

// ---------------------------------------------------------------- colliders

void PhysicsWorldImpl::buildShape(ColliderRec& c, bool dynamicOwner) {
  // Creates the Bullet shape for a record. With dynamicOwner set, a triangle mesh is replaced by
  // its hull, since Bullet's BVH mesh shape is meant for objects that do not move under forces.
  const ColliderShape& s = c.settings.shape;
  auto hull = [&](const std::vector<Vec3>& pts) -> std::unique_ptr<btCollisionShape> {
    if (pts.empty()) {
      log("physics: a convex collider has no points; it is a small sphere");
      return std::make_unique<btSphereShape>(0.01f);
    }
    auto h = std::make_unique<btConvexHullShape>();
    // The false puts off the bounds update for each point; one recalculation after the loop covers
    // them all.
    for (Vec3 p : pts) h->addPoint(toBt(p), false);
    h->recalcLocalAabb();
    h->optimizeConvexHull();
    h->setMargin(0.01f);
    return h;
  };
  switch (s.type) {
    case ShapeType::Box: {
      // Sizes are full extents and may be negative; the halves are made positive and at least 1
      // mm, so a flat box still has volume.
      const Vec3 half{std::max(std::fabs(s.size.x) * 0.5f, 1e-3f), std::max(std::fabs(s.size.y) * 0.5f, 1e-3f),
                      std::max(std::fabs(s.size.z) * 0.5f, 1e-3f)};
      c.shape = std::make_unique<btBoxShape>(toBt(half));
      // The margin never takes more than half of the thinnest half extent: a plate 0.02 thick has
      // half 0.01 and margin 0.005, while a 1 m cube keeps 0.04.
      c.shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
      break;
    }
    case ShapeType::Sphere: c.shape = std::make_unique<btSphereShape>(std::max(s.radius, 1e-3f)); break;
    case ShapeType::Capsule: {
      const float r = std::max(s.radius, 1e-3f);
      // Bullet's height leaves out the caps: height 2 with radius 0.5 becomes 1. When the caps
      // alone exceed the height it is 0, giving a sphere.
      const float cyl = std::max(0.0f, s.height - 2 * r);
      if (s.axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (s.axis == 2) c.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
      else c.shape = std::make_unique<btCapsuleShape>(r, cyl);
      break;
    }
    case ShapeType::ConvexHull: c.shape = hull(s.points); break;
    case ShapeType::TriangleMesh: {
      if (dynamicOwner) {
        log("physics: a triangle mesh on a rigid body collides as its convex hull");
        c.shape = hull(s.points);
        break;
      }
      auto mesh = std::make_unique<btTriangleMesh>();
      const size_t n = s.points.size();
      // An incomplete triple at the end is ignored, and a triangle that names a missing vertex is
      // skipped below instead of reading past the points.
      for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
        const uint32_t a = s.indices[i], b = s.indices[i + 1], d = s.indices[i + 2];
        if (a >= n || b >= n || d >= n) continue;
        mesh->addTriangle(toBt(s.points[a]), toBt(s.points[b]), toBt(s.points[d]), false);
      }
      if (mesh->getNumTriangles() == 0) {
        log("physics: a mesh collider has no triangles; it collides with nothing");
        c.shape = std::make_unique<btEmptyShape>();
        break;
      }
      c.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
      // The BVH shape refers to the triangle data without copying it, so the record has to keep
      // the mesh as long as the shape.
      c.mesh = std::move(mesh);
      break;
    }
  }
}

Pose PhysicsWorldImpl::colliderWorldPose(const ColliderRec& c) const {
  const Pose local{c.settings.center, c.settings.rotation};
  // The body's pose is used while the body exists; otherwise the collider counts as static and
  // staticPose is its frame.
  if (const BodyRec* b = bodies.get(c.body)) return bodyPose(*b) * local;
  return c.staticPose * local;
}

// Harmless to repeat: without an object there is nothing to remove. The shape stays in the record
// for the next attach.
void PhysicsWorldImpl::detachCollider(ColliderId id) {
  ColliderRec* c = colliders.get(id);
  if (!c) return;
  if (c->object && c->inWorld) world.removeCollisionObject(c->object.get());
  c->inWorld = false;
  c->object.reset();
}

void PhysicsWorldImpl::attachCollider(ColliderId id) {
  // Starting from a detached state lets the same call serve for a new collider and for refreshing
  // one whose settings changed.
  detachCollider(id);
  ColliderRec* c = colliders.get(id);
  if (!c) return;
  const bool onBody = bodies.contains(c->body);
  // A solid collider on a body gets no object here; it enters the world through the compound that
  // rebuildBody makes at the end, so its id must already be in the body's list.
  if (!onBody || c->settings.trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c->shape.get());
    tag(*o, ObjectKind::Collider, id.index, id.generation);
    o->setFriction(c->settings.friction);
    o->setRestitution(c->settings.bounciness);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c->settings.trigger) {
      // Triggers never sleep, so they notice bodies that sleep inside them.
      flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
      o->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      // A static object has nothing to simulate, so it starts asleep and leaves it to moving
      // bodies to keep a pair active.
      o->forceActivationState(ISLAND_SLEEPING);
    }
    o->setCollisionFlags(flags);
    o->setWorldTransform(toBt(colliderWorldPose(*c)));
    c->object = std::move(o);
    // A disabled collider keeps its object, posed but outside the world, where neither contacts
    // nor queries reach it.
    if (c->settings.enabled) {
      world.addCollisionObject(c->object.get());
      c->inWorld = true;
    }
  }
  if (onBody) rebuildBody(c->body);
}

// Moves the triggers that ride on bodies to their bodies' current poses. They are separate
// objects, so Bullet does not carry them along.
void PhysicsWorldImpl::syncTriggers() {
  colliders.forEach([&](ColliderId, ColliderRec& c) {
    if (!c.inWorld || !c.settings.trigger) return;
    const BodyRec* b = bodies.get(c.body);
    if (!b) return;
    c.object->setWorldTransform(toBt(bodyPose(*b) * Pose{c.settings.center, c.settings.rotation}));
    world.updateSingleAabb(c.object.get());
  });
}

namespace {
// Wakes every body whose bounds overlap the given object's, so that nothing sleeps on a
// collider that moved or went away.
void wakeAround(PhysicsWorldImpl& w, const btCollisionObject& o) {
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  // The padding of 0.1 on each side also catches bodies that rest with a small gap or just beside
  // the object.
  const btVector3 pad(0.1f, 0.1f, 0.1f);
  lo -= pad;
  hi += pad;
  w.bodies.forEach([&](BodyId, BodyRec& b) {
    btVector3 blo, bhi;
    b.rigid->getAabb(blo, bhi);
    if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b.rigid->activate(true);
  });
}
}  // namespace

// ---------------------------------------------------------------- pair rules

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  return impl->pairAllowed(static_cast<const btCollisionObject*>(a->m_clientObject),
                           static_cast<const btCollisionObject*>(b->m_clientObject));
}

bool PhysicsWorldImpl::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) {
  struct Side {
    BodyId owner;
    bool trigger = false, dynamic = false;
    uint32_t bits = 0, mask = 0;
  };
  auto side = [&](const btCollisionObject* o, Side& s) {
    // Reduces an object to what the rules need. A body brings the unions of its layers, a collider
    // object its own layer, along with the body it rides on, if any.
    BodyId bid;
    if (BodyRec* br = bodyOfObject(o, &bid)) {
      s.owner = bid;
      s.dynamic = !br->settings.kinematic;
      s.bits = br->layerBits;
      s.mask = br->collideMask;
      return true;
    }
    if (ColliderRec* c = colliderOfObject(o)) {
      s.owner = bodies.contains(c->body) ? c->body : BodyId{};
      s.trigger = c->settings.trigger;
      s.bits = 1u << c->settings.layer;
      s.mask = layers.collisionMask(c->settings.layer);
      return true;
    }
    return false;  // a query's own object
  };
  Side sa, sb;
  if (!side(a, sa) || !side(b, sb)) return true;
  // A trigger does not react to the body that carries it, nor two triggers on one body to each
  // other.
  if (sa.owner && sa.owner == sb.owner) return false;
  // Both sides have to accept the other's layer; one refusal is enough to drop the pair.
  if ((sa.mask & sb.bits) == 0 || (sb.mask & sa.bits) == 0) return false;
  // Two solids need at least one that can be pushed, so kinematic against static or kinematic
  // makes no contact.
  if (!sa.trigger && !sb.trigger) return sa.dynamic || sb.dynamic;
  // With a trigger involved, one side has to belong to a body. A static trigger therefore ignores
  // static colliders and other static triggers.
  return static_cast<bool>(sa.owner) || static_cast<bool>(sb.owner);
}

// Bullet sweeps only convex bodies, and ours are compounds: a dynamic body that moved
// further in the step than its sweep sphere is long is swept from where it was, and
// stopped where the sphere first touches something it collides with. Its velocity is
// kept, so the next step's contact handles the impact.
void PhysicsWorldImpl::clampFastBodies() {
  bodies.forEach([&](BodyId id, BodyRec& b) {
    if (b.settings.kinematic || !b.simulated || b.sweepRadius <= 0 || !b.rigid->isActive()) return;
    const btTransform now = b.rigid->getWorldTransform();
    const btVector3 from = b.preStepTransform.getOrigin(), to = now.getOrigin();
    const float travel = (to - from).length();
    // The radius is 0.4 of the thinnest side, so the limit is about half that side: radius 0.4
    // allows 0.5 m in a step, which at 0.02 s is 25 m/s.
    if (travel <= 1.25f * b.sweepRadius) return;
    QueryFilter f;
    // Only layers the body collides with can stop it; triggers are left out by the filter's
    // default.
    f.layerMask = b.collideMask;
    f.ignoreBody = id;
    btSphereShape sphere(b.sweepRadius);
    const auto hit = sweep(sphere, btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to), f);
    if (!hit) return;
    // The sweep's distance is measured along the path: a hit at 1.2 m of a 3 m travel gives 0.4,
    // and the origin goes to that point. The new rotation is kept.
    const float fraction = std::clamp(hit->distance / travel, 0.0f, 1.0f);
    btTransform clamped = now;
    clamped.setOrigin(from.lerp(to, fraction));
    // All three transforms have to agree, or Bullet and the motion state would still hold the pose
    // beyond the obstacle.
    b.rigid->setWorldTransform(clamped);
    b.rigid->setInterpolationWorldTransform(clamped);
    b.motion->setWorldTransform(clamped);
    world.updateSingleAabb(b.rigid.get());
  });
}

void PhysicsWorldImpl::applyDrag(float dt) {
  bodies.forEach([&](BodyId, BodyRec& b) {
    if (b.settings.kinematic || !b.rigid->isActive()) return;
    // Dividing slows a body without ever reversing it: drag 100 at 0.02 s leaves a third of the
    // speed, where multiplying by 1 - drag * dt would give -1. Negative drag counts as 0.
    b.rigid->setLinearVelocity(b.rigid->getLinearVelocity() / (1.0f + std::max(b.settings.drag, 0.0f) * dt));
    b.rigid->setAngularVelocity(b.rigid->getAngularVelocity() / (1.0f + std::max(b.settings.angularDrag, 0.0f) * dt));
  });
}

// ---------------------------------------------------------------- public API

PhysicsWorld::PhysicsWorld(float fixedStep) : impl_(std::make_unique<PhysicsWorldImpl>(fixedStep)) {}
PhysicsWorld::~PhysicsWorld() = default;

float PhysicsWorld::fixedStep() const { return impl_->fixedStep; }
void PhysicsWorld::setFixedStep(float dt) {
  // Zero, negative and NaN steps are refused, and the previous length stays.
  if (dt > 0) impl_->fixedStep = dt;
}
Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }
void PhysicsWorld::setGravity(Vec3 g) {
  impl_->world.setGravity(toBt(g));
  impl_->bodies.forEach([&](BodyId, BodyRec& b) {
    // Bullet's world passes new gravity only to bodies that are awake, so it is set on each one
    // here. Waking them lets resting bodies respond.
    if (b.settings.useGravity && !b.settings.kinematic) b.rigid->setGravity(toBt(g));
    b.rigid->activate(true);
  });
}

const LayerTable& PhysicsWorld::layers() const { return impl_->layers; }

void PhysicsWorld::setLayers(const LayerTable& layers) {
  impl_->layers = layers;
  // Handles are collected first, so that the rebuilding happens outside the walk over the bodies.
  std::vector<BodyId> ids;
  impl_->bodies.forEach([&](BodyId id, BodyRec&) { ids.push_back(id); });
  for (BodyId id : ids) impl_->rebuildBody(id);
  impl_->colliders.forEach([&](ColliderId, ColliderRec& c) {
    // Static colliders and triggers are not part of a compound; adding them again has their pairs
    // judged by the new table.
    if (c.inWorld) impl_->readd(c.object.get());
  });
}

// Each call rebuilds every body, so several changes are cheaper as one table given to setLayers.
void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  LayerTable t = impl_->layers;
  t.setCollides(a, b, collide);
  setLayers(t);
}

void PhysicsWorld::step() {
  PhysicsWorldImpl& w = *impl_;
  const float dt = w.fixedStep;
  // Drag comes first, so the velocity recorded below is the one the solver really starts from.
  w.applyDrag(dt);
  w.bodies.forEach([&](BodyId, BodyRec& b) {
    if (b.moveTarget && b.settings.kinematic) {
      // Bullet reads a kinematic body's motion state during the step and derives a velocity from
      // the movement, so the body pushes what it meets instead of jumping through it.
      b.motion->setWorldTransform(toBt(b.target * Pose{b.com, Quat::identity()}));
    }
    b.moveTarget = false;
    b.preStepVelocity = fromBt(b.rigid->getLinearVelocity());
    // The start of the path that clampFastBodies sweeps after the step.
    b.preStepTransform = b.rigid->getWorldTransform();
  });
  // Triggers are placed before the step so that Bullet finds their overlaps at the bodies' current
  // poses, and again after the clamp so that later queries see them where the bodies ended up.
  w.syncTriggers();
  w.stepWheels(dt);
  // With 0 substeps Bullet advances by exactly dt, once, without accumulating or interpolating
  // time.
  w.world.stepSimulation(dt, 0, dt);
  w.clampFastBodies();
  w.syncTriggers();
  w.placeWheels();
  w.gatherEvents();
}

BodyId PhysicsWorld::createBody(const BodySettings& settings, const Pose& pose) {
  BodyRec rec;
  rec.settings = settings;
  rec.compound = std::make_unique<btCompoundShape>(true, 0);
  rec.motion = std::make_unique<btDefaultMotionState>(toBt(pose));
  // The floor matters because Bullet reads mass 0 as a static body.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(settings.mass, 1e-4f), rec.motion.get(), rec.compound.get());
  rec.rigid = std::make_unique<btRigidBody>(info);
  // Bullet's own damping is off, since applyDrag does that work with a different formula.
  rec.rigid->setDamping(0, 0);
  rec.rigid->setSleepingThresholds(kSleepLinear, kSleepAngular);
  // The handle exists only after the insert, so tagging follows it. The rigid body is held by a
  // unique_ptr and keeps its address when the record moves.
  const BodyId id = impl_->bodies.insert(std::move(rec));
  BodyRec* b = impl_->bodies.get(id);
  PhysicsWorldImpl::tag(*b->rigid, ObjectKind::Body, id.index, id.generation);
  impl_->world.addRigidBody(b->rigid.get());
  // Applies mass, gravity and axis locks from the settings, even though there are no colliders
  // yet.
  impl_->rebuildBody(id);
  return id;
}

void PhysicsWorld::destroyBody(BodyId id) {
  BodyRec* b = impl_->bodies.get(id);
  if (!b) return;
  // Walks a copy, so the loop does not depend on the body's own list while wheels are erased.
  for (WheelId wh : std::vector<WheelId>(b->wheels)) impl_->wheels.erase(wh);
  const std::vector<ColliderId> owned = b->colliders;
  b->colliders.clear();
  impl_->rebuildBody(id);  // empties the compound before the shapes go
  for (ColliderId c : owned) {
    impl_->detachCollider(c);
    impl_->colliders.erase(c);
  }
  // The rebuild has put a simulated body back into the world, so it must be removed before the
  // record, and the rigid body with it, goes.
  b = impl_->bodies.get(id);
  if (b->rigid->isInWorld()) impl_->world.removeRigidBody(b->rigid.get());
  impl_->bodies.erase(id);
}

bool PhysicsWorld::exists(BodyId body) const { return impl_->bodies.contains(body); }
const BodySettings* PhysicsWorld::settings(BodyId body) const {
  const BodyRec* b = impl_->bodies.get(body);
  return b ? &b->settings : nullptr;
}

void PhysicsWorld::setMass(BodyId body, float mass) {
  if (BodyRec* b = impl_->bodies.get(body)) {
    b->settings.mass = mass;
    // Inertia follows from mass and shape, so both are recomputed together. A sleeping body is not
    // woken.
    impl_->applyMass(*b);
  }
}
void PhysicsWorld::setDrag(BodyId body, float drag) {
  if (BodyRec* b = impl_->bodies.get(body)) b->settings.drag = drag;
}
void PhysicsWorld::setAngularDrag(BodyId body, float angularDrag) {
  if (BodyRec* b = impl_->bodies.get(body)) b->settings.angularDrag = angularDrag;
}
void PhysicsWorld::setKinematic(BodyId body, bool kinematic) {
  BodyRec* b = impl_->bodies.get(body);
  // Setting the same value again returns early and so does not stop a moving body.
  if (!b || b->settings.kinematic == kinematic) return;
  b->settings.kinematic = kinematic;
  b->rigid->setLinearVelocity(btVector3(0, 0, 0));
  b->rigid->setAngularVelocity(btVector3(0, 0, 0));
  // Whether a pair is allowed depends on this flag, and the rebuild's removal and re-adding has
  // the pairs judged again.
  impl_->rebuildBody(body);
}
void PhysicsWorld::setUseGravity(BodyId body, bool useGravity) {
  if (BodyRec* b = impl_->bodies.get(body)) {
    b->settings.useGravity = useGravity;
    impl_->applyMass(*b);
    b->rigid->activate(true);
  }
}
void PhysicsWorld::setFreezePosition(BodyId body, uint8_t axes) {
  if (BodyRec* b = impl_->bodies.get(body)) {
    b->settings.freezePosition = axes;
    impl_->applyMass(*b);
  }
}
void PhysicsWorld::setFreezeRotation(BodyId body, uint8_t axes) {
  if (BodyRec* b = impl_->bodies.get(body)) {
    b->settings.freezeRotation = axes;
    impl_->applyMass(*b);
  }
}

Pose PhysicsWorld::pose(BodyId body) const {
  const BodyRec* b = impl_->bodies.get(body);
  return b ? impl_->bodyPose(*b) : Pose{};
}

// Places the body at once, without sweeping the path between. Its velocity is kept, while a
// pending kinematic target is dropped so that the next step does not undo the placement.
void PhysicsWorld::teleport(BodyId body, const Pose& p) {
  BodyRec* b = impl_->bodies.get(body);
  if (!b) return;
  impl_->setBodyPose(*b, p);
  b->moveTarget = false;
  b->rigid->activate(true);
}

void PhysicsWorld::movePosition(BodyId body, Vec3 position) {
  BodyRec* b = impl_->bodies.get(body);
  if (!b) return;
  if (!b->settings.kinematic) return teleport(body, {position, impl_->bodyPose(*b).rotation});
  // The target starts from the current pose, so moving only the position keeps the rotation. If
  // moveRotation was called in the same step, its target is kept and both take effect together.
  if (!b->moveTarget) b->target = impl_->bodyPose(*b);
  b->target.position = position;
  b->moveTarget = true;
}

void PhysicsWorld::moveRotation(BodyId body, Quat rotation) {
  BodyRec* b = impl_->bodies.get(body);
  if (!b) return;
  if (!b->settings.kinematic) return teleport(body, {impl_->bodyPose(*b).position, rotation});
  if (!b->moveTarget) b->target = impl_->bodyPose(*b);
  b->target.rotation = rotation.normalized();
  b->moveTarget = true;
}

Vec3 PhysicsWorld::velocity(BodyId body) const {
  const BodyRec* b = impl_->bodies.get(body);
  return b ? fromBt(b->rigid->getLinearVelocity()) : Vec3{};
}
void PhysicsWorld::setVelocity(BodyId body, Vec3 v) {
  BodyRec* b = impl_->bodies.get(body);
  // The square is tested, which also refuses finite but huge values: 1e20 squared overflows a
  // float.
  if (!b || b->settings.kinematic || !std::isfinite(v.sqrLength())) return;
  b->rigid->setLinearVelocity(toBt(v));
  b->rigid->activate(true);
}
Vec3 PhysicsWorld::angularVelocity(BodyId body) const {
  const BodyRec* b = impl_->bodies.get(body);
  return b ? fromBt(b->rigid->getAngularVelocity()) : Vec3{};
}
void PhysicsWorld::setAngularVelocity(BodyId body, Vec3 w) {
  BodyRec* b = impl_->bodies.get(body);
  if (!b || b->settings.kinematic || !std::isfinite(w.sqrLength())) return;
  b->rigid->setAngularVelocity(toBt(w));
  b->rigid->activate(true);
}
Vec3 PhysicsWorld::pointVelocity(BodyId body, Vec3 worldPoint) const {
  const BodyRec* b = impl_->bodies.get(body);
  if (!b) return {};
  // Bullet wants the point relative to the centre of mass; the result adds the spin's share to the
  // linear velocity.
  return fromBt(b->rigid->getVelocityInLocalPoint(toBt(worldPoint) - b->rigid->getCenterOfMassPosition()));
}

Vec3 PhysicsWorld::centerOfMass(BodyId body) const {
  const BodyRec* b = impl_->bodies.get(body);
  return b ? b->com : Vec3{};
}
Vec3 PhysicsWorld::worldCenterOfMass(BodyId body) const {
  const BodyRec* b = impl_->bodies.get(body);
  return b ? fromBt(b->rigid->getCenterOfMassPosition()) : Vec3{};
}
void PhysicsWorld::setCenterOfMass(BodyId body, Vec3 local) {
  BodyRec* b = impl_->bodies.get(body);
  if (!b) return;
  const Pose p = impl_->bodyPose(*b);
  b->comAuthored = true;
  // Keep the owner where it is while the body's origin moves to the new centre.
  const Vec3 v = fromBt(b->rigid->getLinearVelocity()), w = fromBt(b->rigid->getAngularVelocity());
  b->com = local;
  // Has to precede the rebuild, which reads the owner pose through com. With the owner at (0,4,0)
  // and com going from 0 to (0,1,0), it would otherwise read (0,3,0).
  impl_->setBodyPose(*b, p);
  impl_->rebuildBody(body);
  b = impl_->bodies.get(body);
  b->rigid->setLinearVelocity(toBt(v));
  b->rigid->setAngularVelocity(toBt(w));
}
void PhysicsWorld::resetCenterOfMass(BodyId body) {
  BodyRec* b = impl_->bodies.get(body);
  if (!b) return;
  const Pose p = impl_->bodyPose(*b);
  b->comAuthored = false;
  // Zeroed and applied first, so that the rebuild reads the right owner pose before it computes
  // the centre from the colliders.
  b->com = {};
  impl_->setBodyPose(*b, p);
  impl_->rebuildBody(body);
}

namespace {
btMatrix3x3 worldInertia(const btRigidBody& r) {
  const btVector3 inv = r.getInvInertiaDiagLocal();
  // Bullet stores inverses, where 0 means the axis cannot turn. It stays 0 here, so such an axis
  // gets no torque and there is no division by zero.
  const btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0, inv.z() > 0 ? 1 / inv.z() : 0);
  const btMatrix3x3& basis = r.getWorldTransform().getBasis();
  // Rotates the diagonal from the body's frame to world axes: R * D * transpose(R).
  return basis.scaled(diag) * basis.transpose();
}
// Forces act on dynamic bodies only; a zero force does not wake a body, and a force that
// is not finite is refused rather than poisoning the simulation.
bool usable(const BodyRec* b, Vec3 v) {
  return b && !b->settings.kinematic && v.sqrLength() > 0 && std::isfinite(v.sqrLength());
}
}  // namespace

void PhysicsWorld::addForce(BodyId body, Vec3 force, ForceMode mode) {
  BodyRec* b = impl_->bodies.get(body);
  if (!usable(b, force)) return;
  btRigidBody& r = *b->rigid;
  // The same floor as in applyMass, so the modes that ignore mass cancel exactly the mass Bullet
  // uses.
  const float m = std::max(b->settings.mass, 1e-4f);
  // Forces add up and act over the next step; impulses change the velocity at once. For the two
  // modes that ignore mass it is multiplied in beforehand: acceleration 3 on mass 2 is force 6.
  switch (mode) {
    case ForceMode::Force: r.applyCentralForce(toBt(force)); break;
    case ForceMode::Acceleration: r.applyCentralForce(toBt(force * m)); break;
    case ForceMode::Impulse: r.applyCentralImpulse(toBt(force)); break;
    case ForceMode::VelocityChange: r.applyCentralImpulse(toBt(force * m)); break;
  }
  r.activate(true);
}

void PhysicsWorld::addRelativeForce(BodyId body, Vec3 localForce, ForceMode mode) {
  // The shift by com does not rotate, so the owner's rotation is also the rigid body's.
  addForce(body, pose(body).rotation * localForce, mode);
}

void PhysicsWorld::addForceAtPosition(BodyId body, Vec3 force, Vec3 worldPoint, ForceMode mode) {
  BodyRec* b = impl_->bodies.get(body);
  if (!usable(b, force)) return;
  btRigidBody& r = *b->rigid;
  const float m = std::max(b->settings.mass, 1e-4f);
  // The lever arm from the centre of mass: a force of 10 applied 2 m to the side also brings a
  // torque of 20.
  const btVector3 rel = toBt(worldPoint) - r.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: r.applyForce(toBt(force), rel); break;
    case ForceMode::Acceleration: r.applyForce(toBt(force * m), rel); break;
    case ForceMode::Impulse: r.applyImpulse(toBt(force), rel); break;
    case ForceMode::VelocityChange: r.applyImpulse(toBt(force * m), rel); break;
  }
  r.activate(true);
}

void PhysicsWorld::addTorque(BodyId body, Vec3 torque, ForceMode mode) {
  BodyRec* b = impl_->bodies.get(body);
  if (!usable(b, torque)) return;
  btRigidBody& r = *b->rigid;
  switch (mode) {
    case ForceMode::Force: r.applyTorque(toBt(torque)); break;
    // Inertia turns the wanted angular acceleration into the torque that causes it, whatever the
    // body's mass or shape.
    case ForceMode::Acceleration: r.applyTorque(worldInertia(r) * toBt(torque)); break;
    case ForceMode::Impulse: r.applyTorqueImpulse(toBt(torque)); break;
    case ForceMode::VelocityChange: r.applyTorqueImpulse(worldInertia(r) * toBt(torque)); break;
  }
  r.activate(true);
}

void PhysicsWorld::addRelativeTorque(BodyId body, Vec3 localTorque, ForceMode mode) {
  addTorque(body, pose(body).rotation * localTorque, mode);
}

void PhysicsWorld::setSimulated(BodyId body, bool on) {
  BodyRec* b = impl_->bodies.get(body);
  // The early return matters, as adding a body to the world twice would register it twice. The
  // flag also tells rebuildBody whether to put the body back.
  if (!b || b->simulated == on) return;
  b->simulated = on;
  if (on) {
    impl_->world.addRigidBody(b->rigid.get());
    b->rigid->activate(true);
  } else if (b->rigid->isInWorld()) {
    impl_->world.removeRigidBody(b->rigid.get());
  }
}

bool PhysicsWorld::simulated(BodyId body) const {
  const BodyRec* b = impl_->bodies.get(body);
  return b && b->simulated;
}

bool PhysicsWorld::sleeping(BodyId body) const {
  const BodyRec* b = impl_->bodies.get(body);
  return b && !b->rigid->isActive();
}
void PhysicsWorld::wakeUp(BodyId body) {
  if (BodyRec* b = impl_->bodies.get(body)) b->rigid->activate(true);
}

ColliderId PhysicsWorld::addCollider(BodyId body, const ColliderSettings& settings, const Pose& staticPose) {
  ColliderRec rec;
  rec.settings = settings;
  // The layer is used as a shift count and a table index, so an invalid one falls back to 0.
  if (!LayerTable::valid(rec.settings.layer)) rec.settings.layer = 0;
  const BodyRec* b = impl_->bodies.get(body);
  // An unknown or null body makes a static collider placed by staticPose.
  rec.body = b ? body : BodyId{};
  rec.staticPose = staticPose;
  // A trigger on a body may keep its triangle mesh; only a solid one needs the hull.
  impl_->buildShape(rec, b != nullptr && !rec.settings.trigger);
  const ColliderId id = impl_->colliders.insert(std::move(rec));
  // Must come before attachCollider, whose rebuild reads the body's list.
  if (BodyRec* owner = impl_->bodies.get(body)) owner->colliders.push_back(id);
  impl_->attachCollider(id);
  // Wakes bodies around a new static collider. One on a body needs no such call, since the rebuild
  // activates its body.
  if (ColliderRec* c = impl_->colliders.get(id); c && c->inWorld && !c->settings.trigger) wakeAround(*impl_, *c->object);
  return id;
}

void PhysicsWorld::removeCollider(ColliderId id) {
  ColliderRec* c = impl_->colliders.get(id);
  if (!c) return;
  // Done while the object still exists, as its bounds tell which bodies may have rested on it.
  if (c->inWorld) wakeAround(*impl_, *c->object);
  impl_->detachCollider(id);
  const BodyId body = c->body;
  if (BodyRec* b = impl_->bodies.get(body)) {
    std::erase(b->colliders, id);
    // The compound points to this collider's shape, so it is remade without it before the record
    // and the shape are erased.
    impl_->rebuildBody(body);
  }
  impl_->colliders.erase(id);
}

bool PhysicsWorld::exists(ColliderId c) const { return impl_->colliders.contains(c); }
const ColliderSettings* PhysicsWorld::settings(ColliderId c) const {
  const ColliderRec* r = impl_->colliders.get(c);
  return r ? &r->settings : nullptr;
}
BodyId PhysicsWorld::bodyOf(ColliderId c) const {
  const ColliderRec* r = impl_->colliders.get(c);
  return r ? r->body : BodyId{};
}

void PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
  ColliderRec* c = impl_->colliders.get(id);
  if (!c || c->settings.enabled == enabled) return;
  // Has an effect only when disabling: bodies resting on the collider must wake to fall.
  if (c->inWorld) wakeAround(*impl_, *c->object);
  c->settings.enabled = enabled;
  impl_->attachCollider(id);
}

void PhysicsWorld::setTrigger(ColliderId id, bool trigger) {
  ColliderRec* c = impl_->colliders.get(id);
  if (!c || c->settings.trigger == trigger) return;
  c->settings.trigger = trigger;
  if (impl_->bodies.contains(c->body)) {
    // A body's solid collider may need its hull form; rebuild the shape out of the compound first.
    std::erase(impl_->bodies.get(c->body)->colliders, id);
    impl_->rebuildBody(c->body);
    impl_->detachCollider(id);
    c = impl_->colliders.get(id);
    c->mesh.reset();
    impl_->buildShape(*c, !trigger);
    // The id goes to the end of the list, and the attach below rebuilds the body with it included.
    impl_->bodies.get(c->body)->colliders.push_back(id);
  }
  impl_->attachCollider(id);
}

void PhysicsWorld::setLayer(ColliderId id, int layer) {
  ColliderRec* c = impl_->colliders.get(id);
  if (!c || !LayerTable::valid(layer) || c->settings.layer == layer) return;
  c->settings.layer = layer;
  // Attaching anew refreshes the body's layer masks and makes Bullet judge the pairs again.
  impl_->attachCollider(id);
}

void PhysicsWorld::setUser(ColliderId id, uint64_t user) {
  if (ColliderRec* c = impl_->colliders.get(id)) c->settings.user = user;
}

void PhysicsWorld::setLocalPose(ColliderId id, Vec3 center, Quat rotation) {
  ColliderRec* c = impl_->colliders.get(id);
  if (!c) return;
  c->settings.center = center;
  c->settings.rotation = rotation.normalized();
  if (impl_->bodies.contains(c->body)) {
    // A trigger on a body needs nothing now, because syncTriggers places it from the settings in
    // the next step.
    if (!c->settings.trigger) impl_->rebuildBody(c->body);
  } else {
    // The pose is the same, but setting it again recomputes the object's transform with the new
    // offset.
    setStaticPose(id, c->staticPose);
  }
}

void PhysicsWorld::setStaticPose(ColliderId id, const Pose& p) {
  ColliderRec* c = impl_->colliders.get(id);
  if (!c || impl_->bodies.contains(c->body)) return;
  // Bodies are woken at the old place, where support may vanish, and again at the new one, where
  // the collider may now reach them.
  if (c->inWorld) wakeAround(*impl_, *c->object);
  c->staticPose = p;
  if (!c->object) return;
  c->object->setWorldTransform(toBt(impl_->colliderWorldPose(*c)));
  if (c->inWorld) {
    impl_->world.updateSingleAabb(c->object.get());
    wakeAround(*impl_, *c->object);
  }
}

Pose PhysicsWorld::worldPose(ColliderId id) const {
  const ColliderRec* c = impl_->colliders.get(id);
  return c ? impl_->colliderWorldPose(*c) : Pose{};
}

const std::vector<CollisionEvent>& PhysicsWorld::collisionEvents() const { return impl_->collisionEvents; }
const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const { return impl_->triggerEvents; }

bool PhysicsWorld::deliverable(const CollisionEvent& e) const {
  if (!impl_->colliderActive(e.self)) return false;
  // An exit needs only self to be active, because the removal or disabling of the other collider
  // can be what ended the contact.
  return e.phase == ContactPhase::Exit || impl_->colliderActive(e.other);
}
bool PhysicsWorld::deliverable(const TriggerEvent& e) const {
  if (!impl_->colliderActive(e.self)) return false;
  return e.phase == ContactPhase::Exit || impl_->colliderActive(e.other);
}

}  // namespace engine
