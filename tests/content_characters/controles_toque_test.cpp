// The walking player's touch controls on the real character templates: each
// button presses its virtual button, the stick walks, the pad looks, both
// thumbs at once; and only the owner's copy shows them, across two machines
// in one room of the embedded room server.
#include <gtest/gtest.h>

#include <functional>

#include "content/characters/personagens.h"
#include "content/city/cidade.h"
#include "content/match/partida.h"
#include "content/templates/car_template.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_system.h"
#include "game/character/player_movement.h"
#include "game/character/vida_jogador.h"
#include "game/state/variaveis_globais.h"
#include "net/binding/network_service.h"
#include "net/binding/network_view.h"
#include "tests/support/frames_until.h"

namespace {

using engine::Entity;
using engine::Vec2;

// One character standing on a bare floor, with the UI and physics as its engine's added systems.
// Both are declared before the engine, so they outlive it; TearDown also unregisters them first.
// The shared game globals are reset on both sides, so no test sees another's values.
struct ControlesToque : ::testing::Test {
  engine::UiSystem ui;
  engine::PhysicsSystem physics;
  engine::Engine engine;
  Entity* boneco = nullptr;
  void SetUp() override {
    game::VariaveisGlobais::RestaurarPadroes();
    engine.addSystem(&ui);
    engine.addSystem(&physics);
    content::registerCharacters(engine);
    content::registerMatchTemplates(engine);
    engine.world().create("Chao").add<engine::BoxCollider>().size = {100, 1, 100};
    // The box is 1 thick, so a centre at -0.5 puts its top at y = 0; the character is created just
    // above it, at 0.1.
    engine.world().find("Chao")->transform().setPosition({0, -0.5f, 0});
    boneco = engine.instantiate(content::nomeTemplatePersonagem(0), {0, 0.1f, 0}, engine::Quat::identity());
    ASSERT_NE(boneco, nullptr);
    engine.frame(0.02f);
  }
  void TearDown() override {
    engine.removeSystem(&physics);
    engine.removeSystem(&ui);
    game::VariaveisGlobais::RestaurarPadroes();
  }
  // Finds a control by its path under this character's own CanvasStick and gives the middle of its
  // rectangle at the current layout size, which is where a test puts a finger. A missing control
  // fails the test without stopping it and yields {0, 0}.
  Vec2 centreOf(const std::string& control) {
    Entity* e = engine.world().findPath(boneco->path() + "/CanvasStick/" + control);
    EXPECT_NE(e, nullptr) << control;
    if (!e) return {};
    return engine::screenRect(*e, engine.screen.layoutWidth(), engine.screen.layoutHeight())->center();
  }
};

TEST_F(ControlesToque, EachButtonPressesItsVirtualButton) {
  // Pairs the name of a control's entity with the virtual button it has to press.
  const struct {
    const char* control;
    const char* button;
  } casos[] = {
      {"BotaoPular", "btnJump"},       {"BotaoAtirar", "btnAtirar"},   {"BotaoEntrarCarro", "btnEntrarCarro"},
      {"BotaoPassivo", "btnPassivo"}, {"BotaoRifle", "btnRifle"},     {"BotaoPistola", "btnPistola"},
      {"BotaoPause", "btnPause"},
  };
  // Each round is a full tap: finger down, one frame to take it in, checks, finger up, one more
  // frame. buttonDown reports the press itself, so the release must be processed before the next
  // round puts finger 1 down elsewhere.
  for (const auto& c : casos) {
    engine.input.setTouch(1, centreOf(c.control));
    engine.frame(0.02f);
    EXPECT_TRUE(engine.input.buttonDown(c.button)) << c.control;
    // Comparing the pointers is enough: both come from the same table, so they match for the row
    // being pressed and differ for rows with another text.
    for (const auto& other : casos)
      if (other.button != c.button) EXPECT_FALSE(engine.input.button(other.button)) << c.control << " " << other.button;
    engine.input.endTouch(1);
    engine.frame(0.02f);
    EXPECT_FALSE(engine.input.button(c.button)) << c.control;
  }
}

TEST_F(ControlesToque, TheStickWalksWhileThePadLooks) {
  auto* walk = boneco->get<game::PlayerMovement>();
  ASSERT_NE(walk, nullptr);
  const Vec2 stick = centreOf("Analogico"), look = centreOf("AreaOlhar");
  // Both fingers first land on the centres and get a frame of their own, so the moves below count
  // as drags of touches already held. The ids 1 and 2 keep the two thumbs apart.
  engine.input.setTouch(1, stick);
  engine.input.setTouch(2, look);
  engine.frame(0.02f);
  engine.input.setTouch(1, stick + Vec2{0, 400});  // pushed all the way up
  engine.input.setTouch(2, look + Vec2{6, 0});      // dragging right
  engine.frame(0.02f);
  // The 400 unit push must come out as 1, so this also checks that the stick's output is limited
  // to full deflection; the push has no sideways part, hence x near 0.
  EXPECT_NEAR(walk->input.y, 1, 1e-4f) << "the character walks forward";
  EXPECT_NEAR(walk->input.x, 0, 1e-4f);
  EXPECT_GT(engine.input.axisRaw("Horizontal2"), 0.1f) << "and turns the view at the same time";
  engine.input.endTouch(1);
  engine.input.endTouch(2);
  engine.frame(0.02f);
  // Exact zeros are expected here, not small remainders: a released stick or pad must leave no
  // drift behind.
  EXPECT_EQ(walk->input.y, 0) << "the stick springs back";
  EXPECT_EQ(engine.input.axisRaw("Horizontal2"), 0);
}

// The health component holds the reference through which the controls are hidden, so the test
// first proves that it points at the right canvas. It then disables only the Canvas component,
// leaving the entity active, and taps where the jump button is.
TEST_F(ControlesToque, TheHealthKnowsTheCanvasAndAShopHidesItWithTheCanvasSwitch) {
  auto* vida = boneco->get<game::PlayerHealth>();
  ASSERT_NE(vida, nullptr);
  ASSERT_TRUE(vida->canvasStick);
  EXPECT_EQ(vida->canvasStick->name, "CanvasStick");
  EXPECT_TRUE(vida->canvasStick->activeInHierarchy()) << "shown on the owner's copy";
  // Shops switch the canvas off; its controls take no finger then.
  vida->canvasStick->get<engine::Canvas>()->setEnabled(false);
  engine.input.setTouch(1, centreOf("BotaoPular"));
  engine.frame(0.02f);
  EXPECT_FALSE(engine.input.button("btnJump"));
  engine.input.endTouch(1);
}

// Two machines in one room of the city: each sees its own controls only.
struct Maquina {
  // The service is built on the engine, so the engine has to be declared first; it is then also
  // destroyed last.
  engine::Engine engine;
  net::NetworkService net{engine};
  explicit Maquina(const std::string& nick) {
    content::registerCharacters(engine);
    content::registerCarTemplates(engine);
    content::registerMatchTemplates(engine);
    engine.scenes.add("Menu", [](engine::World&) {});
    engine.scenes.add("Cidade", [](engine::World& w) {
      auto grupo = [&](const std::string& nome, int n, float x0) {
        Entity& g = w.create(nome);
        for (int i = 0; i < n; ++i) w.create(nome + std::to_string(i), &g).transform().setPosition({x0 + 10.0f * i, 0, 0});
      };
      grupo(content::cidade::kSpawnPlayer, 2, 0);
      grupo(content::cidade::kSpawnImovel, 1, -100);
      grupo(content::cidade::kSpawnCarros, 1, 1000);
      grupo(content::cidade::kSpawnCarrosEspeciais, 1, 2000);
      grupo(content::cidade::kSpawnAviao, 1, 3000);
      w.create("PlayerTeste");
      content::addMatchController(w.create("GameControllerGamePlay"));
    });
    engine.scenes.add("Loading", [](engine::World&) {});
    net.client().setNickname(nick);
    net.client().setAutomaticallySyncScene(true);
    engine.loadScene("Menu");
    engine.frame(0.02f);
  }
  // Finds this machine's copy of a player's character by the owner of its NetworkView, which has
  // to sit on the same entity as the health. Null means the copy has not arrived yet, so the waits
  // below can poll it.
  game::PlayerHealth* copiaDe(int32_t player) {
    for (game::PlayerHealth* v : engine.world().findObjectsOfType<game::PlayerHealth>())
      if (v->entity().get<net::NetworkView>()->owner() == player) return v;
    return nullptr;
  }
};

TEST(ControlesToqueNaRede, OnlyTheOwnersCopyShowsTheTouchControls) {
  game::VariaveisGlobais::RestaurarPadroes();
  engine::setLogEcho(false);
  Maquina a{"Ana"}, b{"Bia"};
  // Steps both engines together until the condition holds; client and server only make progress
  // while their frames run, so waiting on one machine alone could stall the other.
  auto both = [&](const std::function<bool()>& done) {
    return testing_support::framesUntil({&a.engine, &b.engine}, done);
  };
  std::string erro;
  ASSERT_TRUE(a.net.startEmbeddedServer(0, &erro)) << erro;
  // Port 0 asks for a free port, so b can copy the number only after the server has started.
  b.net.settings.port = a.net.settings.port;
  for (Maquina* m : {&a, &b}) ASSERT_TRUE(m->net.connectUsingSettings());
  ASSERT_TRUE(both([&] { return a.net.client().isConnected() && b.net.client().isConnected(); }));
  ASSERT_TRUE(a.net.client().createRoom("cidade"));
  ASSERT_TRUE(both([&] { return a.net.client().inRoom(); }));
  ASSERT_TRUE(a.net.loadLevel("Cidade"));
  // The second machine joins only once the first one's character exists, so b has to receive a
  // character created before it came in.
  ASSERT_TRUE(both([&] { return a.copiaDe(a.net.client().localNumber()) != nullptr; }));
  ASSERT_TRUE(b.net.client().joinRoom("cidade"));
  const int32_t na = a.net.client().localNumber();
  // The number is read afresh on each try because it stays 0 until b has joined. Only three copies
  // are awaited: a's own character was already there before the join.
  ASSERT_TRUE(both([&] {
    const int32_t nb = b.net.client().localNumber();
    return nb != 0 && a.copiaDe(nb) && b.copiaDe(na) && b.copiaDe(nb);
  }));
  const int32_t nb = b.net.client().localNumber();
  // The same check from both sides: for a, mine is na and theirs is nb; for b they swap. Each
  // machine must show one set of controls and hide the other.
  for (Maquina* m : {&a, &b}) {
    const int32_t mine = m == &a ? na : nb, theirs = m == &a ? nb : na;
    game::PlayerHealth* own = m->copiaDe(mine);
    game::PlayerHealth* other = m->copiaDe(theirs);
    ASSERT_TRUE(own && other);
    ASSERT_TRUE(own->canvasStick && other->canvasStick);
    EXPECT_TRUE(own->canvasStick->activeInHierarchy()) << "the own character's controls";
    EXPECT_FALSE(other->canvasStick->activeInHierarchy()) << "no controls on another player's copy";
  }
  engine::setLogEcho(true);
  game::VariaveisGlobais::RestaurarPadroes();
}

}  // namespace
