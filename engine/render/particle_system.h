#pragma once
// Particles emitted from an entity along its forward (+z). Simulated once a
// frame (scaled time) while the entity is active and the component enabled,
// headless too. Plays when enabled if `playOnAwake`; disabling or
// deactivating clears the live particles.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/particle_emitter.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSettings settings, bool playOnEnable = true)
      : playOnAwake(playOnEnable), emitter(settings) {}

  bool playOnAwake = true;
  ParticleEmitter emitter;
  std::shared_ptr<Material> material;  // null: soft round additive sprites

  ParticleSettings& settings() { return emitter.settings; }
  void play() { emitter.play(); }  // idempotent
  void stop(bool clear = false) { emitter.stop(clear); }
  bool isPlaying() const { return emitter.isPlaying(); }
  void emit(int count);
  // Advances by dt at the entity's world pose (the render system calls it every
  // frame, with the quality level's emission scale).
  void simulate(float dt, float emissionScale = 1.0f);

  void onEnable() override;
  void onDisable() override { emitter.stop(true); }
};

}  // namespace engine
