// Taking a car in a room of a real room server, with several machines in one
// process: the host (who made the car as a room object), Ana and Bia. The
// first press at a car owned elsewhere only asks, the second seats the player;
// the others see the driver hidden, the name over the car and the car moving;
// nobody takes a car from under its driver; calls in someone else's name
// change nothing; a car in the sea blows up once everywhere and a player who
// joins afterwards never gets it.
#include <gtest/gtest.h>

#include "content/templates/carro_rede.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui.h"
#include "maquina.h"

namespace {

using assentotest::escondido;
using assentotest::Maquina;
using assentotest::rede;
using assentotest::rodar;
using assentotest::rodarPor;
using engine::Entity;
using engine::Vec3;

constexpr Vec3 kCarro{0, 0.6f, 0};
constexpr Vec3 kAoLado{1.7f, 0, 0};  // inside the car's entry zone, clear of its body

class RedeAssento : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogEcho(false);
    std::string erro;
    ASSERT_TRUE(host.net.startEmbeddedServer(0, &erro)) << erro;
    for (Maquina* m : {&ana, &bia}) m->net.settings.port = host.net.settings.port;
    for (Maquina* m : todas()) ASSERT_TRUE(m->net.connectUsingSettings());
    ASSERT_TRUE(rodar(todas(), [&] {
      for (Maquina* m : todas())
        if (!m->net.client().isConnected()) return false;
      return true;
    }));
    ASSERT_TRUE(host.net.client().createRoom("cidade"));
    ASSERT_TRUE(rodar(todas(), [&] { return host.net.client().inRoom(); }));
    ASSERT_TRUE(host.net.loadLevel("Cena"));
    rodarPor(todas(), 0.2);
    carroId = assentotest::vista(host.carro(kCarro));
    for (Maquina* m : {&ana, &bia}) ASSERT_TRUE(m->net.client().joinRoom("cidade"));
    ASSERT_TRUE(rodar(todas(), [&] { return ana.net.client().inRoom() && bia.net.client().inRoom() && ana.porVista(carroId) && bia.porVista(carroId); }));
    rodarPor(todas(), 0.3);
    anaId = assentotest::vista(ana.personagem(kCarro + kAoLado - Vec3{0, 0.6f, 0}));
    biaId = assentotest::vista(bia.personagem({-20, 0, 0}));
    ASSERT_TRUE(rodar(todas(), [&] {
      for (Maquina* m : todas())
        if (!m->porVista(anaId) || !m->porVista(biaId)) return false;
      return assentotest::assento(anaEm(ana)).colidindo;
    }));
    na = ana.net.client().localNumber();
    nb = bia.net.client().localNumber();
  }
  void TearDown() override { engine::setLogEcho(true); }

  std::vector<Maquina*> todas() { return {&host, &ana, &bia}; }
  Entity& carroEm(Maquina& m) { return *m.porVista(carroId); }
  Entity& anaEm(Maquina& m) { return *m.porVista(anaId); }
  Entity& biaEm(Maquina& m) { return *m.porVista(biaId); }
  int32_t donoEm(Maquina& m) { return carroEm(m).get<net::NetworkView>()->owner(); }
  // Ana asks for the car and, once it is hers, takes the seat.
  void anaSenta() {
    ana.tecla("f");
    ASSERT_TRUE(rodar(todas(), [&] { return donoEm(host) == na && donoEm(ana) == na && donoEm(bia) == na; }));
    ana.tecla("f");
    ASSERT_TRUE(assentotest::assento(anaEm(ana)).controlandoCarro);
    ASSERT_TRUE(rodar(todas(), [&] { return escondido(anaEm(host)) && escondido(anaEm(bia)); }));
  }

  engine::LogCapture logs;
  Maquina host{"Hugo"}, ana{"Ana"}, bia{"Bia"};
  int32_t carroId = 0, anaId = 0, biaId = 0, na = 0, nb = 0;
};

TEST_F(RedeAssento, TheFirstPressAsksTheSecondSeatsAndTheOthersSeeTheDriverOnTheMovingCar) {
  game::EntrarCarro2& s = assentotest::assento(anaEm(ana));
  ana.tecla("f");
  ASSERT_TRUE(rodar(todas(), [&] { return donoEm(host) == na && donoEm(bia) == na; }));
  rodarPor(todas(), 0.2);
  EXPECT_FALSE(s.controlandoCarro) << "the first press only asks";
  EXPECT_FALSE(escondido(anaEm(ana)));
  EXPECT_FALSE(rede(carroEm(ana)).noControle);

  ana.tecla("f");
  EXPECT_TRUE(s.controlandoCarro);
  ASSERT_TRUE(rodar(todas(), [&] {
    return escondido(anaEm(bia)) && escondido(anaEm(host)) && rede(carroEm(bia)).nomeCarro->text == "Ana" &&
           rede(carroEm(host)).nomeCarro->text == "Ana";
  }));
  EXPECT_EQ(rede(carroEm(ana)).nomeCarro->text, "") << "the driver does not see their own name";
  for (Maquina* m : {&host, &bia}) {
    EXPECT_FALSE(rede(carroEm(*m)).zonaDeEntrada()->enabled()) << "nobody else gets in";
    EXPECT_FALSE(rede(carroEm(*m)).noControle) << "only the driver's machine drives it";
    EXPECT_FALSE(rede(carroEm(*m)).cameraCarro->activeSelf());
  }

  const Vec3 partida = carroEm(bia).transform().position();
  ana.engine.input.setAxis("Vertical3", 1);
  ASSERT_TRUE(rodar(todas(), [&] { return (carroEm(bia).transform().position() - partida).length() > 3; }, 10))
      << "Bia sees the car move as Ana drives";
  ana.engine.input.setAxis("Vertical3", 0);
  ana.engine.input.setButton("Jump", true);  // the hand brake
  EXPECT_TRUE(rodar(todas(), [&] { return carroEm(ana).get<engine::Rigidbody>()->velocity().length() < 0.1f; }, 15));
  ana.engine.input.setButton("Jump", false);

  ana.tecla("g");
  const Vec3 saida = carroEm(ana).transform().position() + Vec3{0, 1.5f, 0};
  const float rumo = carroEm(ana).transform().eulerAngles().y;
  EXPECT_LT((anaEm(ana).transform().position() - saida).length(), 1e-3f);
  EXPECT_NEAR(anaEm(ana).transform().eulerAngles().y, rumo, 0.01f);
  ASSERT_TRUE(rodar(todas(), [&] {
    return !escondido(anaEm(bia)) && !escondido(anaEm(host)) && rede(carroEm(bia)).nomeCarro->text.empty() &&
           rede(carroEm(host)).nomeCarro->text.empty() && rede(carroEm(bia)).zonaDeEntrada()->enabled();
  }));
  EXPECT_TRUE(rodar(todas(), [&] {
    return (anaEm(bia).transform().position() - anaEm(ana).transform().position()).length() < 0.3f;
  })) << "Bia sees Ana where Ana's machine put her";
  EXPECT_EQ(donoEm(host), na) << "the last driver keeps the car";

  // Bia at the car Ana left: her first press only asks, and Ana's machine hands it over.
  game::EntrarCarro2& b = assentotest::assento(biaEm(bia));
  biaEm(bia).transform().setPosition(carroEm(bia).transform().position() + carroEm(bia).transform().rotation() * Vec3{-1.7f, -0.6f, 0});
  ASSERT_TRUE(rodar(todas(), [&] { return b.colidindo; }));
  bia.tecla("f");
  ASSERT_TRUE(rodar(todas(), [&] { return donoEm(host) == nb && donoEm(ana) == nb && donoEm(bia) == nb; }));
  EXPECT_FALSE(b.controlandoCarro);
  EXPECT_FALSE(escondido(biaEm(ana)));
}

TEST_F(RedeAssento, NobodyTakesACarFromUnderItsDriver) {
  anaSenta();
  rede(carroEm(bia)).TransferirPropridade();
  ASSERT_TRUE(rodar(todas(), [&] { return logs.contains("refused to player " + std::to_string(nb)); }));
  rodarPor(todas(), 0.3);
  for (Maquina* m : todas()) EXPECT_EQ(donoEm(*m), na);
  EXPECT_TRUE(assentotest::assento(anaEm(ana)).controlandoCarro);
  EXPECT_TRUE(rede(carroEm(ana)).noControle);
}

TEST_F(RedeAssento, ACarWhoseDriverLeavesTheRoomIsOpenAgainForEveryone) {
  anaSenta();
  ASSERT_TRUE(rodar(todas(), [&] { return rede(carroEm(bia)).nomeCarro->text == "Ana"; }));
  ana.net.client().leaveRoom();
  ASSERT_TRUE(rodar(todas(), [&] { return donoEm(host) == net::kRoomOwner && donoEm(bia) == net::kRoomOwner; }));
  for (Maquina* m : {&host, &bia}) {
    EXPECT_TRUE(rede(carroEm(*m)).zonaDeEntrada()->enabled());
    EXPECT_EQ(rede(carroEm(*m)).nomeCarro->text, "");
  }
  // And Bia can take it: the host hands it over.
  biaEm(bia).transform().setPosition(carroEm(bia).transform().position() + carroEm(bia).transform().rotation() * Vec3{-1.7f, -0.6f, 0});
  ASSERT_TRUE(rodar(todas(), [&] { return assentotest::assento(biaEm(bia)).colidindo; }));
  bia.tecla("f");
  ASSERT_TRUE(rodar(todas(), [&] { return donoEm(bia) == nb; }));
  bia.tecla("f");
  EXPECT_TRUE(assentotest::assento(biaEm(bia)).controlandoCarro);
}

TEST_F(RedeAssento, CallsSentInSomeoneElsesNameChangeNothing) {
  anaSenta();
  // Bia's machine speaks for Ana's character and for Ana's car.
  Entity& anaNaBia = anaEm(bia);
  auto* vistaAna = anaNaBia.get<net::NetworkView>();
  vistaAna->rpc("AtivarCompPlayerRPC", net::RpcTarget::All);
  vistaAna->rpc("MudarNomeCarroRPC", net::RpcTarget::All, {engine::Value(std::string("Bia manda"))});
  vistaAna->rpc("EsconderNomeCarroRPC", net::RpcTarget::Others, {engine::Value(std::string(""))});
  carroEm(bia).get<net::NetworkView>()->rpc("ExplodirVeiculoRPC", net::RpcTarget::All);
  auto* vistaBia = biaEm(bia).get<net::NetworkView>();
  vistaBia->rpc("DesativarCompPlayerRPC", net::RpcTarget::All);  // her own character: that one is hers to hide
  ASSERT_TRUE(rodar(todas(), [&] { return escondido(biaEm(host)) && escondido(biaEm(ana)); }))
      << "a call from the character's own machine is acted on everywhere";
  rodarPor(todas(), 0.3);
  for (Maquina* m : todas()) {
    EXPECT_TRUE(escondido(anaEm(*m)));
    EXPECT_TRUE(carroEm(*m).activeSelf());
    EXPECT_FALSE(rede(carroEm(*m)).explodiu);
  }
  for (Maquina* m : {&host, &bia}) EXPECT_EQ(rede(carroEm(*m)).nomeCarro->text, "Ana");
  EXPECT_TRUE(assentotest::assento(anaEm(ana)).controlandoCarro);
  EXPECT_TRUE(logs.contains("AtivarCompPlayerRPC refused"));
  EXPECT_TRUE(logs.contains("MudarNomeCarroRPC refused"));
  EXPECT_TRUE(logs.contains("ExplodirVeiculoRPC refused"));
}

TEST_F(RedeAssento, ACarInTheSeaBlowsUpOnceEverywhereAndALaterJoinerNeverGetsIt) {
  const int32_t outroId = assentotest::vista(host.carro({-10, 0.6f, 30}));
  const int32_t paradoId = assentotest::vista(host.carro({10, 0.6f, 30}));
  ASSERT_TRUE(rodar(todas(), [&] { return ana.porVista(outroId) && bia.porVista(paradoId); }));
  anaSenta();

  // Ana drives into the sea: she is thrown out and every machine sees one explosion.
  carroEm(ana).transform().setPosition({assentotest::kMarX + 8, -3, 0});
  ASSERT_TRUE(rodar(todas(), [&] {
    for (Maquina* m : todas())
      if (m->porVista(carroId)) return false;
    return true;
  })) << "the exploded car is gone on every machine";
  for (Maquina* m : todas()) EXPECT_EQ(m->contar(content::kExplosaoCarro), 1);
  EXPECT_FALSE(assentotest::assento(anaEm(ana)).controlandoCarro);
  ASSERT_TRUE(rodar(todas(), [&] { return !escondido(anaEm(host)) && !escondido(anaEm(bia)); }));

  // A parked car of the room that nobody drives, pushed into the sea on the host.
  host.porVista(paradoId)->transform().setPosition({assentotest::kMarX + 8, -3, 30});
  ASSERT_TRUE(rodar(todas(), [&] {
    for (Maquina* m : todas())
      if (m->porVista(paradoId)) return false;
    return true;
  }));

  // Someone joining afterwards gets the car that is left and neither of those.
  Maquina tardio{"Tito"};
  tardio.net.settings.port = host.net.settings.port;
  ASSERT_TRUE(tardio.net.connectUsingSettings());
  std::vector<Maquina*> quatro = {&host, &ana, &bia, &tardio};
  ASSERT_TRUE(rodar(quatro, [&] { return tardio.net.client().isConnected(); }));
  ASSERT_TRUE(tardio.net.client().joinRoom("cidade"));
  ASSERT_TRUE(rodar(quatro, [&] { return tardio.porVista(outroId) && tardio.porVista(anaId); }));
  rodarPor(quatro, 0.5);
  EXPECT_EQ(tardio.porVista(carroId), nullptr);
  EXPECT_EQ(tardio.porVista(paradoId), nullptr);
  EXPECT_EQ(tardio.contar(content::kCarroRede), 1);
  EXPECT_EQ(tardio.contar(content::kExplosaoCarro), 0);
}

}  // namespace
