#pragma once
// A small animator for characters built from parts: float (with damping),
// bool, int and trigger parameters, and a controller of states that swing the
// model's parts (legs and arms) about their joints. The controller is shared
// data and can be swapped or cleared; states cross-fade into one another.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/quat.h"

namespace game {

// One part's motion in a state: a rest angle plus a swing, about the part's
// own axes (degrees): angle = rest + amplitude × sin(2π × (phase + offset)).
struct PartSwing {
  std::string part;  // child entity name under the animator's entity (searched in depth)
  engine::Vec3 rest;
  engine::Vec3 amplitude;
  float offset = 0;  // in cycles
};

struct AnimatorCondition {
  enum class Kind { Greater, Less, IsTrue, IsFalse, Trigger };
  std::string parameter;
  Kind kind = Kind::IsTrue;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state but the target
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold; a trigger is used up by the transition
};

struct AnimatorState {
  std::string name;
  float cyclesPerSecond = 1;
  std::vector<PartSwing> swings;
};

struct AnimatorController {
  std::string name;
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // the first that holds is taken, once per frame
  float crossFade = 0.15f;                      // seconds to blend into a new state
  const AnimatorState* state(const std::string& stateName) const;
  // Whether a transition reads the parameter.
  bool usesParameter(const std::string& parameter) const;
};

class Animator : public engine::Component {
 public:
  void onCreate() override;
  void update() override;

  // The controller; setting it (or null to clear it) restarts in its default state.
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  void setController(std::shared_ptr<const AnimatorController> c);

  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  // Moves toward `value` with critically damped smoothing over `dampTime` seconds.
  void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
  float GetFloat(const std::string& name) const;
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value) { ints_[name] = value; }
  int GetInteger(const std::string& name) const;
  void SetTrigger(const std::string& name) { triggers_[name] = true; }
  void ResetTrigger(const std::string& name) { triggers_.erase(name); }
  bool triggerSet(const std::string& name) const { return triggers_.count(name) != 0; }

  // The state playing now (empty without a controller).
  const std::string& currentState() const { return current_; }
  float stateTime() const { return stateTime_; }

  // Every parameter, for the network binding's observed state.
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, bool>& bools() const { return bools_; }
  const std::map<std::string, int>& ints() const { return ints_; }

  // Evaluates transitions and poses the parts for `dt` seconds (the update does this each frame).
  void advance(float dt);

 private:
  bool holds(const AnimatorCondition& c) const;
  void enter(const std::string& state);
  void pose();
  engine::Entity* part(const std::string& name);

  std::shared_ptr<const AnimatorController> controller_;
  std::map<std::string, float> floats_, floatVelocity_;
  std::map<std::string, bool> bools_;
  std::map<std::string, int> ints_;
  std::map<std::string, bool> triggers_;
  std::map<std::string, engine::Ref<engine::Entity>> parts_;
  std::map<std::string, engine::Quat> restPose_;     // each part's rotation before the animator touched it
  std::map<std::string, engine::Vec3> fadeFrom_;    // each part's angles when the last state began
  std::map<std::string, engine::Vec3> lastAngles_;
  std::string current_;
  float stateTime_ = 0, phase_ = 0;
};

}  // namespace game
