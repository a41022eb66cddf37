/*
 * Animates a character by swinging named parts around their rest rotations, driven by a small
 * state machine. Each advance() takes at most one transition, moves the state's time and phase on,
 * and then poses the parts. The angles last applied are kept, so that a new state fades in from
 * whatever pose was showing.
 */
#include "game/character/animator.h"

#include <cmath>

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/math/scalar.h"

namespace game {

using engine::Entity;
using engine::Vec3;

namespace {

Entity* findDescendant(const Entity& root, const std::string& name) {
  for (Entity* ch : root.children()) {
    // Depth first: a match deep under the first child wins over a direct second child. The root
    // itself is not tested.
    if (ch->name == name) return ch;
    if (Entity* e = findDescendant(*ch, name)) return e;
  }
  return nullptr;
}

Vec3 swingAngles(const PartSwing& s, float phase) {
  // offset is in cycles: at phase 0.25 a part with offset 0 is at rest + amplitude, while one with
  // offset 0.5 is at rest - amplitude.
  const float wave = std::sin(2.0f * engine::kPi * (phase + s.offset));
  return s.rest + s.amplitude * wave;
}

}  // namespace

const AnimatorState* AnimatorController::state(const std::string& stateName) const {
  for (const AnimatorState& s : states)
    if (s.name == stateName) return &s;
  return nullptr;
}

bool AnimatorController::usesParameter(const std::string& parameter) const {
  for (const AnimatorTransition& t : transitions)
    for (const AnimatorCondition& c : t.conditions)
      if (c.parameter == parameter) return true;
  return false;
}

void Animator::onCreate() {
  // A controller set before creation has already entered its state and is not restarted.
  if (controller_ && current_.empty()) enter(controller_->defaultState);
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  current_.clear();
  if (controller_) enter(controller_->defaultState);
}

void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
  // The velocity is kept per name between calls, because smoothDamp continues from it.
  float& v = floatVelocity_[name];
  floats_[name] = engine::smoothDamp(GetFloat(name), value, v, dampTime, deltaTime);
}

float Animator::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}
bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}
int Animator::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

// Parameters never set read as 0 or false, so IsFalse holds for them. Testing a trigger does not
// use it up; advance() resets it when the transition is taken.
bool Animator::holds(const AnimatorCondition& c) const {
  switch (c.kind) {
    case AnimatorCondition::Kind::Greater: return GetFloat(c.parameter) > c.threshold;
    case AnimatorCondition::Kind::Less: return GetFloat(c.parameter) < c.threshold;
    case AnimatorCondition::Kind::IsTrue: return GetBool(c.parameter);
    case AnimatorCondition::Kind::IsFalse: return !GetBool(c.parameter);
    case AnimatorCondition::Kind::Trigger: return triggerSet(c.parameter);
  }
  return false;
}

void Animator::enter(const std::string& state) {
  // Taken from the blended angles, so a change in the middle of a fade goes on without a jump.
  fadeFrom_ = lastAngles_;
  current_ = state;
  stateTime_ = 0;
  phase_ = 0;
}

Entity* Animator::part(const std::string& name) {
  auto it = parts_.find(name);
  if (it != parts_.end()) {
    if (Entity* e = it->second.get()) return e;
  }
  Entity* e = findDescendant(entity(), name);
  if (!e) return nullptr;
  parts_[name] = e->ref();
  // Recorded before pose() first turns the part. emplace keeps that first rotation if the part has
  // to be looked up again.
  restPose_.emplace(name, e->transform().localRotation());
  return e;
}

void Animator::update() { advance(time().dt()); }

void Animator::advance(float dt) {
  if (!controller_) return;
  for (const AnimatorTransition& t : controller_->transitions) {
    // An empty from matches any state. Skipping transitions to the current state keeps such a one
    // from restarting it every frame while its conditions hold.
    if (t.to == current_ || (!t.from.empty() && t.from != current_)) continue;
    bool all = true;
    for (const AnimatorCondition& c : t.conditions) all = all && holds(c);
    if (!all) continue;
    for (const AnimatorCondition& c : t.conditions)
      if (c.kind == AnimatorCondition::Kind::Trigger) ResetTrigger(c.parameter);
    enter(t.to);
    // The first match in list order wins, so the order of transitions is their priority.
    break;
  }
  stateTime_ += dt;
  // At 2 cycles per second and dt 0.1, phase 0.9 moves to 1.1 and wraps to 0.1. An unknown state
  // leaves the phase alone.
  if (const AnimatorState* s = controller_->state(current_)) phase_ = engine::repeat(phase_ + s->cyclesPerSecond * dt, 1.0f);
  pose();
}

void Animator::pose() {
  const AnimatorState* s = controller_->state(current_);
  std::map<std::string, Vec3> target;
  for (const auto& [name, angles] : lastAngles_) target[name] = Vec3{};  // parts the state leaves alone go back to rest
  if (s)
    for (const PartSwing& w : s->swings) target[w.part] = swingAngles(w, phase_);
  // With a crossFade of 0.2, a state entered 0.05 seconds ago has a weight of 0.25; a crossFade of
  // 0 switches at once.
  const float fade = controller_->crossFade > 0 ? engine::clamp01(stateTime_ / controller_->crossFade) : 1.0f;
  for (const auto& [name, angles] : target) {
    Entity* e = part(name);
    if (!e) continue;
    auto from = fadeFrom_.find(name);
    // Parts without an earlier angle fade in from rest, which is zero here because angles are
    // relative to restPose_.
    const Vec3 a = from == fadeFrom_.end() ? engine::lerp(Vec3{}, angles, fade) : engine::lerp(from->second, angles, fade);
    lastAngles_[name] = a;
    e->transform().setLocalRotation(restPose_[name] * engine::Quat::euler(a));
  }
}

}  // namespace game
