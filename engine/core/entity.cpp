/*
 * Keeps a tree of entities and works out world poses on demand: a transform stores local values,
 * and world reads climb the parent links to the root. World setters convert through the parent and
 * store local values again. Changes are stamped from one shared counter, so callers can tell
 * whether a cached pose is stale.
 */
#include "engine/core/entity.h"

#include <algorithm>
#include <atomic>

#include "engine/core/world.h"

namespace engine {

// --- Transform ---

namespace {
// Shared by the main thread and background scene builds.
std::atomic<uint64_t> gTransformEpoch{0};
}  // namespace

// fetch_add returns the old count, so the first mark is 1 and 0 is left for a transform never
// changed. Relaxed order is enough because the counter guards no other data.
void Transform::markChanged() { version_ = gTransformEpoch.fetch_add(1, std::memory_order_relaxed) + 1; }

uint64_t Transform::worldVersion() const {
  uint64_t v = version_;
  // The latest change in the chain has the largest mark: own 5 and parent 3 give 5, and once the
  // parent is stamped 9 the result is 9.
  for (const Entity* p = owner_->parent_; p; p = p->parent_) v = std::max(v, p->transform_.version_);
  return v;
}

Vec3 Transform::position() const {
  const Entity* p = owner_->parent_;
  return p ? p->transform_.localToWorld().transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  Quat r = localRotation_;
  for (const Entity* p = owner_->parent_; p; p = p->parent_) r = p->transform_.localRotation_ * r;
  return r;
}

void Transform::setPosition(Vec3 p) {
  const Entity* parent = owner_->parent_;
  localPosition_ = parent ? parent->transform_.worldToLocal().transformPoint(p) : p;
  touch();
}

void Transform::setRotation(const Quat& r) {
  const Entity* parent = owner_->parent_;
  localRotation_ = (parent ? parent->transform_.rotation().inverse() * r : r).normalized();
  touch();
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Entity* p = owner_->parent_; p; p = p->parent_) s = scale(s, p->transform_.localScale_);
  return s;
}

Mat4 Transform::localToWorld() const {
  const Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
  const Entity* p = owner_->parent_;
  return p ? p->transform_.localToWorld() * local : local;
}

void Transform::rotate(Vec3 euler, bool worldSpace) {
  const Quat q = Quat::euler(euler);
  if (worldSpace) setRotation(q * rotation());
  else {
    localRotation_ = (localRotation_ * q).normalized();
    touch();
  }
}

void Transform::lookAt(Vec3 target, Vec3 up) {
  const Vec3 dir = target - position();
  // A target at the own position gives no direction, so the rotation is kept.
  if (dir.sqrLength() > 0.0f) setRotation(Quat::lookRotation(dir, up));
}

Entity* Transform::parent() const { return owner_->parent_; }
const std::vector<Entity*>& Transform::children() const { return owner_->children_; }

void Transform::setParent(Entity* newParent, bool worldPositionStays) {
  Entity& self = *owner_;
  if (newParent == self.parent_) return;
  for (Entity* p = newParent; p; p = p->parent_)
    if (p == &self) return;  // never under itself
  // These reads go through the parent chain, so they must come before the links change.
  const Vec3 pos = position();
  const Quat rot = rotation();
  const Vec3 lossy = lossyScale();
  if (self.parent_) {
    auto& sib = self.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &self), sib.end());
  }
  self.parent_ = newParent;
  if (newParent) newParent->children_.push_back(&self);
  touch();
  if (worldPositionStays) {
    setPosition(pos);
    setRotation(rot);
    const Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3::one();
    // World scale 6 under a parent of scale 2 gives local 3. Where the parent's axis is 0, the
    // world value is taken undivided.
    localScale_ = {ps.x != 0 ? lossy.x / ps.x : lossy.x, ps.y != 0 ? lossy.y / ps.y : lossy.y,
                   ps.z != 0 ? lossy.z / ps.z : lossy.z};
  }
  self.world_->setActiveState(self, newParent ? newParent->activeInHierarchy_ : self.world_->live());
}

// --- Entity ---

Entity::Entity(World& world, std::string n) : name(std::move(n)), world_(&world), transform_(*this) {}

Entity::~Entity() = default;

void Entity::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // The own flag is still recorded, but a destroyed entity's hierarchy state is left alone.
  if (destroyed_) return;
  world_->setActiveState(*this, parent_ ? parent_->activeInHierarchy_ : world_->live());
}

Entity* Entity::child(const std::string& childName) const {
  for (Entity* c : children_)
    if (c->name == childName) return c;
  return nullptr;
}

std::string Entity::path() const { return parent_ ? parent_->path() + "/" + name : name; }

void Entity::attach(std::shared_ptr<Component> c) {
  c->entity_ = this;
  components_.push_back(c);
  world_->onAttached(*c);
}

}  // namespace engine
