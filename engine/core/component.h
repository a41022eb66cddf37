#pragma once
// The base of every behaviour. The engine calls the hooks:
//   onCreate   once, when the entity is first active in the hierarchy
//   onEnable   after creation and at every later activation or enabling
//   start      once, just before the first physicsStep or update, only while enabled
//   physicsStep / update / lateUpdate   while enabled and active
//   onDisable  when disabled or deactivated;  onDestroy  when destroyed
// Collision, trigger and pointer callbacks and remote calls still reach a
// disabled component on an active entity.
#include <memory>
#include <string>

#include "engine/core/events.h"
#include "engine/core/handle.h"
#include "engine/core/methods.h"
#include "engine/core/routine.h"

namespace engine {

class Entity;
class Engine;
class World;
class Transform;
struct Time;
class Input;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void physicsStep() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionStay(const Collision&) {}
  virtual void onCollisionExit(const Collision&) {}
  virtual void onTriggerEnter(Component& /*otherCollider*/) {}
  virtual void onTriggerStay(Component& /*otherCollider*/) {}
  virtual void onTriggerExit(Component& /*otherCollider*/) {}
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}

  // Operations offered by name (UI controls, remote calls). None by default.
  virtual const MethodTable* methods() const { return nullptr; }
  // Invokes an operation by name; false when there is none or the arguments do not fit.
  bool invoke(const std::string& op, const ValueArray& args = {}, const CallInfo& info = {});

  // The readable name of the component's type (e.g. "TelaEula").
  std::string typeName() const;

  Entity& entity() const { return *entity_; }
  Transform& transform() const;
  World& world() const;
  Engine& engine() const;
  const Time& time() const;
  Input& input() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Timed routines owned by this component's entity.
  RoutineId startRoutine(Routine r);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  template <class T>
  T* get() const;

 private:
  friend class Entity;
  friend class World;
  Entity* entity_ = nullptr;  // the owning entity; a component never outlives it
  uint64_t seq_ = 0;          // creation sequence, orders components on one entity
  bool enabled_ = true;
  bool created_ = false;
  bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
  bool started_ = false;
  bool destroyed_ = false;
};

template <class T>
Ref<T> refTo(T* c) {
  if (!c) return {};
  return Ref<T>(std::static_pointer_cast<T>(c->shared_from_this()));
}

}  // namespace engine
