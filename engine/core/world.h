#pragma once
// The entities of the running scene, their lifecycle and their routines.
// A world is live (hooks run) or staging (a scene or template being built:
// nothing runs until it is adopted into the live world).
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/routine.h"

namespace engine {

class Engine;

class World {
 public:
  World(Engine* engine, bool live);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Engine& engine() const { return *engine_; }
  bool hasEngine() const { return engine_ != nullptr; }
  bool live() const { return live_; }

  // A new entity, active, as the last child of parent (or a root).
  Entity& create(std::string name, Entity* parent = nullptr);
  // Destroys the entity and its children at the end of the frame, or `delay`
  // scaled seconds later.
  void destroy(Entity& e, float delay = 0.0f);
  void destroy(Component& c);

  // Look-ups over active entities in scene order.
  Entity* find(const std::string& name) const;
  Entity* findWithTag(const std::string& tag) const;
  std::vector<Entity*> findAllWithTag(const std::string& tag) const;
  // By path from a root ("Canvas/Panel/Button"), active or not.
  Entity* findPath(const std::string& path) const;
  template <class T>
  T* findObjectOfType() const {
    for (const auto& e : entities_)
      if (e->activeInHierarchy_ && !e->destroyed_)
        if (T* t = e->get<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& e : entities_)
      if (e->activeInHierarchy_ && !e->destroyed_)
        for (T* t : e->getAll<T>()) out.push_back(t);
    return out;
  }
  // Every entity, in scene order (inactive ones too).
  const std::vector<std::shared_ptr<Entity>>& entities() const { return entities_; }
  std::vector<Entity*> roots() const;

  // Moves every entity of a staging world into this one (as roots, or under
  // `parent`), assigns scene order (pre-order) and activates them. Returns the
  // adopted roots.
  std::vector<Entity*> adopt(World& staging, Entity* parent = nullptr);

  // Frame phases, called by the engine.
  void runPhysicsStep();
  void runUpdate();
  void runLateUpdate();
  void resumeRoutines(bool physicsStep);
  // Destroys what is due; returns true if anything was destroyed.
  bool processDestroys();
  // Destroys every entity not marked to survive loads, at once.
  void clearForLoad();

  // Routines.
  RoutineId startRoutine(Component& owner, Routine r);
  void stopRoutine(RoutineId id);
  void stopRoutinesOf(const Component& c);
  void stopRoutinesOf(const Entity& e);
  size_t routineCount() const;

  // Progress of a scene build in a staging world, 0..1 (set by the builder).
  void reportProgress(float p) { progress_.store(p); }
  float progress() const { return progress_.load(); }

 private:
  friend class Entity;
  friend class Component;
  friend class Transform;
  struct RoutineSlot {
    RoutineId id;
    Routine::Handle handle;
    Component* owner;  // slots are stopped before their component is destroyed
    int64_t requestFrame = 0;
    int64_t requestStep = 0;
    double deadline = 0.0;
    bool running = false;
    bool dead = false;
  };
  struct DelayedDestroy {
    Ref<Entity> entity;
    double at;
  };

  void onAttached(Component& c);
  void setActiveState(Entity& e, bool parentActive);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void setComponentEnabled(Component& c, bool on);
  void destroyNow(Entity& e);
  void destroyComponentNow(Component& c);
  void mergePending();
  template <class F>
  void runPhase(F&& f);
  void resume(RoutineSlot& slot);
  bool due(const RoutineSlot& slot, bool physicsStep) const;
  void armWait(RoutineSlot& slot);
  void assignOrder(Entity& e);
  void removeFromRunList();
  static bool runsBefore(const Component* a, const Component* b);

  Engine* engine_;
  bool live_;
  std::vector<std::shared_ptr<Entity>> entities_;  // scene order
  std::vector<Component*> runList_;                  // components in scene order
  std::vector<Component*> pendingRun_;               // added during a phase
  bool inPhase_ = false;
  std::vector<Entity*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<RoutineSlot> routines_;
  RoutineId nextRoutineId_ = 1;
  uint64_t nextOrder_ = 1;
  uint64_t nextSeq_ = 1;
  bool runListDirty_ = false;
  std::atomic<float> progress_{0.0f};
};

}  // namespace engine
