// Taking a car on one machine (offline: every view is this machine's): the
// enter and leave sequence, where the character lands, two entry zones at
// once, the explosion in the sea and who it throws out, the calls a machine
// gets for a character it never saw at a car, the shop signs and panels.
#include <gtest/gtest.h>

#include <cmath>

#include "content/templates/carro_rede.h"
#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "game/character/vida_jogador.h"
#include "game/frontend/minimap.h"
#include "game/frontend/resolucao_dinamica.h"
#include "game/match/game_controller_gameplay.h"
#include "game/vehicles/physics/vehicle_control_input.h"
#include "maquina.h"

namespace {

using assentotest::escondido;
using assentotest::Maquina;
using assentotest::rede;
using engine::Entity;
using engine::Vec3;

// The smaller angle between two headings, from 0 to 180 degrees. Whole turns are dropped first,
// then the shorter way round is taken: 359 and 1 differ by 358, and min(358, 2) gives 2. A plain
// subtraction would fail for headings on either side of north.
float diferencaAngular(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

// A parked car with a character beside it, ready to press the enter key. The members build on one
// another in the order declared: `m` makes the car, the car's pose places the character, and `s`
// is taken from the character. Reordering them would use a member before it exists.
struct Assento : ::testing::Test {
  Maquina m;
  engine::LogCapture logs;
  // A character standing beside a car, inside its entry zone.
  Entity& car = m.carro({0, 0.6f, 0}, 30);
  // The offset is turned with the car, so the character stands at its side whatever its heading.
  // The -0.6 cancels the car's height of 0.6 and puts the character at height 0.
  Entity& jogador = m.personagem(car.transform().position() + car.transform().rotation() * Vec3{1.7f, -0.6f, 0});
  game::EntrarCarro2& s = assentotest::assento(jogador);

  // Lets the entry zone notice the character. Tests that press "f" straight away rely on these
  // frames.
  void SetUp() override { m.frames(10); }
  Entity* cameraCarro() { return rede(car).cameraCarro.get(); }
  // The player's own map (its health component took it out of the character).
  game::Minimap* minimapa() { return s._playerHealth->cameraMiniMapa->get<game::Minimap>(); }
};

// Goes through a full round: parked, seated, driven, left, seated again. What entering switches
// off must come back on leaving, so a new step in the enter sequence needs its check in both
// halves.
TEST_F(Assento, EnteringSeatsTheCharacterAndLeavingPutsItBackBesideTheCarWithTheCarsHeading) {
  ASSERT_TRUE(s.colidindo);
  ASSERT_TRUE(s.veiculoAUX.is(&car));
  game::AtivarCarroNetwork& r = rede(car);
  EXPECT_FALSE(r.noControle) << "every car starts parked";
  EXPECT_FALSE(r._vehicleControlInput->enabled());
  EXPECT_FALSE(cameraCarro()->activeSelf());
  Entity& icone = m.world().create("IconeMiniMapa", &jogador);
  // The icon is wired by hand, so that entering and leaving have a renderer to switch off and on.
  s.iconeMiniMapa = engine::refTo(&icone.add<engine::MeshRenderer>());

  // "f" enters and "g" leaves. Offline a single press is enough; in a network room the first press
  // on a car owned by someone else only asks for it, and the second one seats the player.
  m.tecla("f");
  EXPECT_TRUE(s.controlandoCarro);
  EXPECT_FALSE(s.colidindo);
  EXPECT_TRUE(escondido(jogador));
  EXPECT_FALSE(s._playerHealth->cameraDoPlayer->activeSelf());
  EXPECT_FALSE(jogador.get<engine::CharacterController>()->enabled());
  EXPECT_FALSE(s._playerHealth->enabled());
  EXPECT_FALSE(s.iconeMiniMapa->enabled()) << "the minimap shows the car, not the character's arrow";
  EXPECT_TRUE(r.noControle);
  EXPECT_TRUE(r._vehicleControlInput->enabled());
  EXPECT_TRUE(r.CanvasCarroUI->activeSelf());
  ASSERT_TRUE(cameraCarro()->activeSelf());
  EXPECT_EQ(cameraCarro()->transform().parent(), nullptr) << "the car camera lives in world space once driven";
  EXPECT_EQ(r.nomeCarro->text, "") << "the driver does not see their own name";
  EXPECT_FALSE(r.zonaDeEntrada()->enabled()) << "nobody else gets in";
  // The car keeps a reference to the component that drives it, the other half of the link held by
  // the character.
  EXPECT_TRUE(r._entrarCarro2.is(&s));
  EXPECT_TRUE(minimapa()->player.is(&car));
  EXPECT_FALSE(s._playerHealth->canvasStick->get<engine::Canvas>()->enabled()) << "the walking controls are off";

  // Driving on: the character's own zone hooks do not change the car at hand.
  m.engine.input.setAxis("Vertical3", 1);
  m.frames(60);
  m.engine.input.setAxis("Vertical3", 0);
  EXPECT_TRUE(s.veiculoAUX.is(&car));

  m.tecla("g");
  EXPECT_FALSE(s.controlandoCarro);
  EXPECT_FALSE(escondido(jogador));
  EXPECT_TRUE(s._playerHealth->cameraDoPlayer->activeSelf());
  EXPECT_TRUE(jogador.get<engine::CharacterController>()->enabled());
  EXPECT_TRUE(s.iconeMiniMapa->enabled());
  EXPECT_FALSE(r.noControle);
  EXPECT_FALSE(r._vehicleControlInput->enabled());
  EXPECT_FALSE(cameraCarro()->activeSelf());
  EXPECT_FALSE(r.CanvasCarroUI->activeSelf());
  EXPECT_TRUE(r.zonaDeEntrada()->enabled());
  EXPECT_EQ(r.nomeCarro->text, "");
  EXPECT_TRUE(minimapa()->player.is(&jogador));
  EXPECT_TRUE(s._playerHealth->canvasStick->get<engine::Canvas>()->enabled());
  // Measured from where the car stands now, not from where it was entered. The height is added
  // along the world's up axis, not the car's.
  const Vec3 esperado = car.transform().position() + Vec3{0, game::EntrarCarro2::kAlturaSaida, 0};
  EXPECT_LT((jogador.transform().position() - esperado).length(), 1e-3f);
  EXPECT_LT(diferencaAngular(jogador.transform().eulerAngles().y, car.transform().eulerAngles().y), 0.01f);

  // Back on foot inside the car's zone: at the car again, and the next press enters.
  m.frames(5);
  EXPECT_TRUE(s.colidindo);
  m.tecla("f");
  EXPECT_TRUE(s.controlandoCarro);
}

// A tilted car must not leave its driver tilted: only the heading carries over, while pitch and
// roll end at 0.
TEST_F(Assento, TheCharacterLandsWithTheCarsYawOnly) {
  struct Caso {
    Vec3 euler;  // the car's rotation
    float yaw;   // the heading the character takes
  };
  const Caso casos[] = {
      {{0, 30, 0}, 30}, {{0, 0, 0}, 0}, {{15, 200, 0}, 200}, {{0, 90, 25}, 90}, {{-20, 359, -40}, 359}, {{60, 135, 170}, 135},
  };
  rede(car).rb->isKinematic = true;
  for (const Caso& c : casos) {
    car.transform().setRotation(engine::Quat::euler(c.euler));
    // Read back from the car because, with pitch or roll, the engine may break the same rotation
    // into different angles than those put in. The table's own `yaw` is therefore compared for
    // level cars only.
    const float yawDoCarro = car.transform().eulerAngles().y;
    // Called directly, with no frame run in the loop, so each pose is checked exactly as it was
    // set.
    s.PlayerIrParaPosCarro();
    const Vec3 e = jogador.transform().eulerAngles();
    EXPECT_LT(diferencaAngular(e.x, 0), 0.01f) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    EXPECT_LT(diferencaAngular(e.z, 0), 0.01f) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    EXPECT_LT(diferencaAngular(e.y, yawDoCarro), 0.01f) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    if (c.euler.x == 0 && c.euler.z == 0) {
      EXPECT_LT(diferencaAngular(e.y, c.yaw), 0.01f);
    }
    // The offset stays upright in world space even for the car rolled by 170 degrees, where the
    // car's own up axis would put the character underneath it.
    EXPECT_LT((jogador.transform().position() - (car.transform().position() + Vec3{0, 1.5f, 0})).length(), 1e-3f);
  }
}

TEST_F(Assento, ACharacterInTwoZonesEntersOneCarAndLeavingOneZoneKeepsTheOther) {
  // A second car just ahead of the first: the character stands in both zones.
  Entity& outro = m.carro(car.transform().position() + car.transform().rotation() * Vec3{0, 0, 4.5f}, 30);
  // The cars are 4.5 apart along the first one's heading, so 2.2 ahead is about halfway, where
  // both zones reach.
  jogador.transform().setPosition(car.transform().position() + car.transform().rotation() * Vec3{1.7f, -0.6f, 2.2f});
  m.frames(10);
  ASSERT_EQ(s.zonas.size(), 2u);
  m.tecla("f");
  // The flags add up as 0 or 1 each, so the sum is the number of cars being driven. Which of the
  // two gets chosen is left open, and the lines below work out the driven and the parked one.
  const int dirigidos = rede(car).noControle + rede(outro).noControle;
  EXPECT_EQ(dirigidos, 1);
  Entity& dirigido = rede(car).noControle ? car : outro;
  Entity& parado = rede(car).noControle ? outro : car;
  EXPECT_TRUE(s.carro.is(&dirigido));
  EXPECT_TRUE(rede(parado).zonaDeEntrada()->enabled());
  EXPECT_FALSE(rede(parado)._vehicleControlInput->enabled());
  m.tecla("g");

  // Out of the second zone, still in the first: that car is the one at hand.
  jogador.transform().setPosition(car.transform().position() + car.transform().rotation() * Vec3{1.7f, -0.6f, -2.0f});
  // At 2.0 behind the first car the character is 6.5 back from the second, outside its zone. The
  // frames let the zones report that before the car at hand is checked.
  m.frames(10);
  EXPECT_TRUE(s.colidindo);
  EXPECT_TRUE(s.veiculoAUX.is(&car));
  m.tecla("f");
  EXPECT_TRUE(s.carro.is(&car));
  EXPECT_TRUE(rede(car).noControle);
  EXPECT_FALSE(rede(outro).noControle);
}

TEST(AssentoNoMar, TheSeaBlowsTheCarUpOnceAndThrowsOutOnlyADriverSittingInIt) {
  // Where the character last recorded as the car's driver is when the car reaches the sea. Only
  // `NoCarro` may be thrown out; the other three guard against acting on an old record or on none.
  enum class Motorista { NoCarro, SaiuDele, EmOutroCarro, Nenhum };
  struct Caso {
    const char* nome;
    Motorista motorista;
  };
  const Caso casos[] = {{"driver in the car", Motorista::NoCarro},
                        {"recorded driver left it", Motorista::SaiuDele},
                        {"recorded driver in another car", Motorista::EmOutroCarro},
                        {"nobody ever drove it", Motorista::Nenhum}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new world for each case, so the explosion count starts at zero and no driver is remembered
    // from the case before.
    Maquina m;
    Entity& alvo = m.carro({0, 0.6f, 0}, 0);
    Entity& segundo = m.carro({0, 0.6f, 10}, 0);
    // Starts 20 away from the cars, in no zone, so the `Nenhum` case never comes near either one.
    Entity& jogador = m.personagem({-20, 0, 0});
    game::EntrarCarro2& s = assentotest::assento(jogador);
    m.frames(5);
    // Puts the character beside the given car, waits for its zone and presses enter. The ASSERT
    // ends only this lambda, not the test around it.
    auto sentar = [&](Entity& carro) {
      jogador.transform().setPosition(carro.transform().position() + Vec3{1.7f, -0.6f, 0});
      m.frames(5);
      m.tecla("f");
      ASSERT_TRUE(s.carro.is(&carro));
    };
    if (c.motorista != Motorista::Nenhum) sentar(alvo);
    if (c.motorista == Motorista::SaiuDele || c.motorista == Motorista::EmOutroCarro) m.tecla("g");
    // Walks well away after getting out. If the explosion wrongly put the old driver beside the
    // car, the jump would show against `antes`.
    if (c.motorista == Motorista::SaiuDele) {
      jogador.transform().setPosition({-20, 0, 0});
      m.frames(3);
    }
    if (c.motorista == Motorista::EmOutroCarro) sentar(segundo);
    const Vec3 antes = jogador.transform().position();

    // Into the sea: every collider of the car touches it, one explosion follows.
    alvo.transform().setPosition({assentotest::kMarX + 10, -4, 0});
    m.frames(3);
    EXPECT_FALSE(alvo.activeSelf());
    EXPECT_TRUE(rede(alvo).explodiu);
    EXPECT_EQ(m.contar(content::kExplosaoCarro), 1);
    switch (c.motorista) {
      case Motorista::NoCarro:
        EXPECT_FALSE(s.controlandoCarro);
        EXPECT_FALSE(escondido(jogador));
        break;
      case Motorista::SaiuDele:
      case Motorista::Nenhum:
        // Half a unit is allowed for settling on the ground, far less than the distance to the car
        // in the sea.
        EXPECT_LT((jogador.transform().position() - antes).length(), 0.5f) << "nobody is put back beside the car";
        EXPECT_FALSE(s.controlandoCarro);
        break;
      case Motorista::EmOutroCarro:
        // The old driver now sits in the second car and must stay seated, hidden and in control
        // there, although the first car had them on record.
        EXPECT_TRUE(s.controlandoCarro);
        EXPECT_TRUE(s.carro.is(&segundo));
        EXPECT_TRUE(escondido(jogador));
        EXPECT_TRUE(rede(segundo).noControle);
        break;
    }
    // Gone for good: it does not blow up a second time.
    rede(alvo).ExplodirVeiculo();
    m.frames(2);
    EXPECT_EQ(m.contar(content::kExplosaoCarro), 1);
  }
}

// The car reaches the resolution component through its match controller, so the test wires that
// chain by hand. Both components are disabled because only the hand-over of the camera is of
// interest here.
TEST_F(Assento, TheMatchsDynamicResolutionRendersThroughTheCarCameraWhileDrivingAndTheCharactersAfter) {
  Entity& partida = m.world().create("Partida");
  auto& resolucao = partida.add<game::ResolucaoDinamica>();
  resolucao.setEnabled(false);
  auto& controle = partida.add<game::GameControllerGamePlay>();
  controle.setEnabled(false);
  controle.resolucaoDinamica = engine::refTo(&resolucao);
  rede(car).gameControllerScript = engine::refTo(&controle);
  m.tecla("f");
  EXPECT_EQ(resolucao.cam.get(), cameraCarro()->get<engine::Camera>());
  m.tecla("g");
  EXPECT_EQ(resolucao.cam.get(), s._playerHealth->cameraDoPlayer->get<engine::Camera>());
}

// Here the car is destroyed under the driver without "g" being pressed, so the character has to be
// restored with no car to refer to.
TEST_F(Assento, ADriverWhoseCarGoesAwayIsBackOnFoot) {
  m.tecla("f");
  ASSERT_TRUE(s.controlandoCarro);
  const Vec3 onde = jogador.transform().position();
  m.world().destroy(car);
  m.frames(2);
  EXPECT_FALSE(s.controlandoCarro);
  EXPECT_FALSE(escondido(jogador));
  EXPECT_TRUE(s._playerHealth->cameraDoPlayer->activeSelf());
  EXPECT_TRUE(s._playerHealth->canvasStick->get<engine::Canvas>()->enabled());
  // With no car left to be put beside, the character stays about where they were, instead of being
  // moved to a landing place.
  EXPECT_LT((jogador.transform().position() - onde).length(), 0.5f);
  // While driven, the camera has no parent, so destroying the car does not take it along as a
  // child; it has to be removed separately.
  EXPECT_EQ(m.contar("CameraCarro"), 0) << "the car's camera, out in the world while driven, went with it";
}

TEST_F(Assento, TheSixthPointOfWearBlowsTheCarUp) {
  game::AtivarCarroNetwork& r = rede(car);
  // These calls bring the count down to exactly 0, which the car survives. The call made at 0 is
  // the one that destroys it.
  for (int i = 0; i < game::AtivarCarroNetwork::kDurabilidadeInicial; ++i) r.Durabilidade();
  EXPECT_TRUE(car.activeSelf());
  EXPECT_EQ(r.durabilidade, 0);
  r.Durabilidade();
  EXPECT_FALSE(car.activeSelf());
}

// Calls the remote methods directly, in the order of a real enter and leave: hide, show name,
// clear name, restore. This character has no car at hand, and the fixture's car stands by to show
// that none is picked by mistake.
TEST_F(Assento, ACharacterThisMachineNeverSawAtACarIsStillHiddenAndRestoredAndNoCarIsTouched) {
  Entity& outro = m.personagem({-30, 0, -30});
  m.frames(3);
  game::EntrarCarro2& o = assentotest::assento(outro);
  ASSERT_FALSE(o.veiculoAUX);
  const Vec3 onde = outro.transform().position();
  o.DesativarCompPlayerRPC({});
  o.MudarNomeCarroRPC("Bia", {});
  EXPECT_TRUE(escondido(outro));
  EXPECT_TRUE(o.controlandoCarro);
  EXPECT_EQ(rede(car).nomeCarro->text, "");
  EXPECT_TRUE(rede(car).zonaDeEntrada()->enabled());
  o.EsconderNomeCarroRPC("", {});
  o.AtivarCompPlayerRPC({});
  EXPECT_FALSE(escondido(outro));
  EXPECT_FALSE(o.controlandoCarro);
  // The tolerance is tight because restoring must not move the character at all here.
  EXPECT_LT((outro.transform().position() - onde).length(), 1e-3f) << "no car to be put beside";
  EXPECT_TRUE(rede(car).zonaDeEntrada()->enabled());
}

TEST_F(Assento, ShopSignsWakeWithTheLocalCharacterAndShopPanelsHideThePlayersControls) {
  // A second world apart from the fixture's, which already has a character: the signs must first
  // be seen asleep with nobody there.
  Maquina n;
  Entity& placaCarro = n.world().create("PlacaCarro");
  placaCarro.tag = "PlacaCompraCarro";
  placaCarro.add<engine::BoxCollider>().setEnabled(false);
  Entity& placaImovel = n.world().create("PlacaImovel");
  placaImovel.tag = "PlacaCompraImovel";
  placaImovel.add<engine::BoxCollider>().setEnabled(false);
  // One frame without a character shows that the signs do not wake by themselves.
  n.frame();
  EXPECT_FALSE(placaCarro.get<engine::BoxCollider>()->enabled());
  Entity& p = n.personagem({0, 0, 0});
  game::EntrarCarro2& a = assentotest::assento(p);
  EXPECT_TRUE(placaCarro.get<engine::BoxCollider>()->enabled());
  EXPECT_TRUE(placaImovel.get<engine::BoxCollider>()->enabled());
  // The character keeps a list entry for each sign, vehicles and property apart.
  ASSERT_EQ(a.scriptCompraVeiculos.size(), 1u);
  ASSERT_EQ(a.scriptCompraImoveis.size(), 1u);

  game::PlayerHealth& vida = *a._playerHealth.get();
  Entity& stick = n.world().create("CanvasStick");
  stick.add<engine::Canvas>();
  // Plain stand-alone entities take the place of the walking controls and the map camera, so the
  // test can read their state directly.
  vida.canvasStick = stick.ref();
  vida.cameraMiniMapa = n.world().create("CameraMiniMapaDoJogador").ref();
  a.DesativarPlayerLoja();
  // The controls go by switching off their canvas while the entity is left alone; the map camera
  // and the HUD are deactivated as whole entities. `AtivarPlayerLoja` has to undo each in the same
  // way.
  EXPECT_FALSE(stick.get<engine::Canvas>()->enabled());
  EXPECT_FALSE(vida.cameraMiniMapa->activeSelf());
  EXPECT_FALSE(vida.HUDCanvas->activeSelf());
  a.AtivarPlayerLoja();
  EXPECT_TRUE(stick.get<engine::Canvas>()->enabled());
  EXPECT_TRUE(vida.cameraMiniMapa->activeSelf());
  EXPECT_TRUE(vida.HUDCanvas->activeSelf());
}

}  // namespace
