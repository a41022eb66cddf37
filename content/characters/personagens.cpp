/*
 * Registers one builder per character index and, when a builder runs, assembles the whole
 * character under its template root. The look picked by the index gives a single standing height,
 * and the mover, name tag, camera slots and camera are all placed from it. Child entities are
 * created first and then handed as references to the components that use them, on the root or on
 * the camera. Helpers that search the root for earlier pieces run at the end.
 */
#include "content/characters/personagens.h"

#include "content/characters/animacoes.h"
#include "content/characters/aparencia.h"
#include "content/characters/assento.h"
#include "content/characters/controles_toque.h"
#include "content/characters/minimapa.h"
#include "content/match/partida.h"
#include "content/scenes/scenes.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/character/animator_sync.h"
#include "game/character/cam.h"
#include "game/character/camadas.h"
#include "game/character/camera_segue.h"
#include "game/character/name_multiplayer.h"
#include "game/character/player_movement.h"
#include "net/binding/network_view.h"

namespace content {

using engine::Entity;
using engine::Vec3;

namespace {

engine::Text& texto(Entity& parent, const char* name, engine::Vec2 anchor, engine::Vec2 size, float fontSize) {
  Entity& e = parent.world().create(name, &parent);
  e.add<engine::RectTransform>().set(anchor, size);
  engine::Text& t = e.add<engine::Text>();
  t.fontSize = fontSize;
  t.richText = false;  // a nickname shows as typed, never as markup
  return t;
}

Entity& ponto(Entity& parent, const char* name, Vec3 at) {
  Entity& e = parent.world().create(name, &parent);
  e.transform().setLocalPosition(at);
  return e;
}

}  // namespace

std::string nomeTemplatePersonagem(int indice) { return "Personagem" + std::to_string(indice); }

// The index is captured by value, so each builder keeps its own number after the loop has moved
// on.
void registerCharacters(engine::Engine& e) {
  for (int i = 0; i < kPersonagens; ++i)
    e.templates.add(nomeTemplatePersonagem(i), [i](Entity& root) { construirPersonagem(root, i); });
}

void construirPersonagem(Entity& root, int indice) {
  engine::World& w = root.world();
  const Aparencia& a = aparencia(indice);
  const float altura = alturaDoModelo(a);
  root.tag = "Player";
  root.layer = game::camadas::kShootable;

  auto& mover = root.add<engine::CharacterController>();
  // At scale 1 the height is 1.8 and the radius 0.35. The centre at half the height, 0.9, puts the
  // base of the shape at the root's origin.
  mover.height = altura;
  mover.radius = 0.3f * a.largura + 0.05f;
  mover.center = {0, altura * 0.5f, 0};
  // Networked: the owner sends the pose and the animator's parameters; other machines follow.
  auto& view = root.add<net::NetworkView>();
  view.observeTransform = true;
  auto& anim = root.add<game::Animator>();
  anim.setController(controladorPersonagem());
  root.add<game::AnimatorSync>();
  construirModelo(root, a);

  // Where the follow rig looks and the slots it glides to.
  Entity& cabecao = ponto(root, "Cabecao", {0, altura * 0.92f, 0});
  // Heights count from the top of the model: at 1.8 m tall the slots sit at 2.4, 3.5 and 1.9.
  // Their order here becomes the order of follow.pos.
  Entity* slots[] = {&ponto(root, "PosCamera0", {0, altura + 0.6f, -4.5f}),
                     &ponto(root, "PosCamera1", {0, altura + 1.7f, -7.0f}),
                     &ponto(root, "PosCamera2", {0.8f, altura + 0.1f, -2.6f})};

  // The floating name, and the owner's name and level on the HUD.
  Entity& tag = ponto(root, "CanvasHD", {0, altura + 0.4f, 0});
  auto& tagCanvas = tag.add<engine::Canvas>();
  tagCanvas.mode = engine::Canvas::Mode::World;
  tagCanvas.worldSize = {240, 40};
  // At this scale the 240 by 40 canvas measures 2.4 by 0.4 metres in the world.
  tagCanvas.worldScale = 0.01f;
  engine::Text& nome = texto(tag, "NomePlayer", {0.5f, 0.5f}, {240, 40}, 26);
  Entity& hud = w.create("HUDCanvas", &root);
  hud.add<engine::Canvas>().sortingOrder = 1;
  engine::Text& nomeHud = texto(hud, "NomePlayerHud", {0.02f, 0.97f}, {360, 40}, 28);
  nomeHud.alignment = engine::TextAnchor::MiddleLeft;
  engine::Text& level = texto(hud, "Level", {0.02f, 0.91f}, {200, 36}, 24);
  level.alignment = engine::TextAnchor::MiddleLeft;
  auto& names = root.add<game::NameMultiplayer>();
  names.playerNameText = engine::refTo(&nome);
  names.CanvasHD = tag.ref();
  names.nomePlayerHud = engine::refTo(&nomeHud);
  names.txtLevel = engine::refTo(&level);

  // The character's own camera: the orbit rig drives it; the follow rig is there to switch to.
  Entity& camera = w.create("CameraDoPlayer", &root);
  camera.tag = "CameraPlayer";
  camera.transform().setLocalPosition({0, altura + 0.6f, -5});
  auto& lens = camera.add<engine::Camera>();
  lens.priority = 10;
  lens.farClip = 1500;
  camera.add<engine::AudioListener>();
  auto& orbit = camera.add<game::Cam>();
  orbit.player = root.ref();
  auto& follow = camera.add<game::CameraSegue>();
  follow.cabecao = cabecao.ref();
  for (Entity* s : slots) follow.pos.push_back(s->ref());
  // Both rigs sit on the same entity, so this one starts disabled to leave the camera to the orbit
  // rig.
  follow.setEnabled(false);

  auto& walk = root.add<game::PlayerMovement>();
  walk.cam = camera.ref();

  // Health goes first: the minimap and the touch controls look for PlayerHealth on the root and
  // skip linking themselves, without an error, if it is absent. The minimap also needs HUDCanvas
  // and CameraDoPlayer from the steps above.
  addPlayerHealth(root);
  addMiniMapa(root);
  addAssento(root);
  construirControlesToque(root);
}

}  // namespace content
