/*
 * Looks up operations by name in a component's method table and forwards work on the world, time,
 * input and routines through the owning entity. The entity pointer starts out null, so these
 * forwards can't be used from a component's constructor.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"

namespace engine {

bool Component::invoke(const std::string& op, const ValueArray& args, const CallInfo& info) {
  const MethodTable* table = methods();
  if (!table) return false;
  const MethodTable::Entry* e = table->find(op);
  if (!e) return false;
  return e->invoke(*this, args, info);
}

std::string Component::typeName() const {
  const char* raw = typeid(*this).name();
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter. When
  // demangling fails, the raw type name is used instead.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : raw;
  // Keeps what follows the last "::", so "engine::Door" becomes "Door".
  const auto colons = name.rfind("::");
  return colons == std::string::npos ? name : name.substr(colons + 2);
}

Transform& Component::transform() const { return entity_->transform(); }
World& Component::world() const { return entity_->world(); }
Engine& Component::engine() const { return entity_->world().engine(); }
const Time& Component::time() const { return engine().time; }
Input& Component::input() const { return engine().input; }

void Component::setEnabled(bool on) {
  // A call that changes nothing stops here, so the world hears only of real changes.
  if (enabled_ == on) return;
  entity_->world().setComponentEnabled(*this, on);
}

bool Component::isActiveAndEnabled() const { return enabled_ && entity_->activeInHierarchy() && !destroyed_; }

RoutineId Component::startRoutine(Routine r) { return entity_->world().startRoutine(*this, std::move(r)); }
void Component::stopRoutine(RoutineId id) { entity_->world().stopRoutine(id); }
void Component::stopAllRoutines() { entity_->world().stopRoutinesOf(*this); }

}  // namespace engine
