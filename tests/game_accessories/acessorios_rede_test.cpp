// The accessories across two machines in one room of the embedded room server:
// the light bar follows its owner's presses on every machine in the same
// order, a light-bar call from anyone but the car's owner is refused, and the
// brake light changes only where the car's view is mine.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/vehicles/seating/ativar_carro_network.h"
#include "game/vehicles/seating/luzes_veiculo.h"
#include "game/vehicles/seating/som_sirene_pm.h"
#include "net/binding/network_service.h"
#include "net/binding/network_view.h"
#include "tests/support/frames_until.h"

namespace {

using engine::Entity;

// Hears "LigarGiroflexRPC" after the siren (it comes later on the car) and
// records each change of the light bar that the call made on this machine.
struct Historico : engine::Component {
  std::vector<bool> estados;
  void LigarGiroflexRPC() {
    const bool agora = get<game::SomSirenePM>()->ligado;
    if ((estados.empty() ? false : estados.back()) != agora) estados.push_back(agora);
  }
  const engine::MethodTable* methods() const override {
    static const engine::MethodTable t = engine::MethodTable::of<Historico>({{"LigarGiroflexRPC", &Historico::LigarGiroflexRPC}});
    return &t;
  }
};

// A police car placed in the scene, with the same view id on every machine.
void construirCena(engine::World& w) {
  Entity& carro = w.create("Viatura");
  auto& vista = carro.add<net::NetworkView>();
  vista.viewId = 7;
  vista.ownershipMode = net::OwnershipMode::Takeover;
  carro.add<game::AtivarCarroNetwork>();
  auto& sirene = carro.add<game::SomSirenePM>();
  Entity& barra = w.create("Giroflex", &carro);
  barra.setActive(false);
  sirene.giroflex = barra.ref();
  Entity& luz = w.create("LuzFreio", &carro);
  luz.setActive(false);
  carro.add<game::LuzesVeiculo>().luzTraziera = luz.ref();
  carro.add<Historico>();
}

struct Maquina {
  engine::Engine engine;
  net::NetworkService net{engine};
  explicit Maquina(const std::string& nick) {
    engine.scenes.add("Menu", [](engine::World&) {});
    engine.scenes.add("Cena", construirCena);
    net.client().setNickname(nick);
    net.client().setAutomaticallySyncScene(true);
    engine.loadScene("Menu");
    engine.frame(0.02f);
  }
  Entity* carro() { return engine.world().find("Viatura"); }
  game::SomSirenePM* sirene() { return carro() ? carro()->get<game::SomSirenePM>() : nullptr; }
  net::NetworkView* vista() { return carro()->get<net::NetworkView>(); }
  Entity& barra() { return *carro()->child("Giroflex"); }
  Entity& luz() { return *carro()->child("LuzFreio"); }
  const std::vector<bool>& historico() { return carro()->get<Historico>()->estados; }
};

class AcessoriosRede : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogEcho(false);
    std::string erro;
    ASSERT_TRUE(a.net.startEmbeddedServer(0, &erro)) << erro;
    b.net.settings.port = a.net.settings.port;
    for (Maquina* m : {&a, &b}) ASSERT_TRUE(m->net.connectUsingSettings());
    ASSERT_TRUE(ambos([&] { return a.net.client().isConnected() && b.net.client().isConnected(); }));
    ASSERT_TRUE(a.net.client().createRoom("viaturas"));
    ASSERT_TRUE(ambos([&] { return a.net.client().inRoom(); }));
    ASSERT_TRUE(a.net.loadLevel("Cena"));
    ASSERT_TRUE(ambos([&] { return a.sirene() != nullptr; }));
    ASSERT_TRUE(b.net.client().joinRoom("viaturas"));
    ASSERT_TRUE(ambos([&] { return b.net.client().inRoom() && b.sirene() && b.sirene()->started(); }));
    na = a.net.client().localNumber();
    nb = b.net.client().localNumber();
  }
  void TearDown() override { engine::setLogEcho(true); }
  // Steps both machines until `done` holds; false on timeout.
  bool ambos(const std::function<bool()>& done, double seconds = 5) {
    return testing_support::framesUntil({&a.engine, &b.engine}, done, seconds);
  }
  // Lets both machines run a little longer (for what must not arrive).
  void assentar() {
    ambos([] { return false; }, 0.3);
  }
  engine::LogCapture logs;
  Maquina a{"Ana"}, b{"Bia"};
  int32_t na = 0, nb = 0;
};

TEST_F(AcessoriosRede, TwoPressesOfTheOwnerSwitchTheBarOnAndOffEverywhereInTheSameOrder) {
  ASSERT_TRUE(a.vista()->isMine()) << "the room's car is the host's";
  ASSERT_FALSE(b.vista()->isMine());

  a.sirene()->BotaoLigarGiroflex();
  EXPECT_TRUE(a.barra().activeSelf()) << "the sender's own machine at once";
  a.sirene()->BotaoLigarGiroflex();
  EXPECT_FALSE(a.barra().activeSelf());
  ASSERT_TRUE(ambos([&] { return b.historico().size() == 2; }));
  assentar();
  const std::vector<bool> ligaDesliga{true, false};
  EXPECT_EQ(b.historico(), ligaDesliga);
  EXPECT_FALSE(b.barra().activeSelf());
  EXPECT_FALSE(b.sirene()->ligado);

  // The button of a machine that does not own the car does nothing anywhere.
  b.sirene()->BotaoLigarGiroflex();
  assentar();
  EXPECT_FALSE(a.sirene()->ligado);
  EXPECT_FALSE(b.sirene()->ligado);

  // The car changes hands: now Bia's presses count, and Ana's do not.
  ASSERT_TRUE(b.vista()->requestOwnership());
  ASSERT_TRUE(ambos([&] { return b.vista()->isMine() && a.vista()->owner() == nb; }));
  a.sirene()->BotaoLigarGiroflex();
  b.sirene()->BotaoLigarGiroflex();
  ASSERT_TRUE(ambos([&] { return a.sirene()->ligado; }));
  assentar();
  const std::vector<bool> deNovo{true, false, true};
  EXPECT_EQ(a.historico(), deNovo);
  EXPECT_EQ(b.historico(), deNovo);
}

TEST_F(AcessoriosRede, ALightBarCallFromSomeoneButTheOwnerIsRefusedOnEveryMachine) {
  b.vista()->rpc("LigarGiroflexRPC", net::RpcTarget::All);
  ASSERT_TRUE(ambos([&] { return logs.contains("LigarGiroflexRPC recusado: o jogador " + std::to_string(nb)); }));
  assentar();
  for (Maquina* m : {&a, &b}) {
    EXPECT_FALSE(m->sirene()->ligado);
    EXPECT_FALSE(m->barra().activeSelf());
  }
  // The owner's call still goes through afterwards.
  a.vista()->rpc("LigarGiroflexRPC", net::RpcTarget::Others);
  ASSERT_TRUE(ambos([&] { return b.sirene()->ligado; }));
  EXPECT_TRUE(b.barra().activeSelf());
}

TEST_F(AcessoriosRede, TheBrakeLightChangesOnlyWhereTheCarIsMine) {
  b.engine.input.setAxis("Vertical3", -1);
  a.engine.input.setAxis("Vertical3", 0);
  assentar();
  EXPECT_FALSE(b.luz().activeSelf()) << "a copy of someone else's car keeps its light";

  a.engine.input.setAxis("Vertical3", -1);
  ASSERT_TRUE(ambos([&] { return a.luz().activeSelf(); }));
  b.engine.input.setAxis("Vertical3", 0);
  assentar();
  EXPECT_FALSE(b.luz().activeSelf());
  b.luz().setActive(true);  // whatever it showed before stays
  assentar();
  EXPECT_TRUE(b.luz().activeSelf());
}

}  // namespace
