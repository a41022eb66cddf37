/*
 * Picks a slot in update and moves in lateUpdate, where the goal is the slot or the point where
 * the line from the head to it is blocked. The damping speed is kept in vel between frames, so the
 * glide continues smoothly when the goal changes.
 */
#include "game/character/camera_segue.h"

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"

namespace game {

void CameraSegue::start() {
  if (engine::Entity* p = world().findWithTag("Player")) player = p->ref();
}

void CameraSegue::update() { AjustarCamera(); }

void CameraSegue::AjustarCamera() {
  // Runs 0, 1, 2, 0 whatever the list's size; an index without a slot leaves the camera turning
  // but not moving.
  if (input().keyDown("c")) id = (id + 1) % 3;
}

void CameraSegue::lateUpdate() {
  engine::Entity* head = cabecao.get();
  if (!head) return;
  engine::Transform& t = transform();
  const engine::Vec3 from = head->transform().position();
  t.lookAt(from);
  engine::Entity* slot = id >= 0 && id < static_cast<int>(pos.size()) ? pos[id].get() : nullptr;
  if (!slot) return;
  engine::Vec3 goal = slot->transform().position();
  // Cast from the head outward, so the hit lies on the obstacle's side facing the head.
  if (const engine::PhysicsSystem* physics = engine::PhysicsSystem::of(engine()))
    if (const auto hit = physics->linecast(from, goal)) goal = hit->point;
  t.setPosition(engine::smoothDamp(t.position(), goal, vel, smoothTime, time().dt()));
}

void CameraSegue::RotacaoCamera(engine::Entity& obj) {
  rotacao = input().axis("Horizontal2") * rotVel * time().dt();
  obj.transform().rotate({0, rotacao, 0});
}

}  // namespace game
