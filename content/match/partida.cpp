/*
 * Builds what a match needs around the city: the controller with its HUD and result panel, the
 * health of a character, and the templates both refer to. The components hold template names
 * rather than objects, so kCanvasRespawn and kLinhaPlacar tie the registration to its users. The
 * controller gathers its places by searching the world once, which means the city's groups must
 * already stand when it is added.
 */
#include "content/match/partida.h"

#include "content/characters/personagens.h"
#include "content/city/cidade.h"
#include "content/scenes/scenes.h"
#include "content/templates/acessorios.h"
#include "content/templates/carro_rede.h"
#include "content/templates/pintura.h"
#include "content/ui/builder.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/world.h"
#include "game/character/contagem_respawn.h"
#include "game/character/vida_jogador.h"
#include "game/frontend/qualidade.h"
#include "game/frontend/resolucao_dinamica.h"

namespace content {

using engine::Entity;
using engine::Vec2;

namespace {

// Returns the children of the first entity with the given name, in child order, so a place's index
// follows the order in which it was built. A missing group gives an empty list, the same as a
// group without children.
std::vector<engine::Ref<Entity>> lugares(engine::World& w, const std::string& grupo) {
  // The scene is still being built: nothing is active yet, so walk every entity.
  std::vector<engine::Ref<Entity>> out;
  for (const auto& e : w.entities())
    if (e->name == grupo) {
      for (Entity* p : e->children()) out.push_back(p->ref());
      // Only the first match counts; places under a second group of the same name are left out.
      break;
    }
  return out;
}

}  // namespace

void registerMatchTemplates(engine::Engine& e) {
  e.templates.add(kCanvasRespawn, [](Entity& root) {
    root.add<engine::Canvas>().sortingOrder = 5;
    auto& c = root.add<game::RespawnCountDown>();
    engine::Entity& fundo = panel(root, "Fundo", {0.5f, 0.5f}, {640, 90});
    c.respawnText = engine::refTo(&text(fundo, "Texto", "", {0.5f, 0.5f}, {620, 80}, 36));
  });
  // A result row gets its own RectTransform because it is no canvas: it is meant to sit inside a
  // list such as the one addMatchController builds.
  e.templates.add(kLinhaPlacar, [](Entity& root) {
    root.add<engine::RectTransform>().set({0.5f, 0.5f}, {560, 44});
    auto& s = root.add<game::PlayerScore>();
    engine::Text& nick = text(root, "Nick", "", {0.3f, 0.5f}, {320, 40}, 26);
    nick.alignment = engine::TextAnchor::MiddleLeft;
    s.nickNameText = engine::refTo(&nick);
    s.scoreText = engine::refTo(&text(root, "Score", "", {0.8f, 0.5f}, {200, 40}, 26));
  });
}

// Call it after the city's places and the test player exist, since later ones are not picked up.
// The returned reference is the component now owned by gameController.
game::GameControllerGamePlay& addMatchController(Entity& gameController) {
  engine::World& w = gameController.world();
  auto& c = gameController.add<game::GameControllerGamePlay>();
  for (int i = 0; i < kPersonagens; ++i) c.myPlayer.push_back(nomeTemplatePersonagem(i));
  // There is no break here, so with several entities of this name the last one wins; with none the
  // reference keeps its default.
  for (const auto& e : w.entities())
    if (e->name == "PlayerTeste") c.myPlayerTeste = e->ref();
  c.spawnPlayer = lugares(w, cidade::kSpawnPlayer);
  c.spawnPlayerImovel = lugares(w, cidade::kSpawnImovel);
  c.spawnCarros = lugares(w, cidade::kSpawnCarros);
  c.spawnCarrosEspeciais = lugares(w, cidade::kSpawnCarrosEspeciais);
  // The street's cars in the city's colours, one entry per parking place (the draw runs
  // over the shorter list); the special places hold the police cars and a silver one.
  const std::vector<std::string>& cores = modelosCarroCidade();
  // The colours repeat in order: with 3 colours and 5 places the entries are 0, 1, 2, 0, 1. The
  // colour list must not be empty once there is a place, because the remainder divides by its
  // size.
  for (size_t i = 0; i < c.spawnCarros.size(); ++i) c.carro.push_back(cores[i % cores.size()]);
  const std::string especiais[] = {kCarroPolicia, std::string(kCarroRede) + "Prata"};
  // Even places take the police car and odd ones the silver car, so three places give police,
  // silver, police.
  for (size_t i = 0; i < c.spawnCarrosEspeciais.size(); ++i) c.carroEspeciais.push_back(especiais[i % 2]);
  c.spawnAviao = lugares(w, cidade::kSpawnAviao);
  c.spawnhelicoptero = lugares(w, cidade::kSpawnHelicoptero);
  c.instanciarAvioes = false;  // no plane or helicopter templates yet
  c.instanciarHelicopteros = false;
  // Dynamic resolution waits for the local character's camera; the quality sets its view distance.
  auto& resolucao = gameController.add<game::ResolucaoDinamica>();
  resolucao.setEnabled(false);
  c.resolucaoDinamica = engine::refTo(&resolucao);
  gameController.add<game::Qualidade>();

  Entity& hud = canvas(w, "CanvasPartida", 2);
  Entity& dinheiro = panel(hud, "Dinheiro", {0.9f, 0.95f}, {220, 44});
  c.txtTotalDinheiro = engine::refTo(&text(dinheiro, "Valor", "", {0.5f, 0.5f}, {210, 40}, 28));
  Entity& xp = panel(hud, "XP", {0.9f, 0.88f}, {220, 44});
  c.txtTotalXP = engine::refTo(&text(xp, "Valor", "", {0.5f, 0.5f}, {210, 40}, 28));
  Entity& aviso = panel(hud, "JogadorEntrou", {0.5f, 0.9f}, {640, 50});
  c.txtEntrouUI = engine::refTo(&text(aviso, "Texto", "", {0.5f, 0.5f}, {620, 46}, 28));
  // The banner starts hidden. The controller holds both the panel and its text, so it can fill the
  // one and show the other.
  aviso.setActive(false);
  c.jogadorEntrouUI = aviso.ref();
  engine::Button& sair = button(hud, "BotaoDesconectar", "Sair", {0.06f, 0.05f}, {140, 50});
  // The handler is bound by its name as a string, so renaming the controller's method means
  // changing it here and on the result panel's button, which leads to the same handler.
  sair.onClick.bind(c, "BotaoDesconectar");

  Entity& fim = canvas(w, "CanvasGameOver", 4);
  Entity& painel = panel(fim, "Painel", {0.5f, 0.5f}, {640, 520});
  text(painel, "Titulo", "Fim de jogo", {0.5f, 0.92f}, {600, 50}, 36);
  Entity& lista = w.create("Lista", &painel);
  lista.add<engine::RectTransform>().set({0.5f, 0.5f}, {600, 400});
  engine::Button& voltar = button(painel, "BotaoDesconectar", "Sair", {0.5f, 0.08f}, {200, 50});
  voltar.onClick.bind(c, "BotaoDesconectar");
  // Hiding the canvas root hides the title, list and button together, so one switch brings the
  // whole result panel up.
  fim.setActive(false);
  c.canvasGameOver = fim.ref();
  // The list starts empty; the controller gets it as the parent for rows, along with the name of
  // the template for a row.
  c.canvasGameOverFinish = lista.ref();
  c.canvasGameOverPlayScore = kLinhaPlacar;
  return c;
}

// The HUD and the name tag are looked up as children of the root, so they must be added before
// this call. Either may be missing: the character then has health and sounds but no flash, or no
// name text.
game::PlayerHealth& addPlayerHealth(Entity& characterRoot) {
  auto& vida = characterRoot.add<game::PlayerHealth>();
  vida.canvasRespawn = kCanvasRespawn;
  auto& voz = characterRoot.add<engine::AudioSource>();
  voz.playOnStart = false;
  voz.spatialBlend = 1.0f;
  // The two clips are static, so they are synthesised on the first call and shared by the
  // characters that follow.
  static const engine::ClipRef dor = engine::synthNoise("Dor", 0.25f, 10.0f, 41);
  static const engine::ClipRef morte = engine::synthTone("Morte", 98.0f, 0.9f, {1.0f, 0.5f, 0.25f});
  vida.hurtClip = dor;
  vida.deathClip = morte;
  vida.playerAudio = engine::refTo(&voz);
  if (Entity* hud = characterRoot.child("HUDCanvas")) {
    // The flash starts with zero alpha, so it covers the HUD without being seen until its colour
    // is changed.
    Entity& flash = fill(*hud, "DanoFlash", 0, engine::Color{0, 0, 0, 0});
    auto* imagem = flash.get<engine::Image>();
    imagem->raycastTarget = false;  // the flash never swallows a tap meant for the HUD
    vida.damageImage = engine::refTo(imagem);
  }
  if (Entity* tag = characterRoot.child("CanvasHD"))
    if (Entity* nome = tag->child("NomePlayer")) vida.playerNameText = engine::refTo(nome->get<engine::Text>());
  return vida;
}

}  // namespace content
