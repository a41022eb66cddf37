#include "game/vehicles/seating/faisca_carro.h"

#include "engine/core/world.h"

namespace game {

void faiscaCarro::start() {
  if (!faisca) return;
  particula = engine::refTo(faisca->getInChildren<engine::ParticleSystem>(true));
  faisca->transform().setParent(nullptr, true);  // stays where it is, in world space
  if (boostClip && boostSource) boostSource->clip = boostClip;
}

void faiscaCarro::onCollisionEnter(const engine::Collision& c) {
  if (c.contacts.empty() || !faisca) return;
  const engine::Entity* outro = c.entity.get();
  if (outro == &entity()) return;  // the vehicle's own transform
  for (const engine::ContactPoint& p : c.contacts) {
    faisca->transform().setPosition(p.point);
    if (particula) particula->play();
    if (boostSource) boostSource->play();
  }
}

void faiscaCarro::onDestroy() {
  // The holder left the vehicle for world space: it goes with the vehicle.
  engine::Entity* f = faisca.get();
  if (!f || f->destroyed()) return;
  for (const engine::Entity* e = f; e; e = e->parent())
    if (e == &entity()) return;  // still under the vehicle: it goes along anyway
  world().destroy(*f);
}

}  // namespace game
