#pragma once
// Scrape sparks: on a collision with something other than the vehicle itself,
// the spark holder jumps to each contact point in turn and plays its effect
// and the scrape sound there, so it ends at the last point. The holder lives
// in world space once the component starts, and goes with the vehicle.
#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/render/particle_system.h"

namespace game {

class faiscaCarro : public engine::Component {
 public:
  engine::Ref<engine::Entity> faisca;                 // the spark effect holder
  engine::Ref<engine::ParticleSystem> particula;      // the first effect under `faisca`, found at start
  engine::ClipRef boostClip;                          // optional scrape sound
  engine::Ref<engine::AudioSource> boostSource;       // plays it

  void start() override;
  void onCollisionEnter(const engine::Collision& c) override;
  void onDestroy() override;
};

}  // namespace game
