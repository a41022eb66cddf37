// The match as the city sets it up: the controller finds the city's places by
// their group names, fills the HUD and puts the real character and car
// templates in; health on a real character flashes and counts down in the
// player's language.
#include <gtest/gtest.h>

#include "content/characters/personagens.h"
#include "content/city/cidade.h"
#include "content/match/partida.h"
#include "content/game_content.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/character/contagem_respawn.h"
#include "game/state/variaveis_globais.h"

namespace {

using engine::Entity;

// Stops at the first frame at or past the target, so it can run up to one 0.05 s frame too long.
// Callers must leave room for that.
void esperar(engine::Engine& e, double segundos) {
  const double ate = e.time.time + segundos;
  while (e.time.time < ate) e.frame(0.05f);
}

// Makes a parent named like the group with children nome0, nome1 and so on, 10 units apart along
// x. The parent stays where it was created; only the children are placed.
void grupo(engine::World& w, const std::string& nome, int n, float x0) {
  Entity& g = w.create(nome);
  for (int i = 0; i < n; ++i) w.create(nome + std::to_string(i), &g).transform().setPosition({x0 + 10.0f * i, 0, 0});
}

// Uses the real game content where the other match tests use small templates. The global variables
// outlive a test, so they are restored both before and after each one; otherwise a selected
// character or money would leak into the next test.
struct HudPartida : ::testing::Test {
  engine::Engine engine;
  engine::LogCapture logs;
  void SetUp() override {
    game::VariaveisGlobais::RestaurarPadroes();
    content::registerGameContent(engine);  // the characters, cars and match templates the city uses
    engine.scenes.add("Cidade", [](engine::World& w) {
      grupo(w, content::cidade::kSpawnPlayer, 3, 0);
      grupo(w, content::cidade::kSpawnImovel, 3, -100);
      grupo(w, content::cidade::kSpawnCarros, 4, 1000);
      grupo(w, content::cidade::kSpawnCarrosEspeciais, 2, 2000);
      grupo(w, content::cidade::kSpawnAviao, 1, 3000);
      w.create("PlayerTeste");
      // The controller is added last, when the groups and the stand-by character it looks for by
      // name already exist.
      content::addMatchController(w.create("GameControllerGamePlay"));
    });
  }
  void TearDown() override { game::VariaveisGlobais::RestaurarPadroes(); }
};

TEST_F(HudPartida, TheControllerUsesTheCitysPlacesAndTheDisconnectButton) {
  engine.loadScene("Cidade");
  engine.frame(0.02f);
  engine.frame(0.02f);
  auto* g = engine.world().find("GameControllerGamePlay")->get<game::GameControllerGamePlay>();
  ASSERT_TRUE(g);
  EXPECT_EQ(g->spawnPlayer.size(), 3u);
  EXPECT_EQ(g->spawnPlayerImovel.size(), 3u);
  EXPECT_EQ(g->myPlayer.size(), 4u);
  EXPECT_FALSE(g->myPlayerTeste->activeSelf()) << "the stand-by character makes way";
  ASSERT_TRUE(g->localPlayer);
  // Every group made by grupo lies at z 0, so this holds for whichever spawn point was drawn.
  EXPECT_EQ(g->localPlayer->transform().position().z, 0.0f);
  int carros = 0;
  // Each comparison adds 0 or 1. Only root entities are looked at, so a car placed under a parent
  // would not be counted.
  for (Entity* e : engine.world().roots()) carros += e->tag == "Carro";
  EXPECT_GE(carros, 2 + 1) << "both special cars and at least one parked car";
  EXPECT_LE(carros, 2 + 4);
  EXPECT_FALSE(logs.contains("avioes")) << "no plane templates yet, so no plane loop";
  EXPECT_EQ(g->txtTotalXP->text, "XP 0");

  Entity* botao = engine.world().findPath("CanvasPartida/BotaoDesconectar");
  ASSERT_TRUE(botao);
  EXPECT_TRUE(botao->get<engine::Button>()->press());
  EXPECT_TRUE(logs.contains("BotaoDesconectar clicado......"));
}

// Builds the character by hand from the content functions, apart from the one the controller
// makes, and follows it from a light hit through death to the respawn.
TEST_F(HudPartida, HealthOnARealCharacterFlashesAndCountsDownInPortuguese) {
  engine.language = engine::Language::Portuguese;
  engine.loadScene("Cidade");
  engine.frame(0.02f);
  Entity& boneco = engine.world().create("Boneco");
  content::construirPersonagem(boneco, 1);
  game::PlayerHealth& vida = content::addPlayerHealth(boneco);
  engine.frame(0.02f);
  // Everything below reads through these references, so the test stops here if the content
  // functions left one of them unset.
  ASSERT_TRUE(vida.damageImage && vida.playerNameText && vida.corpo);
  // Origin 0 names no player, which is how a hit is given on a machine that plays alone. The
  // health goes from 100 to 80.
  vida.TakeDamage(20, {}, 0);
  EXPECT_EQ(vida.currentHealth, 80);
  engine.frame(0.02f);
  // An exact comparison works because the flash is a fixed alpha on this frame; the fading shows
  // only from the next frame on.
  EXPECT_EQ(vida.damageImage->color.a, 0.1f) << "red flash on the frame of the hit";
  engine.frame(0.1f);
  EXPECT_LT(vida.damageImage->color.a, 0.1f) << "then it fades";
  // Brings the health down to one hit from death, so that 20 - 20 = 0 starts the death timeline
  // with a single call.
  vida.currentHealth = 20;
  vida.TakeDamage(20, {}, 0);
  engine.frame(0.02f);
  ASSERT_TRUE(vida.contagem);
  EXPECT_EQ(vida.contagem->getInChildren<game::RespawnCountDown>()->respawnText->text, "Reaparecer em 11 segundos.");
  EXPECT_EQ(vida.playerAudio->clip, vida.deathClip) << "the owner hears the death clip";
  // The respawn comes 12 s after death. The extra tenth keeps the check clear of that edge.
  esperar(engine, 12.1);
  EXPECT_FALSE(vida.isDead);
  EXPECT_EQ(vida.playerAudio->clip, vida.hurtClip) << "back to the hurt clip after the respawn";
}

}  // namespace
