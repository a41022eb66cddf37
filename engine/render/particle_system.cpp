/*
 * Passes the entity's current pose to the emitter on each call, because the emitter stores none,
 * and starts it on enable when asked.
 */
#include "engine/render/particle_system.h"

#include "engine/core/entity.h"

namespace engine {

void ParticleSystem::emit(int count) { emitter.emit(count, transform().position(), transform().rotation()); }

void ParticleSystem::simulate(float dt, float emissionScale) {
  emitter.simulate(dt, transform().position(), transform().rotation(), emissionScale);
}

void ParticleSystem::onEnable() {
  if (playOnAwake) emitter.play();
}

}  // namespace engine
