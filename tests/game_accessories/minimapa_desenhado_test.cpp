// Drawn through OpenGL on a virtual display: the minimap camera's picture
// shows the city from above and the HUD's corner map shows it; the police
// car's light bar shows red and blue while it is on.
#include <gtest/gtest.h>

#include <set>

#include "content/game_content.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/render_target_image.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "game/character/vida_jogador.h"
#include "game/match/game_controller_gameplay.h"
#include "content/templates/acessorios.h"
#include "engine/render/light.h"
#include "game/state/variaveis_globais.h"
#include "game/vehicles/seating/som_sirene_pm.h"
#include "tests/engine_render/gl_fixture.h"

namespace {

using engine::Entity;

// Adds nothing to GlFixture. It names the suite and gives both tests renderer(), through which
// they draw and then read the pixels back.
struct MinimapaDesenhado : engine::testing::GlFixture {};

// How many different colours lie in a rectangle of the picture (rows from the top).
size_t cores(const engine::RgbaImage& img, int x0, int y0, int x1, int y1) {
  // A set keeps one entry per colour, so its size is the answer however often a colour repeats.
  std::set<uint32_t> vistas;
  // The bounds are clamped to the picture, so a rectangle hanging over an edge is cut rather than
  // read out of range, and one wholly outside gives 0.
  for (int y = std::max(y0, 0); y < std::min<int>(y1, img.height); ++y)
    for (int x = std::max(x0, 0); x < std::min<int>(x1, img.width); ++x) {
      // Four bytes per pixel, row after row: in a picture 100 wide, pixel (3, 2) starts at byte (2
      // * 100 + 3) * 4 = 812.
      const uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
      // Red, green and blue are packed into one number. Alpha is left out, so pixels differing in
      // opacity alone count as one colour.
      vistas.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  return vistas.size();
}

TEST_F(MinimapaDesenhado, TheHudsCornerMapShowsTheCityFromAbove) {
  engine::setLogEcho(false);
  // The globals outlive a single test, so they go back to their defaults before the scene reads
  // them.
  game::VariaveisGlobais::RestaurarPadroes();
  engine::Engine engine;
  engine::PhysicsSystem physics;
  engine::UiSystem ui;
  engine::AudioSystem audio(engine::AudioOutput::Silent);
  engine::RenderSystem rendering(renderer());
  for (engine::System* s : std::initializer_list<engine::System*>{&physics, &ui, &audio, &rendering}) engine.addSystem(s);
  content::registerGameContent(engine);
  engine.loadScene("Level02");
  // The player and its HUD are looked up next, so the scene gets ten frames to start and set them
  // up.
  for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60);

  Entity* controle = engine.world().find("GameControllerGamePlay");
  ASSERT_NE(controle, nullptr);
  Entity* jogador = controle->get<game::GameControllerGamePlay>()->localPlayer.get();
  ASSERT_NE(jogador, nullptr);
  auto* vida = jogador->get<game::PlayerHealth>();
  ASSERT_NE(vida, nullptr);
  Entity* camera = vida->cameraMiniMapa.get();
  Entity* hud = jogador->child("HUDCanvas");
  ASSERT_TRUE(camera && hud);
  // The frame is checked before its child is asked for, so a missing "MiniMapa" ends in the
  // assertion below and not in a null dereference.
  Entity* mapa = hud->child("MiniMapa") ? hud->child("MiniMapa")->child("Mapa") : nullptr;
  ASSERT_NE(mapa, nullptr);
  const auto alvo = camera->get<engine::Camera>()->target;
  ASSERT_TRUE(alvo);

  // The camera's own picture: streets, blocks and the player's arrow, not one flat colour.
  const engine::RgbaImage foto = renderer()->readTarget(*alvo);
  ASSERT_EQ(foto.width, static_cast<uint32_t>(alvo->width()));
  // A blank or cleared target would give a single colour; more than 8 means that something was
  // drawn into it.
  EXPECT_GT(cores(foto, 0, 0, foto.width, foto.height), 8u);

  // The corner of the screen where the HUD puts it.
  const engine::RgbaImage tela = renderer()->readScreen();
  const auto r = engine::screenRect(*mapa, tela.width, tela.height);
  ASSERT_TRUE(r.has_value());
  // The sampling below drops 2 pixels at both sides, so the rectangle has to be wide enough to
  // leave something in between.
  ASSERT_GT(r->width, 8);
  // The rectangle's y counts from the bottom of the screen while cores() counts rows from the top.
  // On a screen 600 high, a map at y 500 with height 80 starts at row 600 - 580 = 20.
  const int topo = static_cast<int>(tela.height - (r->y + r->height));
  // The 2 pixel inset keeps the edge of the map, and what lies beside it, from adding colours to
  // the count.
  EXPECT_GT(cores(tela, static_cast<int>(r->x) + 2, topo + 2, static_cast<int>(r->x + r->width) - 2,
                  static_cast<int>(topo + r->height) - 2),
            6u)
      << "the map is not blank";
  EXPECT_LT(r->x, tela.width * 0.25f) << "in the left corner";
  // With y counted upwards, a value above half the height places the map's lower edge in the upper
  // half.
  EXPECT_GT(r->y, tela.height * 0.5f) << "in the top half";

  // The systems are locals declared after the engine, so they are destroyed before it. Taking them
  // out first, in the reverse of the order they were added, leaves the engine holding no pointer
  // to a dead system.
  for (engine::System* s : std::initializer_list<engine::System*>{&rendering, &audio, &ui, &physics}) engine.removeSystem(s);
  engine::setLogEcho(true);
}

// Pixels of the picture that are clearly red, and clearly blue.
std::pair<int, int> vermelhoEAzul(const engine::RgbaImage& img) {
  int r = 0, b = 0;
  // The i + 3 bound admits whole pixels only, and an empty picture runs no round and gives {0, 0}.
  for (size_t i = 0; i + 3 < img.pixels.size(); i += 4) {
    const int pr = img.pixels[i], pg = img.pixels[i + 1], pb = img.pixels[i + 2];
    // The strong channel must be high and the others low, so white (255, 255, 255) counts as
    // neither colour while (200, 50, 50) counts as red.
    if (pr > 180 && pg < 90 && pb < 90) ++r;
    // Blue tolerates more of the other channels than red does: (100, 140, 200) still counts.
    if (pb > 180 && pr < 110 && pg < 150) ++b;
  }
  return {r, b};
}

// Takes one picture before the button press and one after it from the same camera, and compares
// the counts. Red or blue that is already in view is therefore subtracted out.
TEST_F(MinimapaDesenhado, ThePoliceCarsLightBarShowsRedAndBlueOnlyWhileOn) {
  engine::setLogEcho(false);
  engine::Engine engine;
  engine::UiSystem ui;
  engine::AudioSystem audio(engine::AudioOutput::Silent);
  engine::RenderSystem rendering(renderer());
  for (engine::System* s : std::initializer_list<engine::System*>{&ui, &audio, &rendering}) engine.addSystem(s);
  content::registerGameContent(engine);
  // No scene is loaded here, so the test supplies its own light and its own camera.
  Entity& sol = engine.world().create("Sol");
  sol.transform().setEulerAngles({50, 30, 0});
  sol.add<engine::Light>();
  Entity* carro = engine.instantiate(content::kCarroPolicia, {0, 0, 0}, engine::Quat::euler(0, 90, 0));
  ASSERT_NE(carro, nullptr);
  carro->child("CameraCarro")->setActive(false);  // only the driver's machine has it on
  Entity& olho = engine.world().create("Olho");
  olho.transform().setPosition({-4, 4, -6});
  olho.transform().lookAt({0, 1, 0});
  // A plain colour behind the car keeps the background uniform in both pictures.
  olho.add<engine::Camera>().clear = engine::ClearMode::Color;
  for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
  const auto [r0, b0] = vermelhoEAzul(renderer()->readScreen());

  carro->get<game::SomSirenePM>()->BotaoLigarGiroflex();
  for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
  const auto [r1, b1] = vermelhoEAzul(renderer()->readScreen());
  // A margin of 4 pixels keeps a stray pixel or two from passing for a lit lamp.
  EXPECT_GT(r1, r0 + 4) << "red lamps lit";
  EXPECT_GT(b1, b0 + 4) << "blue lamps lit";

  for (engine::System* s : std::initializer_list<engine::System*>{&rendering, &audio, &ui}) engine.removeSystem(s);
  engine::setLogEcho(true);
}

}  // namespace
