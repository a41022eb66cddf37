/*
 * Owns the entities and drives their components through creation, the frame phases and
 * destruction, together with the routines they start. Hooks fire only on active entities, and a
 * staging world has none, so a staged hierarchy first wakes in adopt. Changes made during a phase
 * are deferred: new components wait in pendingRun_, destroy requests wait for processDestroys, and
 * stopped routines are only marked until resumeRoutines frees them. This lets hooks call back into
 * the world while it iterates. Destroyed objects stay allocated until removeFromRunList, so raw
 * pointers held until then still resolve.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Frame times are floats: a wait of 0.1 s after five 0.02 s frames is due even
// though the float sum lands a hair short.
constexpr double kTimeSlack = 1e-5;
}  // namespace

World::World(Engine* engine, bool live) : engine_(engine), live_(live) {}

// Coroutine frames go first, while the components their locals may refer to still exist.
World::~World() {
  for (auto& slot : routines_)
    if (slot.handle) slot.handle.destroy();
  routines_.clear();
  // Break the hierarchy before the entities go, so no pointer outlives its target.
  for (auto& e : entities_) {
    e->parent_ = nullptr;
    e->children_.clear();
  }
}

Entity& World::create(std::string name, Entity* parent) {
  auto e = std::make_shared<Entity>(*this, std::move(name));
  e->order_ = nextOrder_++;
  Entity& ref = *e;
  entities_.push_back(std::move(e));
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(&ref);
  }
  // A root takes live_ as its parent's state, so nothing becomes active in a staging world.
  setActiveState(ref, parent ? parent->activeInHierarchy_ : live_);
  return ref;
}

void World::destroy(Entity& e, float delay) {
  if (e.destroyed_ || e.pendingDestroy_) return;
  if (delay > 0.0f && hasEngine()) {
    // pendingDestroy_ stays unset here, so a later call can still destroy the entity sooner. With
    // a delay of 2 at time 10, the entry falls due at 12.
    delayed_.push_back({e.ref(), engine_->time.time + delay});
    return;
  }
  e.pendingDestroy_ = true;
  destroyQueue_.push_back(&e);
}

void World::destroy(Component& c) {
  if (c.destroyed_) return;
  // A component may be queued twice; destroyComponentNow ignores the second entry.
  componentDestroyQueue_.push_back(&c);
}

Entity* World::find(const std::string& name) const {
  for (const auto& e : entities_)
    if (e->activeInHierarchy_ && !e->destroyed_ && e->name == name) return e.get();
  return nullptr;
}

Entity* World::findWithTag(const std::string& tag) const {
  for (const auto& e : entities_)
    if (e->activeInHierarchy_ && !e->destroyed_ && e->tag == tag) return e.get();
  return nullptr;
}

std::vector<Entity*> World::findAllWithTag(const std::string& tag) const {
  std::vector<Entity*> out;
  for (const auto& e : entities_)
    if (e->activeInHierarchy_ && !e->destroyed_ && e->tag == tag) out.push_back(e.get());
  return out;
}

Entity* World::findPath(const std::string& path) const {
  std::vector<std::string> parts;
  std::stringstream ss(path);
  // Empty parts are dropped, so "/A//B" means the same as "A/B".
  for (std::string part; std::getline(ss, part, '/');)
    if (!part.empty()) parts.push_back(part);
  if (parts.empty()) return nullptr;
  // Depth-first over every root of that name, so "A/B" finds B under any root named A.
  std::function<Entity*(Entity*, size_t)> walk = [&](Entity* at, size_t i) -> Entity* {
    if (i == parts.size()) return at;
    // A failed branch falls through to the next sibling of the same name, so duplicates are
    // searched in child order.
    for (Entity* c : at->children_)
      if (!c->destroyed_ && c->name == parts[i])
        if (Entity* found = walk(c, i + 1)) return found;
    return nullptr;
  };
  for (const auto& e : entities_)
    if (!e->parent_ && !e->destroyed_ && e->name == parts[0])
      if (Entity* found = walk(e.get(), 1)) return found;
  return nullptr;
}

std::vector<Entity*> World::roots() const {
  std::vector<Entity*> out;
  for (const auto& e : entities_)
    if (!e->parent_ && !e->destroyed_) out.push_back(e.get());
  return out;
}

std::vector<Entity*> World::adopt(World& staging, Entity* parent) {
  std::vector<Entity*> roots;
  for (auto& e : staging.entities_)
    if (!e->parent_) roots.push_back(e.get());
  // Pre-order numbering of the staged hierarchy.
  std::vector<std::shared_ptr<Entity>> moved = std::move(staging.entities_);
  staging.entities_.clear();
  // These lists hold raw pointers to components that now belong to this world.
  staging.runList_.clear();
  staging.pendingRun_.clear();
  for (auto& e : moved) e->world_ = this;
  std::vector<std::shared_ptr<Entity>> ordered;
  ordered.reserve(moved.size());
  // Staged entities may have been created in any order. With A, C, then B under A, the numbering
  // gives A, B, C.
  std::function<void(Entity*)> number = [&](Entity* e) {
    e->order_ = nextOrder_++;
    ordered.push_back(e->shared_from_this());
    for (Entity* c : e->children_) number(c);
  };
  for (Entity* r : roots) number(r);
  for (auto& e : ordered) {
    entities_.push_back(e);
    for (auto& c : e->components_) {
      // The new orders exceed all existing ones, so appending keeps runList_ sorted. During a
      // phase the components go to pendingRun_ instead, as runPhase is walking runList_.
      c->seq_ = nextSeq_++;
      (inPhase_ ? pendingRun_ : runList_).push_back(c.get());
    }
  }
  // Activation comes last, so every adopted entity is numbered and listed before the first
  // onCreate runs.
  for (Entity* r : roots) {
    if (parent) {
      r->parent_ = parent;
      parent->children_.push_back(r);
    }
    r->transform().markChanged();
    setActiveState(*r, parent ? parent->activeInHierarchy_ : live_);
  }
  return roots;
}

void World::onAttached(Component& c) {
  c.seq_ = nextSeq_++;
  // Inserting into runList_ now would shift the indices that runPhase is using.
  if (inPhase_) pendingRun_.push_back(&c);
  else {
    // Keep the run list in scene order: a component added to an older entity goes before younger ones.
    auto it = std::upper_bound(runList_.begin(), runList_.end(), &c, runsBefore);
    runList_.insert(it, &c);
  }
  if (c.entity_->activeInHierarchy_) activateComponent(c);
}

void World::setActiveState(Entity& e, bool parentActive) {
  // An entity that is active itself still counts as inactive under an inactive parent or in a
  // staging world.
  const bool now = live_ && parentActive && e.activeSelf_ && !e.destroyed_;
  if (now == e.activeInHierarchy_) {
    // Children may still differ when this entity was just re-parented.
    for (Entity* c : std::vector<Entity*>(e.children_)) setActiveState(*c, now);
    return;
  }
  e.activeInHierarchy_ = now;
  if (now) {
    // Indexed because onCreate may attach more components. Those are activated on attachment, and
    // a second activateComponent call on them does nothing.
    for (size_t i = 0; i < e.components_.size(); ++i) activateComponent(*e.components_[i]);
  } else {
    // activeInHierarchy_ is already false, so an onDisable hook cannot start a new routine on this
    // entity.
    stopRoutinesOf(e);
    for (size_t i = 0; i < e.components_.size(); ++i) deactivateComponent(*e.components_[i]);
  }
  // Iterates over a copy, since hooks may change the child list. Parents are handled before their
  // children.
  for (Entity* c : std::vector<Entity*>(e.children_)) setActiveState(*c, now);
}

void World::activateComponent(Component& c) {
  if (c.destroyed_ || !c.entity_->activeInHierarchy_) return;
  if (!c.created_) {
    // Set before the call, so onCreate runs once even if the hook leads back here. A disabled
    // component still gets onCreate, but not onEnable.
    c.created_ = true;
    c.onCreate();
    if (!c.entity_->activeInHierarchy_ || c.destroyed_) return;  // deactivated by its own creation
  }
  if (c.enabled_ && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    c.onEnable();
  }
}

// enabledCalled_ pairs the hooks: onDisable follows only an onEnable that really ran.
void World::deactivateComponent(Component& c) {
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.onDisable();
  }
}

void World::setComponentEnabled(Component& c, bool on) {
  // Recorded even while the entity is inactive; activateComponent reads it when the entity becomes
  // active.
  c.enabled_ = on;
  if (!c.entity_->activeInHierarchy_ || c.destroyed_) return;
  if (on) activateComponent(c);
  else deactivateComponent(c);
}

void World::mergePending() {
  if (pendingRun_.empty()) return;
  for (Component* c : pendingRun_) {
    // Each insertion keeps the list sorted, which the next binary search relies on.
    auto it = std::upper_bound(runList_.begin(), runList_.end(), c, runsBefore);
    runList_.insert(it, c);
  }
  pendingRun_.clear();
}

template <class F>
void World::runPhase(F&& f) {
  // Components added during the previous phase join here, so they take part from this phase on.
  mergePending();
  inPhase_ = true;
  const size_t n = runList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = runList_[i];
    if (c->destroyed_ || !c->enabled_ || !c->entity_->activeInHierarchy_ || !c->created_) continue;
    // start() runs just before the component's first phase call, whichever of the three phases
    // comes first.
    if (!c->started_) {
      c->started_ = true;
      c->start();
      // start() may have disabled or destroyed the component, so the conditions are tested again.
      if (c->destroyed_ || !c->enabled_ || !c->entity_->activeInHierarchy_) continue;
    }
    f(*c);
  }
  inPhase_ = false;
}

void World::runPhysicsStep() { runPhase([](Component& c) { c.physicsStep(); }); }
void World::runUpdate() { runPhase([](Component& c) { c.update(); }); }
void World::runLateUpdate() { runPhase([](Component& c) { c.lateUpdate(); }); }

// --- destruction ---

void World::destroyNow(Entity& e) {
  if (e.destroyed_) return;
  // Children go first, from a copy, because each one removes itself from children_.
  for (Entity* c : std::vector<Entity*>(e.children_)) destroyNow(*c);
  stopRoutinesOf(e);
  if (e.activeInHierarchy_) {
    // Cleared before the hooks run. Every component gets its onDisable before the first onDestroy.
    e.activeInHierarchy_ = false;
    for (auto& c : e.components_) deactivateComponent(*c);
  }
  for (auto& c : e.components_) {
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    // A component that was never activated had no onCreate, so it gets no onDestroy.
    if (c->created_) c->onDestroy();
  }
  e.destroyed_ = true;
  if (e.parent_) {
    auto& sib = e.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &e), sib.end());
    e.parent_ = nullptr;
  }
  // Only unlinked so far; the memory is released in removeFromRunList.
  runListDirty_ = true;
}

void World::destroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  stopRoutinesOf(c);
  deactivateComponent(c);
  c.destroyed_ = true;
  if (c.created_) c.onDestroy();
  runListDirty_ = true;
}

void World::removeFromRunList() {
  auto dead = [](Component* c) { return c->destroyed_; };
  // The raw pointers must leave both run lists before the owning shared pointers below are
  // dropped.
  runList_.erase(std::remove_if(runList_.begin(), runList_.end(), dead), runList_.end());
  pendingRun_.erase(std::remove_if(pendingRun_.begin(), pendingRun_.end(), dead), pendingRun_.end());
  for (auto& e : entities_) {
    auto& cs = e->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](const std::shared_ptr<Component>& c) { return c->destroyed_; }),
             cs.end());
  }
  entities_.erase(std::remove_if(entities_.begin(), entities_.end(), [](const std::shared_ptr<Entity>& e) { return e->destroyed_; }),
                  entities_.end());
  runListDirty_ = false;
}

bool World::processDestroys() {
  if (hasEngine()) {
    const double now = engine_->time.time;
    for (size_t i = 0; i < delayed_.size();) {
      // The entity is already gone, so its timer is dropped.
      if (!delayed_[i].entity) { delayed_.erase(delayed_.begin() + static_cast<long>(i)); continue; }
      if (delayed_[i].at <= now + kTimeSlack) {
        Entity* e = delayed_[i].entity.get();
        delayed_.erase(delayed_.begin() + static_cast<long>(i));
        // Only queues the entity; the rounds below destroy it in this same call. The index stays
        // put because erasing moved the next entry into its place.
        destroy(*e);
        continue;
      }
      ++i;
    }
  }
  bool any = false;
  // onDestroy may ask for more destruction; keep going until nothing is left (bounded).
  for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
    // Taken out first, so hooks can add to the queues during the loop. What is left after 16
    // rounds waits for the next call.
    auto entities = std::move(destroyQueue_);
    destroyQueue_.clear();
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : comps) destroyComponentNow(*c);
    for (Entity* e : entities) destroyNow(*e);
    any = true;
  }
  if (runListDirty_) removeFromRunList();
  return any;
}

void World::clearForLoad() {
  delayed_.clear();
  // Only the root's surviveLoads counts; children share its fate.
  for (Entity* r : roots())
    if (!r->surviveLoads) destroyNow(*r);
  // The queues may point to entities that removeFromRunList is about to free.
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  removeFromRunList();
}

// --- routines ---

RoutineId World::startRoutine(Component& owner, Routine r) {
  // The world now owns the coroutine frame and must destroy it on every path.
  Routine::Handle h = r.release();
  if (!h) return 0;
  if (!owner.entity_->activeInHierarchy_ || owner.destroyed_) {
    // Like a routine stopped at once: an inactive entity runs none.
    h.destroy();
    return 0;
  }
  const RoutineId id = nextRoutineId_++;
  // Stored before the first run, so stopRoutinesOf can already reach it during that run.
  routines_.push_back({id, h, &owner});
  resume(routines_.back());  // may push more slots: do not hold references across it
  return id;
}

void World::resume(RoutineSlot& slotRef) {
  // The id and handle are copied because the routine may start others, which can reallocate
  // routines_ and leave slotRef dangling. The slot is looked up again by id afterwards.
  const RoutineId id = slotRef.id;
  // Keeps a nested pass from resuming or freeing the frame while it executes.
  slotRef.running = true;
  Routine::Handle h = slotRef.handle;
  h.resume();
  auto it = std::find_if(routines_.begin(), routines_.end(), [&](const RoutineSlot& s) { return s.id == id; });
  if (it == routines_.end()) return;
  it->running = false;
  // A routine that stopped itself is marked dead by now and must not be given a new wait.
  if (h.done() || it->dead) {
    it->dead = true;
    return;
  }
  armWait(*it);
}

void World::armWait(RoutineSlot& slot) {
  const WaitRequest& w = slot.handle.promise().wait;
  if (!hasEngine()) return;
  const Time& t = engine_->time;
  slot.requestFrame = t.frameCount;
  slot.requestStep = t.physicsStepCount;
  // Counted from the moment of suspension: waitSeconds(4) at time 10 is due at 14.
  if (w.kind == WaitRequest::Kind::Seconds) slot.deadline = t.time + w.amount;
  if (w.kind == WaitRequest::Kind::RealSeconds) slot.deadline = t.unscaledTime + w.amount;
}

bool World::due(const RoutineSlot& slot, bool physicsStep) const {
  const WaitRequest& w = slot.handle.promise().wait;
  const Time& t = engine_->time;
  using K = WaitRequest::Kind;
  // Requested at step 7, the wait ends once the count reaches 8. Other kinds are ignored in a
  // physics pass.
  if (physicsStep) return w.kind == K::PhysicsStep && t.physicsStepCount > slot.requestStep;
  switch (w.kind) {
    case K::None:
    case K::NextFrame: return t.frameCount > slot.requestFrame;
    // The frame test makes even a wait of 0 seconds last until a later frame.
    case K::Seconds: return t.frameCount > slot.requestFrame && t.time + kTimeSlack >= slot.deadline;
    case K::RealSeconds: return t.frameCount > slot.requestFrame && t.unscaledTime + kTimeSlack >= slot.deadline;
    // An empty condition counts as met. There is no frame test, so a condition may be checked in
    // the frame that requested it.
    case K::Until: return !w.until || w.until();
    case K::PhysicsStep: return false;
  }
  return false;
}

void World::resumeRoutines(bool physicsStep) {
  if (!hasEngine()) return;
  // Routines started while resuming wait for the next pass; ids rise in start order.
  const RoutineId last = nextRoutineId_;
  // Indexed, with the size read each time, because resume() may grow routines_.
  for (size_t i = 0; i < routines_.size(); ++i) {
    if (routines_[i].id >= last) break;
    if (routines_[i].dead || routines_[i].running) continue;
    if (!due(routines_[i], physicsStep)) continue;
    resume(routines_[i]);
  }
  // Frames are destroyed after the loop, so erasing cannot shift slots still to be visited.
  for (auto it = routines_.begin(); it != routines_.end();) {
    if (it->dead && !it->running) {
      it->handle.destroy();
      it = routines_.erase(it);
    } else {
      ++it;
    }
  }
}

// Only marks the slot, so a routine may stop itself. An unknown id or 0 has no effect.
void World::stopRoutine(RoutineId id) {
  for (auto& s : routines_)
    if (s.id == id) s.dead = true;
}

void World::stopRoutinesOf(const Component& c) {
  // Only marked here: the slots go at the end of the next routine pass, so a
  // routine may stop itself or others while routines are being resumed.
  for (auto& s : routines_)
    if (s.owner == &c) s.dead = true;
}

void World::stopRoutinesOf(const Entity& e) {
  for (auto& c : e.components_) stopRoutinesOf(*c);
}

// Dead slots awaiting the sweep are left out.
size_t World::routineCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return !s.dead; }));
}

// Entity order decides first, then attachment order: order 3, seq 9 runs before order 5, seq 2.
bool World::runsBefore(const Component* a, const Component* b) {
  const uint64_t oa = a->entity_->order_, ob = b->entity_->order_;
  return oa != ob ? oa < ob : a->seq_ < b->seq_;
}

}  // namespace engine
