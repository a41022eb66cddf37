// The match across two machines in one room of a real room server: the host's
// vehicles reach a later joiner, the banners name the joiner, hits raise the
// shooter's score once per hit plus the kill bonus, forged hits are refused,
// the result list ranks by score, and leaving ends in "Loading".
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "cena_teste.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/character/contagem_respawn.h"
#include "game/state/variaveis_globais.h"
#include "net/binding/network_service.h"

namespace {

using game::GameControllerGamePlay;
using game::PlayerHealth;

// One player's machine: an engine with its own world and clock, and its own network service. The
// service is built on the engine, so it is declared after it and is destroyed before it.
struct Maquina {
  engine::Engine engine;
  net::NetworkService net{engine};
  explicit Maquina(const std::string& nick) {
    matchtest::registrarTemplates(engine);
    engine.scenes.add("Menu", [](engine::World&) {});
    engine.scenes.add("Cidade", [](engine::World& w) { matchtest::construirCena(w); });
    engine.scenes.add("Loading", [](engine::World&) {});
    net.client().setNickname(nick);
    // The joiner never loads the city itself. With this setting it follows the scene the host has
    // loaded, which is what the setup waits for.
    net.client().setAutomaticallySyncScene(true);
    engine.loadScene("Menu");
    engine.frame(0.02f);
  }
  // Null as long as the machine is in a scene without a controller, such as "Menu", so the waits
  // test the pointer before they read through it.
  GameControllerGamePlay* controle() {
    engine::Entity* e = engine.world().find("GameControllerGamePlay");
    return e ? e->get<GameControllerGamePlay>() : nullptr;
  }
  // This machine's copy of `player`'s character.
  PlayerHealth* vidaDe(int32_t player) {
    // Each machine holds its own copy of every character, and the owner number tells them apart.
    // The result is null until the copy has arrived.
    for (PlayerHealth* v : engine.world().findObjectsOfType<PlayerHealth>())
      if (v->entity().get<net::NetworkView>()->owner() == player) return v;
    return nullptr;
  }
  // An unknown player gives -1, so a wait for a score of 0 or more cannot be met by a player this
  // machine has not heard of.
  int score(int32_t player) {
    const auto p = net.client().player(player);
    return p ? game::scoreDe(*p) : -1;
  }
  int veiculos() {
    int n = 0;
    for (const char* nome : {"CarroA", "CarroB", "CarroC", "CarroD", "Especial"}) n += matchtest::contar(engine.world(), nome);
    return n;
  }
};

// Steps the machines in turn until the condition holds. The limit is wall-clock time because
// messages to the server need real time, while each round moves game time by 0.02 s; game time can
// therefore run ahead of the clock. Returns false when the limit passes.
bool frames(std::initializer_list<Maquina*> ms, const std::function<bool()>& done, double seconds = 5) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    for (Maquina* m : ms) m->engine.frame(0.02f);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Both machines live in one process and so share the global variables and one log capture. Scores
// and health have to be checked through each machine's own client and world.
class RedePartida : public ::testing::Test {
 protected:
  void SetUp() override {
    game::VariaveisGlobais::RestaurarPadroes();
    engine::setLogEcho(false);
    std::string erro;
    ASSERT_TRUE(a.net.startEmbeddedServer(0, &erro)) << erro;
    // Has to follow the start of the server: it was asked for port 0, and the first machine's
    // settings then hold the port to connect to.
    b.net.settings.port = a.net.settings.port;
    for (Maquina* m : {&a, &b}) ASSERT_TRUE(m->net.connectUsingSettings());
    ASSERT_TRUE(frames({&a, &b}, [&] { return a.net.client().isConnected() && b.net.client().isConnected(); }));
    // The first machine creates the room and is therefore the host. Its city, character and
    // vehicles must exist before the second one joins, or the tests would not show that a later
    // joiner receives them.
    ASSERT_TRUE(a.net.client().createRoom("cidade"));
    ASSERT_TRUE(frames({&a, &b}, [&] { return a.net.client().inRoom(); }));
    ASSERT_TRUE(a.net.loadLevel("Cidade"));
    ASSERT_TRUE(frames({&a, &b}, [&] { return a.controle() && a.controle()->localPlayer && a.veiculos() > 0; }));
    ASSERT_TRUE(b.net.client().joinRoom("cidade"));
    // Waits for both directions: each machine must see two characters, and the joiner as many
    // vehicles as the host. The player numbers are read only after that, when both are in the
    // room.
    ASSERT_TRUE(frames({&a, &b}, [&] {
      return b.controle() && b.controle()->localPlayer && a.engine.world().findObjectsOfType<PlayerHealth>().size() == 2 &&
             b.engine.world().findObjectsOfType<PlayerHealth>().size() == 2 && b.veiculos() == a.veiculos();
    }));
    na = a.net.client().localNumber();
    nb = b.net.client().localNumber();
  }
  void TearDown() override {
    engine::setLogEcho(true);
    game::VariaveisGlobais::RestaurarPadroes();
  }
  engine::LogCapture logs;
  // The server runs inside the first machine. Members are destroyed in reverse order, so the
  // second one goes while the server still stands. Its nickname carries markup for the banner and
  // result tests.
  Maquina a{"Ana"}, b{"<b>Bia</b>"};
  int32_t na = 0, nb = 0;
};

TEST_F(RedePartida, TheHostsVehiclesReachTheLaterJoinerAndTheBannerNamesItEscaped) {
  EXPECT_GE(a.veiculos(), 2) << "at least the two special cars";
  EXPECT_EQ(b.veiculos(), a.veiculos());
  for (engine::Entity* e : b.engine.world().findAllWithTag("Untagged"))
    if (auto* v = e->get<net::NetworkView>(); v && v->networked() && e->name.rfind("Carro", 0) == 0) {
      // The joiner runs the same controller, so a vehicle with another creator would mean that it
      // had put out vehicles of its own.
      EXPECT_EQ(v->creator(), na) << "only the host made vehicles";
      EXPECT_TRUE(v->isRoomObject()) << "parked cars belong to the room";
    }
  GameControllerGamePlay* ca = a.controle();
  EXPECT_TRUE(ca->jogadorEntrouUI->activeSelf());
  EXPECT_EQ(ca->txtEntrouUI->text, GameControllerGamePlay::textoDoAviso("<b>Bia</b>", " entrou na sala."));
  EXPECT_EQ(ca->txtEntrouUI->text.find("<b><b>"), std::string::npos);
  EXPECT_TRUE(logs.contains("<b>Bia</b>  entrou na partida!"));
}

// One long course of hits, where each part builds on the score and health left by the one before:
// 20, 60, 80, then 120 with the kill.
TEST_F(RedePartida, HitsRaiseOnlyTheShootersScoreOnceEachPlusTheKillBonusAndForgedHitsAreRefused) {
  PlayerHealth* alvoEmA = a.vidaDe(nb);
  PlayerHealth* alvoEmB = b.vidaDe(nb);
  ASSERT_TRUE(alvoEmA && alvoEmB);

  // The hit is given on the shooter's machine to its copy of the target. The owner's health and
  // the score on both machines must follow.
  alvoEmA->TakeDamage(20, {1, 1, 1}, na);
  ASSERT_TRUE(frames({&a, &b}, [&] { return alvoEmB->currentHealth == 80 && a.score(na) == 20 && b.score(na) == 20; }));
  EXPECT_EQ(alvoEmA->currentHealth, 80);

  // Bia's machine sends a hit in Ana's name (and a heal in her own): every copy refuses both.
  auto* vistaB = alvoEmB->entity().get<net::NetworkView>();
  // Calls the network method directly, so the message leaves the second machine with the first
  // player's number as origin. Sender and origin differ, and that is what gets it refused. The
  // next call has a matching origin but a negative amount.
  vistaB->rpc("TakeDamageNetwork", net::RpcTarget::All, {engine::Value(20), engine::Value(engine::Vec3{}), engine::Value(na)});
  vistaB->rpc("TakeDamageNetwork", net::RpcTarget::All, {engine::Value(-80), engine::Value(engine::Vec3{}), engine::Value(nb)});
  ASSERT_TRUE(frames({&a, &b}, [&] { return logs.lines().size() >= 4 && logs.contains("in the name of player"); }));
  // The condition never holds, so this simply runs 0.3 s more. A refused hit changes nothing that
  // could be waited for, and a late change must get time to show up before the checks.
  frames({&a, &b}, [] { return false; }, 0.3);
  EXPECT_EQ(alvoEmA->currentHealth, 80);
  EXPECT_EQ(alvoEmB->currentHealth, 80);
  EXPECT_EQ(a.score(na), 20);
  EXPECT_EQ(a.score(nb), 0);

  // Two hits in one frame, before the server echoes the first write: both count.
  alvoEmA->TakeDamage(20, {1, 1, 1}, na);
  alvoEmA->TakeDamage(20, {1, 1, 1}, na);
  // From 20, two hits give 60. If the second were added to the score last confirmed by the server,
  // it would overwrite the first and end at 40.
  ASSERT_TRUE(frames({&a, &b}, [&] { return a.score(na) == 60 && b.score(na) == 60; }));
  for (int hit = 4; hit <= 5; ++hit) {
    alvoEmA->TakeDamage(20, {1, 1, 1}, na);
    // The fourth hit gives 4 * 20 = 80. The fifth takes the last 20 health and adds the bonus, 5 *
    // 20 + 20 = 120.
    const int esperado = hit * 20 + (hit == 5 ? 20 : 0);
    ASSERT_TRUE(frames({&a, &b}, [&] { return a.score(na) == esperado && b.score(na) == esperado; })) << hit;
  }
  ASSERT_TRUE(frames({&a, &b}, [&] { return alvoEmB->isDead; }));
  EXPECT_EQ(a.score(nb), 0);
  EXPECT_TRUE(b.controle() && b.engine.world().findObjectsOfType<game::RespawnCountDown>().size() == 1)
      << "the owner sees the countdown";

  // The other machine's copy: dead at 0, gone at 2 s and at once restored; the owner's stays dead.
  EXPECT_TRUE(alvoEmA->isDead);
  // The countdown is only for the player who died, so the shooter's machine must not show one.
  EXPECT_TRUE(a.engine.world().findObjectsOfType<game::RespawnCountDown>().empty());
  engine::Entity* corpoEmA = alvoEmA->entity().child("Modelo");
  engine::Entity* corpoEmB = alvoEmB->entity().child("Modelo");
  // Each engine has its own clock, so both are moved by the same amount. 1.9 s stops short of the
  // 2 s at which the body vanishes, and the 0.3 s below goes past it.
  matchtest::avancar(a.engine, 1.9);
  matchtest::avancar(b.engine, 1.9);
  EXPECT_TRUE(alvoEmA->isDead);
  EXPECT_TRUE(corpoEmA->activeSelf());
  matchtest::avancar(a.engine, 0.3);
  matchtest::avancar(b.engine, 0.3);
  EXPECT_FALSE(alvoEmA->isDead);
  EXPECT_EQ(alvoEmA->currentHealth, 100);
  EXPECT_TRUE(corpoEmA->activeSelf());
  EXPECT_TRUE(alvoEmB->isDead) << "the owner waits 10 s more";
  EXPECT_FALSE(corpoEmB->activeSelf());

  // The result list ranks by score; the match end removes every character on every machine.
  a.controle()->GameOver();
  engine::Entity* lista = a.controle()->canvasGameOverFinish.get();
  // One row for each player, highest score first, so the first row has 120 and the second 0.
  ASSERT_EQ(lista->children().size(), 2u);
  EXPECT_EQ(lista->children()[0]->get<game::PlayerScore>()->nickNameText->text, "Ana");
  EXPECT_EQ(lista->children()[0]->get<game::PlayerScore>()->scoreText->text, "120 XP");
  EXPECT_EQ(lista->children()[1]->get<game::PlayerScore>()->nickNameText->text, "<b>Bia</b>");
  EXPECT_EQ(lista->children()[1]->get<game::PlayerScore>()->scoreText->text, "0 XP");
  // Only the first machine called GameOver; the second one's world must empty as well, through the
  // network.
  ASSERT_TRUE(frames({&a, &b}, [&] {
    return a.engine.world().findObjectsOfType<PlayerHealth>().empty() && b.engine.world().findObjectsOfType<PlayerHealth>().empty();
  }));
}

TEST_F(RedePartida, LeavingEndsInLoadingAndTheOthersSeeTheLeaveBanner) {
  b.controle()->BotaoDesconectar();
  // Leaving takes several messages, so the scene change is waited for. The first machine keeps
  // running meanwhile, because it has to receive the news.
  ASSERT_TRUE(frames({&a, &b}, [&] { return b.engine.sceneName() == "Loading"; }));
  EXPECT_TRUE(logs.contains("BotaoDesconectar clicado......"));
  EXPECT_TRUE(logs.contains("<b>Bia</b> OnLeftRoom"));
  EXPECT_TRUE(logs.contains("OnDisconnected ClientDisconnect"));
  ASSERT_TRUE(frames({&a, &b}, [&] { return a.controle()->txtEntrouUI->text.find("saiu da partida.") != std::string::npos; }));
  EXPECT_EQ(a.controle()->txtEntrouUI->text, GameControllerGamePlay::textoDoAviso("<b>Bia</b>", " saiu da partida."));
  // A player who leaves does not end the match for those who stay.
  EXPECT_FALSE(a.controle()->isGameOver);
}

}  // namespace
