// A character's health on this machine: which hits count, and the owner's
// death timeline after a fatal shot and after falling into the sea.
#include <gtest/gtest.h>

#include "cena_teste.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "game/character/contagem_respawn.h"
#include "game/state/variaveis_globais.h"

namespace {

using game::PlayerHealth;
using game::VariaveisGlobais;

// Plays alone, so the local character owns itself and goes through the whole timeline. The sea and
// the banknote are added to the shared scene as triggers, and the tests hand their colliders to
// the character directly instead of moving it there.
struct Vida : ::testing::Test {
  engine::Engine engine;
  engine::LogCapture logs;
  game::GameControllerGamePlay* g = nullptr;
  PlayerHealth* vida = nullptr;
  void SetUp() override {
    VariaveisGlobais::RestaurarPadroes();
    matchtest::registrarTemplates(engine);
    engine.scenes.add("Cidade", [](engine::World& w) {
      matchtest::construirCena(w);
      engine::Entity& mar = w.create("Mar");
      mar.tag = "Mar";
      mar.add<engine::BoxCollider>().isTrigger = true;
      engine::Entity& item = w.create("NotaDeDinheiro");
      item.tag = "Item";
      item.add<engine::BoxCollider>().isTrigger = true;
    });
    engine.loadScene("Cidade");
    engine.frame(0.02f);
    engine.frame(0.02f);
    g = engine.world().find("GameControllerGamePlay")->get<game::GameControllerGamePlay>();
    // The character is made by the controller and not by the scene, so it can be fetched only
    // after the first frames have run.
    vida = g->localPlayer->get<PlayerHealth>();
  }
  void TearDown() override { VariaveisGlobais::RestaurarPadroes(); }
  // Delivers a hit as if it came over the network, with the sender's number beside the arguments.
  // Returns whether the health changed; a refused hit still counts as a delivered call, so invoke
  // gives true for both.
  bool acerto(int amount, int origem, int sender) {
    const int antes = vida->currentHealth;
    EXPECT_TRUE(vida->invoke("TakeDamageNetwork",
                             {engine::Value(amount), engine::Value(engine::Vec3{1, 2, 3}), engine::Value(origem)},
                             engine::CallInfo{sender, 0}));
    return vida->currentHealth != antes;
  }
  int contagens() { return static_cast<int>(engine.world().findObjectsOfType<game::RespawnCountDown>().size()); }
};

// A hit counts when its sender is the player it names and its amount lies between 1 and 20. The
// rows sit on both sides of these limits: 1 and 20 pass, 0 and 21 do not.
TEST_F(Vida, OnlyAHitFromTheShooterItNamesWithAnAmountOneShotCanDealCounts) {
  struct Caso {
    const char* nome;
    int amount, origem, sender;
    bool conta;
  } casos[] = {
      {"the shooter's own hit", 20, 3, 3, true},   {"the smallest hit", 1, 3, 3, true},
      {"a forged sender", 20, 3, 4, false},        {"a local call naming a player", 20, 3, 0, false},
      {"zero", 0, 3, 3, false},                    {"negative (a heal)", -50, 3, 3, false},
      {"more than a shot deals", 21, 3, 3, false}, {"a huge amount", 1000000, 3, 3, false},
  };
  for (const Caso& c : casos) {
    vida->currentHealth = 100;
    VariaveisGlobais::totalDinheiro = 0;
    // The capture keeps every line, so the count from before the hit ensures that a refusal from
    // an earlier row is not taken for this one.
    const size_t linhas = logs.lines().size();
    EXPECT_EQ(acerto(c.amount, c.origem, c.sender), c.conta) << c.nome;
    // A hit that counts pays 10; a refused one must leave the money alone too, not just the
    // health.
    EXPECT_EQ(VariaveisGlobais::totalDinheiro, c.conta ? 10 : 0) << c.nome;
    EXPECT_EQ(vida->damaged, c.conta) << c.nome;
    const bool recusado = logs.lines().size() > linhas &&
                          logs.lines().back().find("TakeDamageNetwork refused") != std::string::npos;
    EXPECT_EQ(recusado, !c.conta) << c.nome;
    // No frame runs between the rows to clear the flag, so it is cleared by hand for the next one.
    vida->damaged = false;
  }
}

// 100 - 5 * 20 = 0 kills. Origin and sender are both 0 here, a local hit that names no player, and
// it is accepted.
TEST_F(Vida, FiveHitsOfTwentyKillAndAHitOnTheDeadDoesNotKillTwice) {
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(acerto(20, 0, 0));
  EXPECT_FALSE(vida->isDead);
  EXPECT_EQ(vida->currentHealth, 20);
  ASSERT_TRUE(acerto(20, 0, 0));
  EXPECT_TRUE(vida->isDead);
  // The countdown is looked for only after a frame has run, both here and after the hit on the
  // dead.
  engine.frame(0.02f);
  EXPECT_EQ(contagens(), 1);
  EXPECT_TRUE(acerto(20, 0, 0)) << "the dead still lose health";
  EXPECT_EQ(vida->currentHealth, -20);
  engine.frame(0.02f);
  EXPECT_EQ(contagens(), 1) << "no second death";
  // The defaults start the money at 50000, and all six hits paid 10, including the one on the dead
  // character.
  EXPECT_EQ(VariaveisGlobais::totalDinheiro, 50000 + 60);
}

TEST_F(Vida, TheOwnersTimelineAfterAFatalHitAndAfterTheSea) {
  // Both ways to die run on the same character, so the second pass also shows that the first
  // respawn left it able to die again.
  for (const bool mar : {false, true}) {
    SCOPED_TRACE(mar ? "sea" : "fatal hit");
    ASSERT_FALSE(vida->isDead);
    if (mar) {
      vida->onTriggerEnter(*engine.world().find("Mar")->get<engine::BoxCollider>());
      EXPECT_TRUE(logs.contains("Colidiu com Mar"));
      EXPECT_EQ(vida->currentHealth, 0) << "the sea kills at full health";
    } else {
      vida->currentHealth = 20;
      ASSERT_TRUE(acerto(20, 0, 0));
    }
    engine::Entity& boneco = vida->entity();
    engine::Entity* corpo = boneco.child("Modelo");
    // 0 s: dead, no longer walking or touching anything, the countdown shows 11.
    EXPECT_TRUE(vida->isDead);
    EXPECT_FALSE(boneco.get<engine::CharacterController>()->enabled());
    engine.frame(0.05f);
    ASSERT_EQ(contagens(), 1);
    engine::Entity* canvas = vida->contagem.get();
    ASSERT_TRUE(canvas);
    // One frame of 0.05 s has passed, and the remaining time still rounds to 11.
    EXPECT_EQ(canvas->get<engine::Text>()->text, "Respawn in 11 secondes.");
    EXPECT_TRUE(corpo->activeSelf());
    // 2 s: the body has vanished; still dead.
    matchtest::avancar(engine, 2.0);
    // 2.05 s after death, just past the moment the body is hidden.
    EXPECT_FALSE(corpo->activeSelf());
    EXPECT_TRUE(vida->isDead);
    EXPECT_EQ(contagens(), 1);
    // 11 s: the countdown is gone; still dead.
    matchtest::avancar(engine, 9.1);
    // 2.05 + 9.1 = 11.15 s, so the countdown ends about a second before the character returns at
    // 12 s.
    EXPECT_EQ(contagens(), 0);
    EXPECT_TRUE(vida->isDead);
    // 12 s: back, whole, at a general spawn point.
    matchtest::avancar(engine, 1.0);
    EXPECT_FALSE(vida->isDead);
    EXPECT_EQ(vida->currentHealth, 100);
    EXPECT_TRUE(corpo->activeSelf());
    // The controller was switched off at death. Without this step back the character would be
    // alive but unable to walk.
    EXPECT_TRUE(boneco.get<engine::CharacterController>()->enabled());
    const float x = boneco.transform().position().x;
    // The point is drawn, so any multiple of 10 from 0 to 40 will do. The homes have negative x
    // and would fail.
    EXPECT_TRUE(x >= 0 && x <= 10.0f * (matchtest::kSpawns - 1) && static_cast<int>(x) % 10 == 0) << x;
  }
}

TEST_F(Vida, AnItemTouchedPaysTheLocalPlayerTenAndGoesAway) {
  engine::Entity& item = *engine.world().find("NotaDeDinheiro");
  vida->onTriggerEnter(*item.get<engine::BoxCollider>());
  // The item is only made inactive, so the reference can still be read here. The 10 go to the
  // pending total, not to the banked money.
  EXPECT_FALSE(item.activeSelf());
  EXPECT_EQ(VariaveisGlobais::totalDinheiroTemp, 10);
  EXPECT_FALSE(vida->isDead);
}

// The seconds are rounded to the nearest whole number and not cut off: 4.4 shows 4 and 0.6 shows
// 1.
TEST(ContagemRespawn, TheCountdownTextInEachLanguage) {
  EXPECT_EQ(game::RespawnCountDown::texto(engine::Language::Portuguese, 11), "Reaparecer em 11 segundos.");
  EXPECT_EQ(game::RespawnCountDown::texto(engine::Language::Spanish, 4.4f), "Reaparece en 4 segundos.");
  EXPECT_EQ(game::RespawnCountDown::texto(engine::Language::English, 0.6f), "Respawn in 1 secondes.");
}

}  // namespace
