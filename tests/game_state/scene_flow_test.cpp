/*
 * Drives scene changes and small scene components through a headless engine, stepping it by hand
 * instead of running a game loop. Scenes are registered as builder functions, loadScene asks for
 * one, and the switch shows only after a frame has run, so each test steps before it looks
 * entities up. The loading screen test is the exception to fixed frame counts: its big scene is
 * built in the background, so it polls until the name changes. The chosen character lives in a
 * global that outlasts a scene, which is how a tap in one scene can decide the model shown in
 * another.
 */
#include <chrono>
#include <thread>

#include "engine/ui/ui_system.h"
#include "game/state/fluxo_cenas.h"
#include "game/state/progresso.h"
#include "progress_fixture.h"

using namespace engine;
using game::LevelLoad;

// Progress counts as complete at 0.9, so 0.45 / 0.9 gives 0.5, and 1.0 is clamped to 1 just as
// -0.2 is clamped to 0. The label truncates: 0.8999 gives 99.989, which must still read 99%.
TEST(LoadingScreen, ProgressToLabelTable) {
  struct Case { float progress, slider; const char* label; };
  const Case cases[] = {
      {0.0f, 0.0f, "0%"},     {0.45f, 0.5f, "50%"},  {0.9f, 1.0f, "100%"},
      {0.8999f, 0.99989f, "99%"}, {-0.2f, 0.0f, "0%"}, {0.09f, 0.1f, "10%"}, {1.0f, 1.0f, "100%"},
  };
  for (const auto& c : cases) {
    const float x = LevelLoad::Fracao(c.progress);
    EXPECT_NEAR(x, c.slider, 1e-4) << c.progress;
    EXPECT_EQ(LevelLoad::Rotulo(x), c.label) << c.progress;
  }
}

namespace {
struct FlowFixture : ProgressFixture {
  void frames(int n, float dt = 0.02f) { for (int i = 0; i < n; ++i) engine->frame(dt); }
  void addScene(const std::string& name, std::function<void(World&)> build = {}) {
    engine->scenes.add(name, build ? build : [](World&) {});
  }
};
}  // namespace

TEST_F(FlowFixture, LoadingScreenLoadsTheBuildIndexAndShowsProgress) {
  addScene("Zero");
  addScene("Loading", [](World& w) {
    auto& s = w.create("Slider").add<Slider>();
    auto& t = w.create("Texto").add<Text>();
    auto& l = w.create("LevelLoad").add<LevelLoad>();
    // Indices follow the order of registration: Zero is 0, Loading 1 and Big 2. Adding a scene
    // before Big would shift this number.
    l.numeroDaCena = 2;
    l.slider = refTo(&s);
    l.texto = refTo(&t);
  });
  addScene("Big", [](World& w) {
    for (int i = 0; i < 20000; ++i) {
      w.create("e" + std::to_string(i));
      if (i % 1000 == 0) w.reportProgress(i / 20000.0f);
    }
  });
  engine->loadScene("Loading");
  frames(1);
  std::vector<std::string> labels;
  // Frames paced like real ones, so the background build gets the time it needs.
  for (int i = 0; i < 20000 && engine->sceneName() != "Big"; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    frames(1);
    // Only the loading scene has this entity, so the lookup gives null once Big has replaced it.
    if (Entity* t = engine->world().find("Texto")) labels.push_back(t->get<Text>()->text);
  }
  EXPECT_EQ(engine->sceneName(), "Big");
  ASSERT_FALSE(labels.empty());
  // Calling back() on an empty string is undefined, so this check must come before the one on the
  // last character.
  for (const auto& l : labels) ASSERT_FALSE(l.empty());
  EXPECT_EQ(labels.back().back(), '%');
}

TEST_F(FlowFixture, SceneUtilitiesActOnceWhenTheirSceneStarts) {
  addScene("Start", [](World& w) {
    w.create("Alvo");
    Entity& off = w.create("JaInativo");
    off.setActive(false);
    w.create("Esconde").add<game::DesativarObjetoStart>().nomeObjeto = "Alvo";
    w.create("EscondeInativo").add<game::DesativarObjetoStart>().nomeObjeto = "JaInativo";
    w.create("Nada").add<game::DesativarObjetoStart>().nomeObjeto = "NaoExiste";
    w.create("Efemero").add<game::DestruirObjetoStart>();
  });
  engine->loadScene("Start");
  frames(1);  // the scene starts at the end of this frame
  // A Ref can be tested after its entity is gone; a raw pointer would dangle. The pointer to Alvo
  // is fine because that entity is only deactivated.
  Ref<Entity> efemero = engine->world().findPath("Efemero")->ref();
  Entity* alvo = engine->world().findPath("Alvo");
  frames(1);
  EXPECT_FALSE(alvo->activeSelf());
  EXPECT_FALSE(engine->world().findPath("JaInativo")->activeSelf());
  EXPECT_TRUE(engine->world().findPath("Nada")->get<game::DesativarObjetoStart>()->gameobjeto.get() == nullptr);
  frames(73);  // 1.48 s after the start hooks
  EXPECT_TRUE(efemero);
  // These two frames reach 1.52 s, so the entity must vanish between 1.48 and 1.52 s.
  frames(2);
  EXPECT_FALSE(efemero);
}

TEST_F(FlowFixture, ProximaCenaGoesStraightOn) {
  addScene("A", [](World& w) { w.create("p").add<game::ProximaCena>().nomeCena = "B"; });
  addScene("B");
  engine->loadScene("A");
  // The first frame brings in A, the second lets its component run and brings in B.
  frames(2);
  EXPECT_EQ(engine->sceneName(), "B");
}

TEST_F(FlowFixture, TappingACharacterModelChoosesItAndLoadsItsScene) {
  addScene("Login", [](World& w) {
    w.create("Sel").add<game::SelecionarModeloPlayer>();
    w.create("Modelo3").add<game::ValorGameObjeto>().valor = 3;
  });
  addScene("Loading");
  engine->loadScene("Login");
  frames(2);
  LogCapture logs;
  ASSERT_TRUE(clickEntity(*engine->world().findPath("Modelo3")));
  EXPECT_EQ(game::VariaveisGlobais::playerSelecionado, 3);
  EXPECT_TRUE(logs.contains("numModelo = 3"));
  frames(1);
  EXPECT_EQ(engine->sceneName(), "Loading");
}

TEST_F(FlowFixture, MenuModelShowsTheChosenCharacterOrFallsBackToTheFirst) {
  for (int i = 0; i < 2; ++i) engine->templates.add("M" + std::to_string(i), [](Entity&) {});
  struct Case { int chosen; const char* shown; };
  // With two models only indices 0 and 1 exist, so 5 and -1 test both sides of the range.
  for (const Case c : {Case{1, "M1"}, Case{5, "M0"}, Case{-1, "M0"}}) {
    game::VariaveisGlobais::playerSelecionado = c.chosen;
    Entity& host = engine->world().create("Menu");
    Entity& pos = engine->world().create("Posicao");
    pos.transform().setPosition({1, 0, 2});
    auto& m = host.add<game::ModeloPlayerMenu>();
    m.modelos = {"M0", "M1"};
    m.posicao = pos.ref();
    frames(1);
    ASSERT_TRUE(m.temp) << c.chosen;
    EXPECT_EQ(m.temp->name, c.shown);
    EXPECT_EQ(m.temp->parent(), &host);
    EXPECT_EQ(m.temp->transform().position(), Vec3(1, 0, 2));
    engine->world().destroy(host);
    engine->world().destroy(pos);
    frames(1);
  }
}
