// The minimap camera's follow and the map button's two layouts.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui.h"
#include "game/frontend/abrir_minimap.h"
#include "game/frontend/minimap.h"

namespace {

using engine::Entity;
using engine::Vec2;
using engine::Vec3;
using game::AbrirMiniMap;

// A bare engine with no systems added: these tests look at component state after a frame and need
// neither physics nor drawing.
class MiniMapa : public ::testing::Test {
 protected:
  engine::World& world() { return engine.world(); }
  // Components run inside engine.frame(), so a change made by a test shows its effect after at
  // least one call.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.frame(0.02f);
  }
  engine::Engine engine;
};

TEST_F(MiniMapa, TheCameraFollowsTheTargetAcrossAndKeepsItsOwnHeight) {
  Entity& alvo = world().create("Personagem");
  Entity& carro = world().create("Carro");
  carro.transform().setPosition({-50, 3, 80});
  Entity& cam = world().create("CameraMiniMapa");
  cam.transform().setPosition({0, 120, 0});
  auto& mapa = cam.add<game::Minimap>();

  frames();  // nothing to follow yet: the camera stays
  // Exact equality is intended here: with no target the position must not be written at all.
  EXPECT_EQ(cam.transform().position(), (Vec3{0, 120, 0}));

  mapa.player = alvo.ref();
  // The heights lie far above, below and just beside the camera's own 120, so a target height
  // leaking into the camera would show. (10, 300, 5) must still give (10, 120, 5).
  for (const Vec3 p : {Vec3{10, 0, 5}, Vec3{10, 300, 5}, Vec3{-4, -40, 7}, Vec3{0, 119.5f, 0}}) {
    alvo.transform().setPosition(p);
    frames();
    EXPECT_EQ(cam.transform().position(), (Vec3{p.x, 120, p.z})) << "target at height " << p.y;
    // The component's public copy of the position has to agree with where the camera really is.
    EXPECT_EQ(mapa.newPosition, cam.transform().position());
  }

  // The seating hands the car over, then the character back.
  mapa.RecebePlayer(carro);
  frames();
  // The car stands at (-50, 3, 80): x and z are taken over, while its height of 3 is not.
  EXPECT_EQ(cam.transform().position(), (Vec3{-50, 120, 80}));
  mapa.RecebePlayer(alvo);
  frames();
  // The loop above left the character at (0, 119.5, 0), hence x and z of 0.
  EXPECT_EQ(cam.transform().position(), (Vec3{0, 120, 0}));

  // A target that goes away leaves the camera where it was.
  mapa.RecebePlayer(carro);
  // This frame brings the camera over the car before it is destroyed, so the position checked at
  // the end is the last one followed.
  frames();
  world().destroy(carro);
  // The component keeps running with a reference whose target is gone, and must neither fail nor
  // jump to the origin.
  frames(2);
  EXPECT_EQ(cam.transform().position(), (Vec3{-50, 120, 80}));
}

// Builds the map button with the pieces it changes and holds the expected values of both layouts,
// so a test merely presses and compares.
class BotaoMapa : public MiniMapa {
 protected:
  // The HUD's map, its frame, the camera and the player's icon, as a scene lays them out.
  AbrirMiniMap& hud(bool corrida) {
    Entity& canvas = world().create("HUD");
    canvas.add<engine::Canvas>();
    auto imagem = [&](const char* nome) -> engine::RawImage& {
      Entity& e = world().create(nome, &canvas);
      // Both images start from a rectangle that matches neither layout, so a comparison cannot
      // pass unless the press really wrote the new values.
      e.add<engine::RectTransform>().set({0, 1}, {120, 110}, {60, -90});
      return e.add<engine::RawImage>();
    };
    engine::RawImage& fundo = imagem("FundoMapa");
    engine::RawImage& mapa = imagem("Mapa");
    Entity& cam = world().create("CameraMiniMapa");
    auto& lente = cam.add<engine::Camera>();
    lente.orthographic = true;
    // Again a value of neither layout: a press sets 300 or 100.
    lente.orthographicSize = 80;
    icone = &world().create("IconeMiniMapa");
    // The icon starts at scale 7, the value the race case expects after both presses.
    icone->transform().setLocalScale(Vec3::one() * 7);
    icone->add<engine::MeshRenderer>(std::make_shared<engine::Mesh>(engine::meshes::quad(1, 1)),
                                     std::make_shared<engine::Material>(engine::Color{0.2f, 0.8f, 0.3f, 1}));
    auto& botao = canvas.add<AbrirMiniMap>();
    botao.mapa = engine::refTo(&mapa);
    botao.fundoMapa = engine::refTo(&fundo);
    botao.cameraMinimapa = engine::refTo(&lente);
    botao.iconePlayer = icone->ref();
    botao.estaModoCorrida = corrida;
    // Runs one frame with the references already filled in, so that the button can read the icon's
    // starting colour. Setting the references after this frame would be too late for that.
    frames();
    return botao;
  }
  // What the button shows for one state of the map.
  struct Esperado {
    // Size and anchored position, first of the map and then of the frame behind it.
    Vec2 mapa, mapaEm, fundo, fundoEm;
    float orto;
    engine::Color cor;
  };
  // Reads through the button's own references, so the map, frame, camera and icon must all be set;
  // a test that clears one checks the rest by hand.
  static void esperaLayout(const AbrirMiniMap& b, const Esperado& e) {
    const auto* m = b.mapa->get<engine::RectTransform>();
    const auto* f = b.fundoMapa->get<engine::RectTransform>();
    EXPECT_EQ(m->sizeDelta, e.mapa);
    EXPECT_EQ(m->anchoredPosition, e.mapaEm);
    EXPECT_EQ(f->sizeDelta, e.fundo);
    EXPECT_EQ(f->anchoredPosition, e.fundoEm);
    EXPECT_EQ(b.cameraMinimapa->orthographicSize, e.orto);
    EXPECT_EQ(AbrirMiniMap::corDoIcone(*b.iconePlayer.get()), e.cor);
  }
  // The icon's scale is not part of a layout, because it also depends on the race setting; the
  // test compares it separately.
  static constexpr Esperado kGrande{{300, 300}, {435, -227}, {320, 320}, {435, -227}, 300, {1, 0, 0, 1}};
  static constexpr Esperado kPequeno{
      {130, 117.26f}, {70.21f, -93.83f}, {140.39f, 125.74f}, {70.21f, -93.83f}, 100, {1, 1, 1, 1}};
  // Kept apart from the button's reference, so the icon can still be inspected after that
  // reference is cleared.
  Entity* icone = nullptr;
};

TEST_F(BotaoMapa, EachPressFlipsBetweenTheLargeRedMapAndTheSmallWhiteOne) {
  struct Caso {
    bool corrida;
    float escalaGrande, escalaPequena;
  };
  // In free roam the icon goes to 10 on the large map and 5 on the small one; in a race it is 7 on
  // both.
  for (const Caso c : {Caso{false, 10, 5}, Caso{true, 7, 7}}) {
    SCOPED_TRACE(c.corrida ? "race" : "free roam");
    AbrirMiniMap& b = hud(c.corrida);
    EXPECT_FALSE(b.aberto);
    EXPECT_EQ(b.iconePlayerCor, (engine::Color{0.2f, 0.8f, 0.3f, 1})) << "the colour at start";
    // A second round shows that the small layout is a proper starting point too and that nothing
    // builds up from press to press.
    for (int volta = 0; volta < 2; ++volta) {
      // Opening goes through the method's registered name, closing through a direct call, so both
      // ways in are covered.
      ASSERT_TRUE(b.invoke("Botao_AbrirMapa"));
      EXPECT_TRUE(b.aberto);
      esperaLayout(b, kGrande);
      EXPECT_EQ(icone->transform().localScale(), Vec3::one() * c.escalaGrande);
      b.Botao_AbrirMapa();
      EXPECT_FALSE(b.aberto);
      esperaLayout(b, kPequeno);
      EXPECT_EQ(icone->transform().localScale(), Vec3::one() * c.escalaPequena);
    }
    // The icon has been red and white by now; the stored colour must still be the green it had at
    // the start.
    EXPECT_EQ(b.iconePlayerCor, (engine::Color{0.2f, 0.8f, 0.3f, 1})) << "not read afterwards";
    // Takes this HUD away before the next case builds its own.
    world().destroy(b.entity());
    frames();
  }
}

TEST_F(BotaoMapa, AMissingPieceIsSkippedAndTheRestStillChanges) {
  AbrirMiniMap& b = hud(false);
  // With these two references empty the press must skip the icon and the frame, yet still resize
  // the map and widen the camera.
  b.iconePlayer.reset();
  b.fundoMapa.reset();
  b.Botao_AbrirMapa();
  EXPECT_EQ(b.mapa->get<engine::RectTransform>()->sizeDelta, (Vec2{300, 300}));
  EXPECT_EQ(b.cameraMinimapa->orthographicSize, 300);
  // A free roam press would have made this 10; an unchanged 7 shows that the icon was left alone.
  EXPECT_EQ(icone->transform().localScale(), Vec3::one() * 7);
}

}  // namespace
