// The accessories and the minimap as the game's content builds them: the
// police car's siren, light bar and driving-canvas buttons, the brake light,
// sparks and name label on the standard car, the character's minimap wired to
// its health, and the parked aircraft's turning rotors in the city.
#include <gtest/gtest.h>

#include <cmath>

#include "content/characters/personagens.h"
#include "content/game_content.h"
#include "content/templates/acessorios.h"
#include "content/templates/car_template.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_target_image.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/character/vida_jogador.h"
#include "game/frontend/abrir_minimap.h"
#include "game/frontend/minimap.h"
#include "game/vehicles/seating/ativar_carro_network.h"
#include "game/vehicles/seating/faisca_carro.h"
#include "game/vehicles/seating/helice_girar.h"
#include "game/vehicles/seating/luzes_veiculo.h"
#include "game/vehicles/seating/nome_do_veiculo.h"
#include "game/vehicles/seating/som_sirene_pm.h"
#include "net/binding/network_view.h"

namespace {

using engine::Entity;
using engine::Vec3;

// Builds the game's registered content on a flat floor, with physics, silent audio and the UI
// running, so the tests check how the pieces are wired and not hand-made copies of them.
class Conteudo : public ::testing::Test {
 protected:
  Conteudo() {
    // The casts give the list one common element type, which a braced list of three different
    // pointer types could not deduce.
    for (engine::System* s : {static_cast<engine::System*>(&physics), static_cast<engine::System*>(&audio),
                              static_cast<engine::System*>(&ui)})
      engine.addSystem(s);
    // Must come before any test body: templates and scenes are later asked for by name.
    content::registerGameContent(engine);
    Entity& chao = world().create("Chao");
    // Half the slab's thickness of 1 lies above its centre at -0.5, which puts the floor surface
    // at y = 0.
    chao.transform().setPosition({0, -0.5f, 0});
    chao.add<engine::BoxCollider>().size = {200, 1, 200};
  }
  ~Conteudo() override {
    // Detached in reverse order of adding, and before the members are destroyed, since the engine
    // outlives the systems declared after it.
    for (engine::System* s : {static_cast<engine::System*>(&ui), static_cast<engine::System*>(&audio),
                              static_cast<engine::System*>(&physics)})
      engine.removeSystem(s);
  }
  engine::World& world() { return engine.world(); }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.frame(0.02f);
  }
  engine::Engine engine;
  engine::PhysicsSystem physics;
  engine::AudioSystem audio{engine::AudioOutput::Silent};
  engine::UiSystem ui;
};

TEST_F(Conteudo, ThePoliceCarsSirenAndLightBarWorkFromItsDrivingCanvas) {
  Entity* carro = engine.instantiate(content::kCarroPolicia, {0, 0.6f, 0}, engine::Quat::identity());
  ASSERT_NE(carro, nullptr);
  frames();
  auto* sirene = carro->get<game::SomSirenePM>();
  auto* rede = carro->get<game::AtivarCarroNetwork>();
  // Stops the test here if either component is absent, because the lines below use both pointers.
  ASSERT_TRUE(sirene && rede);
  EXPECT_EQ(sirene->_ativarCarroNetwork.get(), rede);
  EXPECT_EQ(sirene->netView.get(), carro->get<net::NetworkView>());
  ASSERT_TRUE(sirene->som && sirene->som->clip);
  EXPECT_GT(sirene->som->clip->length(), 1.0) << "a whole wail, up and down";
  EXPECT_TRUE(sirene->som->loop);
  ASSERT_TRUE(sirene->giroflex);
  EXPECT_FALSE(sirene->giroflex->activeSelf());
  // The bar was just seen switched off, and its lights are counted all the same.
  EXPECT_GE(sirene->giroflex->getAllInChildren<engine::Light>(true).size(), 2u) << "red and blue lights";

  Entity* ui = carro->child("CanvasCarroUI");
  ASSERT_NE(ui, nullptr);
  Entity* luz = ui->child("BotaoGiroflex");
  Entity* som = ui->child("BotaoSirene");
  ASSERT_TRUE(luz && som);
  // This name is the link between the pad and the siren: the pad presses a virtual button and the
  // siren listens for it. The test later sets that same button directly.
  EXPECT_EQ(som->get<engine::TouchButton>()->virtualButton, "btnSirenePM");

  // Driven here: the pads switch the bar and the siren.
  rede->AtivarCarroFuncao();
  frames();
  // Held for one frame and let go for the next, which makes a single press and so a single toggle
  // of the bar.
  luz->get<engine::TouchButton>()->setHeld(true);
  frames();
  luz->get<engine::TouchButton>()->setHeld(false);
  frames();
  EXPECT_TRUE(sirene->giroflex->activeSelf());
  engine.input.setButton("btnSirenePM", true);
  frames();
  engine.input.setButton("btnSirenePM", false);
  frames();
  EXPECT_TRUE(sirene->som->isPlaying());

  // The turning arm of the bar sweeps its lights round.
  Entity* giro = sirene->giroflex->child("Giro");
  ASSERT_NE(giro, nullptr);
  // The position is taken in world space, so the light's movement comes from the arm that carries
  // it round.
  const Vec3 antes = giro->child("FachoAzul")->transform().position();
  frames(10);
  // Ten frames are 0.2 s; the light must have moved more than half a unit in a straight line by
  // then.
  EXPECT_GT((giro->child("FachoAzul")->transform().position() - antes).length(), 0.5f);
  EXPECT_GT(engine::dot(giro->transform().forward(), carro->transform().up()), 0.999f) << "it turns about the car's vertical";

  // Parked again: the siren falls silent with the car's other sounds, and one
  // press starts it again once the car is driven.
  rede->DesativarCarroFuncao();
  frames();
  EXPECT_FALSE(sirene->som->isPlaying());
  rede->AtivarCarroFuncao();
  // The siren was on when the car was parked. Had audioLigado stayed set, this press would toggle
  // it off and the sound would not return, so parking has to clear it.
  engine.input.setButton("btnSirenePM", true);
  frames();
  engine.input.setButton("btnSirenePM", false);
  frames();
  EXPECT_TRUE(sirene->som->isPlaying());
  EXPECT_TRUE(sirene->audioLigado);
}

TEST_F(Conteudo, TheStandardCarsAccessoriesSitOverItsLampsAndStartSwitchedOff) {
  Entity& carro = world().create("Carro");
  carro.transform().setPosition({0, 0.6f, 0});
  // The car body comes first, because the accessories are placed by its lamps.
  content::buildCarroPadrao(carro);
  const content::AcessoriosCarro a = content::addAcessoriosCarro(carro);
  ASSERT_TRUE(a.luzes && a.faiscas && a.placa && a.nome);
  // The components start disabled, so nothing reacts to the pedal or to a crash until they are
  // enabled further down.
  EXPECT_FALSE(a.luzes->enabled());
  EXPECT_FALSE(a.faiscas->enabled());
  EXPECT_EQ(a.nome->text, "");
  EXPECT_FALSE(a.nome->richText) << "a nickname shows as typed";
  // World mode makes the label an object in the scene that can turn to a camera, not a flat
  // overlay on the screen.
  EXPECT_EQ(a.placa->CanvasNomeCarro->get<engine::Canvas>()->mode, engine::Canvas::Mode::World);

  Entity* luz = a.luzes->luzTraziera.get();
  ASSERT_NE(luz, nullptr);
  EXPECT_FALSE(luz->activeSelf());
  for (const char* lampada : {"LuzFreioE", "LuzFreioD"}) {
    Entity* acesa = luz->child(std::string(lampada) + "Acesa");
    ASSERT_NE(acesa, nullptr) << lampada;
    // Each lit lamp is a separate entity, named after the plain lamp with "Acesa" added, and has
    // to lie within 0.05 of it to look like the same lamp.
    EXPECT_LT((acesa->transform().position() - carro.child(lampada)->transform().position()).length(), 0.05f);
  }

  ASSERT_TRUE(a.faiscas->faisca && a.faiscas->boostSource && a.faiscas->boostClip);
  // Enabling must come before the next frame, since that is when the sparks leave the car and find
  // their particle system.
  a.luzes->setEnabled(true);
  a.faiscas->setEnabled(true);
  frames();
  EXPECT_EQ(a.faiscas->faisca->transform().parent(), nullptr);
  ASSERT_TRUE(a.faiscas->particula);
  // A negative pedal value is the brake, so the lamp entity that was off above must now be active.
  engine.input.setAxis("Vertical3", -1);
  frames();
  EXPECT_TRUE(luz->activeSelf());
}

TEST_F(Conteudo, TheCharactersMinimapDrawsIntoTheHudAndItsButtonOpensIt) {
  Entity* personagem = engine.instantiate(content::nomeTemplatePersonagem(0), {5, 0.2f, 5}, engine::Quat::identity());
  ASSERT_NE(personagem, nullptr);
  Entity& p = *personagem;
  auto* vida = p.get<game::PlayerHealth>();
  ASSERT_NE(vida, nullptr);
  // The camera is reached through the health component and not by searching the character, which
  // checks that reference as well.
  Entity* cam = vida->cameraMiniMapa.get();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->name, "CameraMiniMapa");
  auto* lente = cam->get<engine::Camera>();
  ASSERT_NE(lente, nullptr);
  EXPECT_TRUE(lente->orthographic);
  EXPECT_EQ(lente->orthographicSize, 100);
  EXPECT_NEAR(cam->transform().forward().y, -1, 1e-4) << "straight down";
  ASSERT_TRUE(lente->target);
  EXPECT_EQ(cam->get<game::Minimap>()->player.get(), &p);

  Entity* mapa = p.child("HUDCanvas")->child("MiniMapa")->child("Mapa");
  ASSERT_NE(mapa, nullptr);
  // Sharing one render target is what brings the picture to the HUD: the camera draws into it and
  // the image shows it.
  EXPECT_EQ(mapa->get<engine::RenderTargetImage>()->target, lente->target);
  Entity* icone = p.child("IconeMiniMapa");
  ASSERT_NE(icone, nullptr);
  EXPECT_GT(icone->transform().position().y, p.transform().position().y + 10) << "above the rooftops";
  // The camera looks straight down, so an icon above it would be out of view.
  EXPECT_LT(icone->transform().position().y, cam->transform().position().y);
  // Each layer is one bit of the mask; an icon on layer 5, for example, would test bit 32. The
  // same bit must be set for the minimap camera and clear for the player's.
  EXPECT_TRUE(lente->cullingMask & (1u << icone->layer)) << "the minimap sees the icon";
  ASSERT_TRUE(vida->cameraDoPlayer);
  EXPECT_FALSE(vida->cameraDoPlayer->get<engine::Camera>()->cullingMask & (1u << icone->layer))
      << "the player's own camera does not";

  auto* abrir = p.child("HUDCanvas")->get<game::AbrirMiniMap>();
  ASSERT_NE(abrir, nullptr);
  EXPECT_EQ(abrir->cameraMinimapa.get(), lente);
  frames();
  // The map picture is itself the button, and each press switches between small and large.
  ASSERT_TRUE(mapa->get<engine::Button>()->press());
  EXPECT_TRUE(abrir->aberto);
  // Opening widens the view from 100 to 300, so the larger map also shows more of the city.
  EXPECT_EQ(lente->orthographicSize, 300);
  EXPECT_EQ(mapa->get<engine::RectTransform>()->sizeDelta, (engine::Vec2{300, 300}));
  // The icon's colour follows the map's state: red while it is open, white again once the second
  // press closes it.
  EXPECT_EQ(game::AbrirMiniMap::corDoIcone(*icone), (engine::Color{1, 0, 0, 1}));
  ASSERT_TRUE(mapa->get<engine::Button>()->press());
  EXPECT_FALSE(abrir->aberto);
  EXPECT_EQ(game::AbrirMiniMap::corDoIcone(*icone), (engine::Color{1, 1, 1, 1}));
}

}  // namespace

namespace {

// Loads the whole city scene and checks three blades: the plane's propeller and the helicopter's
// main and tail rotors.
TEST_F(Conteudo, TheAirfieldsParkedPlaneAndHelicopterTurnTheirBlades) {
  engine.loadScene("Level02");
  frames(2);
  struct Caso {
    const char* aeronave;
    const char* helice;
  };
  for (const Caso c : {Caso{"AviaoEstacionado", "Helice"}, Caso{"HelicopteroEstacionado", "RotorPrincipal"},
                       Caso{"HelicopteroEstacionado", "RotorCauda"}}) {
    // Names the blade in any failure, since all three cases run through the same checks.
    SCOPED_TRACE(c.helice);
    Entity* a = world().find(c.aeronave);
    ASSERT_NE(a, nullptr);
    Entity* h = a->child(c.helice);
    ASSERT_NE(h, nullptr);
    auto* giro = h->get<game::HeliceGirar>();
    ASSERT_NE(giro, nullptr);
    EXPECT_GT(giro->velocidade, 100) << "an engine running, not the 5 degrees a second of a bare rotor";
    const engine::Quat antes = h->transform().localRotation();
    const Vec3 eixo = h->transform().forward();
    frames();
    // Above 100 degrees a second, one frame of 0.02 s turns the blade by more than 2 degrees. At a
    // bare rotor's speed of 5 it would be 0.1.
    EXPECT_GT(engine::angle(antes, h->transform().localRotation()), 1.0f);
    EXPECT_GT(engine::dot(eixo, h->transform().forward()), 0.9999f) << "about its own axis";
  }
  // The main rotor turns flat over the helicopter, the plane's propeller faces forward.
  EXPECT_GT(world().find("HelicopteroEstacionado")->child("RotorPrincipal")->transform().forward().y, 0.999f);
  Entity* aviao = world().find("AviaoEstacionado");
  // Compared with the plane's own forward and not a world axis, so the check holds whichever way
  // the plane is parked.
  EXPECT_GT(engine::dot(aviao->child("Helice")->transform().forward(), aviao->transform().forward()), 0.999f);
}

}  // namespace
