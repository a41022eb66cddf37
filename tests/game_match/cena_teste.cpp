/*
 * Supplies the match tests with object templates, a scene and helpers that run time and count
 * objects. The scene's controller holds template names such as "CarroA" and not objects, so the
 * templates have to be registered with the engine before a scene built here starts. The controller
 * then makes the character and the vehicles from those names at the places laid out here. The
 * tests afterwards advance the engine's clock and look at the objects by name prefix or by
 * position.
 */
#include "cena_teste.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "game/character/contagem_respawn.h"
#include "game/character/player_movement.h"
#include "net/binding/network_view.h"

namespace matchtest {

using engine::Entity;

// The names must match the strings construirCena gives the controller. "Modelo" is also looked up
// by name in tests that check whether the body is visible.
void registrarTemplates(engine::Engine& e) {
  e.templates.add("Boneco", [](Entity& root) {
    root.tag = "Player";
    auto& v = root.add<net::NetworkView>();
    v.observeTransform = true;
    root.add<engine::CharacterController>();
    root.world().create("Modelo", &root);
    Entity& nome = root.world().create("Nome", &root);
    auto& vida = root.add<game::PlayerHealth>();
    vida.playerNameText = engine::refTo(&nome.add<engine::Text>());
  });
  // No tag is set on the vehicles, because contar looks only at entities tagged "Untagged".
  for (const char* nome : {"CarroA", "CarroB", "CarroC", "CarroD", "Especial0", "Especial1", "Aviao0", "Helicoptero0"})
    e.templates.add(nome, [](Entity& root) { root.add<net::NetworkView>().observeTransform = true; });
  e.templates.add("CanvasRespawn", [](Entity& root) {
    auto& c = root.add<game::RespawnCountDown>();
    c.respawnText = engine::refTo(&root.add<engine::Text>());
  });
  e.templates.add("Linha", [](Entity& root) {
    auto& s = root.add<game::PlayerScore>();
    s.nickNameText = engine::refTo(&root.world().create("Nick", &root).add<engine::Text>());
    s.scoreText = engine::refTo(&root.world().create("Score", &root).add<engine::Text>());
  });
}

game::GameControllerGamePlay& construirCena(engine::World& w) {
  Entity& g = w.create("GameControllerGamePlay");
  auto& c = g.add<game::GameControllerGamePlay>();
  auto ponto = [&](const std::string& nome, float x) {
    Entity& p = w.create(nome);
    p.transform().setPosition({x, 0, 0});
    return p.ref();
  };
  c.myPlayer = {"Boneco"};
  // Each kind of place has its own stretch of x, so a test can tell from x alone where something
  // stands: spawn points at 0 to 40, homes at -100 to -300, parking from 1000, special cars from
  // 2000.
  for (int i = 0; i < kSpawns; ++i) c.spawnPlayer.push_back(ponto("Spawn" + std::to_string(i), 10.0f * i));
  c.spawnPlayerImovel = {ponto("Casa", -100), ponto("CasaLuxo", -200), ponto("Apartamento", -300)};
  c.carro = {"CarroA", "CarroB", "CarroC", "CarroD"};
  for (int i = 0; i < kVagas; ++i) c.spawnCarros.push_back(ponto("Vaga" + std::to_string(i), 1000.0f + 10 * i));
  c.carroEspeciais = {"Especial0", "Especial1"};
  c.spawnCarrosEspeciais = {ponto("VagaEspecial0", 2000), ponto("VagaEspecial1", 2010)};
  c.avioes = {"Aviao0"};
  c.spawnAviao = {ponto("VagaAviao0", 3000)};
  c.helicopteros = {"Helicoptero0"};
  c.spawnhelicoptero = {ponto("VagaHeli0", 4000)};
  Entity& hud = w.create("Hud");
  c.txtTotalDinheiro = engine::refTo(&w.create("Dinheiro", &hud).add<engine::Text>());
  c.txtTotalXP = engine::refTo(&w.create("XP", &hud).add<engine::Text>());
  Entity& aviso = w.create("Aviso", &hud);
  c.txtEntrouUI = engine::refTo(&aviso.add<engine::Text>());
  // The banner starts hidden, so a test that finds it active knows that an announcement showed it.
  aviso.setActive(false);
  c.jogadorEntrouUI = aviso.ref();
  Entity& fim = w.create("GameOver");
  fim.setActive(false);
  c.canvasGameOver = fim.ref();
  c.canvasGameOverFinish = w.create("Lista", &fim).ref();
  c.canvasGameOverPlayScore = "Linha";
  c.canvasCountdown = w.create("Countdown").ref();
  return c;
}

void avancar(engine::Engine& e, double segundos, float dt) {
  // The target sits a millionth of a second early so that rounding in the summed frame times does
  // not cost an extra frame: 2.0 s at 0.05 s is 40 frames.
  const double ate = e.time.time + segundos - 1e-6;
  while (e.time.time < ate) e.frame(dt);
}

// Matches by prefix, so "Especial" counts both special cars. Entities with another tag, such as
// the character with "Player", and entities already marked destroyed are left out.
int contar(engine::World& w, const std::string& prefixo) {
  int n = 0;
  for (Entity* e : w.findAllWithTag("Untagged"))
    if (e->name.rfind(prefixo, 0) == 0 && !e->destroyed()) ++n;
  return n;
}

}  // namespace matchtest
