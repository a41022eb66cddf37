#pragma once
// Entities: a name, a tag, a layer, an own active flag and an active-in-hierarchy
// state, a transform and components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/mat4.h"

namespace engine {

class World;

class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(&owner) {}

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; touch(); }
  void setLocalRotation(const Quat& r) { localRotation_ = r.normalized(); touch(); }
  void setLocalScale(Vec3 s) { localScale_ = s; touch(); }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 e) { localRotation_ = Quat::euler(e); touch(); }

  // A mark that grows whenever this transform or one of its parents changes
  // (or is re-parented): equal marks mean an unchanged world pose.
  uint64_t worldVersion() const;
  void markChanged();

  Vec3 position() const;
  Quat rotation() const;
  void setPosition(Vec3 p);
  void setRotation(const Quat& r);
  void setPositionAndRotation(Vec3 p, const Quat& r) { setPosition(p); setRotation(r); }
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return localToWorld().inverse(); }
  Vec3 transformPoint(Vec3 p) const { return localToWorld().transformPoint(p); }
  Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocal().transformPoint(p); }
  Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }

  void translate(Vec3 d, bool worldSpace = false) { setPosition(position() + (worldSpace ? d : rotation() * d)); }
  // Rotates by Euler angles, about local axes by default.
  void rotate(Vec3 euler, bool worldSpace = false);
  void lookAt(Vec3 target, Vec3 up = Vec3::up());

  Entity* parent() const;
  const std::vector<Entity*>& children() const;
  // Re-parents; keeps the world pose when worldPositionStays.
  void setParent(Entity* parent, bool worldPositionStays = true);

 private:
  void touch() { markChanged(); }
  Entity* owner_;
  uint64_t version_ = 0;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
};

class Entity : public std::enable_shared_from_this<Entity> {
 public:
  Entity(World& world, std::string name);
  ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool surviveLoads = false;  // a root marked so is kept by scene loads

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  bool destroyed() const { return destroyed_; }

  Entity* parent() const { return parent_; }
  const std::vector<Entity*>& children() const { return children_; }
  Entity* child(const std::string& childName) const;
  // Path from the root, names joined with '/'.
  std::string path() const;

  template <class T, class... A>
  T& add(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_shared<T>(std::forward<A>(args)...);
    T& ref = *c;
    attach(c);
    return ref;
  }
  template <class T>
  T* get() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // This entity first, then its descendants in pre-order.
  template <class T>
  T* getInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (T* t = get<T>()) return t;
    for (Entity* ch : children_)
      if (T* t = ch->getInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAllInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  // This entity first, then its ancestors.
  template <class T>
  T* getInParent(bool includeInactive = false) const {
    for (const Entity* e = this; e; e = e->parent_)
      if (includeInactive || e->activeInHierarchy_)
        if (T* t = e->get<T>()) return t;
    return nullptr;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  Ref<Entity> ref() { return Ref<Entity>(shared_from_this()); }

 private:
  friend class World;
  friend class Transform;
  void attach(std::shared_ptr<Component> c);
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
      for (T* t : getAll<T>()) out.push_back(t);
    for (Entity* ch : children_) ch->collectInChildren<T>(out, includeInactive);
  }

  World* world_;
  Transform transform_;
  Entity* parent_ = nullptr;        // kept valid: a destroyed entity leaves its parent first
  std::vector<Entity*> children_;
  std::vector<std::shared_ptr<Component>> components_;
  uint64_t order_ = 0;              // scene order
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // true once in a live world and active up to the root
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
};

template <class T>
T* Component::get() const { return entity_->get<T>(); }

}  // namespace engine
