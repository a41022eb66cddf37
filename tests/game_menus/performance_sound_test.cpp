// Graphics quality, dynamic resolution, the frame-rate target, pause, music
// and the UI effects, each on the smallest scene that shows it.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "game/frontend/efeitos_ui.h"
#include "game/frontend/musica.h"
#include "game/frontend/qualidade.h"
#include "game/frontend/resolucao_dinamica.h"
#include "menus_fixture.h"

using namespace engine;
using game::Resolucao;
namespace res = game::resolucao;

// Checks the resolution arithmetic on plain numbers first, then the components that use it and the
// other display, music and interface parts on small scenes built by hand. Tests set fields and
// screen values, run frames of a chosen length and compare the state left behind, so timings
// depend on frame counts and not on the clock. Where a test adds a render or audio system of its
// own, the entities using it are destroyed and a frame is run before the system is removed,
// because the engine outlives it.
TEST(DynamicResolution, MinimumScaleByScreenWidth) {
  // Both borders are tried from either side: 854 still gives 0.4 and 853 already 0.6, while 321
  // gives 0.6 and 320 falls to 0.5.
  const std::pair<int, float> cases[] = {{1920, 0.4f}, {1080, 0.4f}, {854, 0.4f}, {853, 0.6f},
                                         {321, 0.6f},  {320, 0.5f},  {100, 0.5f}};
  for (auto [width, scale] : cases) EXPECT_FLOAT_EQ(res::EscalaMinima(width), scale) << width;
}

TEST(DynamicResolution, OneStep) {
  // The step is a share of the full screen W x H, not of the current size, so every step has the
  // same length in pixels.
  struct Case { const char* name; Resolucao from; float step; float minScale; int W, H; Resolucao to; };
  // On 1280x720 a step is 25.6 by 14.4 pixels: 1254.4 and 705.6 are cut to 1254 and 705. The
  // minimum is checked before the step and not after it, so a width of 402 passes the limit of 400
  // and ends at 382, while 400 itself stays. Growing past either side gives the full screen: 995 +
  // 20 exceeds a height of 1000 although the width of 520 would fit. On the tiny screen 1 - 0.2
  // would be cut to 0, so one pixel is kept.
  const Case cases[] = {
      {"shrinks by 2% of each side", {1000, 500}, -0.02f, 0.4f, 1000, 500, {980, 490}},
      {"floor takes a pixel more off a fraction", {1280, 720}, -0.02f, 0.4f, 1280, 720, {1254, 705}},
      {"shrinks while wider than the minimum", {402, 201}, -0.02f, 0.4f, 1000, 500, {382, 191}},
      {"stops at the minimum", {400, 200}, -0.02f, 0.4f, 1000, 500, {400, 200}},
      {"grows", {400, 200}, 0.02f, 0.4f, 1000, 500, {420, 210}},
      {"never past the screen", {990, 495}, 0.02f, 0.4f, 1000, 500, {1000, 500}},
      {"full size stays full size", {1000, 500}, 0.02f, 0.4f, 1000, 500, {1000, 500}},
      // A tall target (the screen turned) whose width still fits: the height is checked too.
      {"height kept within the screen", {500, 995}, 0.02f, 0.4f, 1000, 1000, {1000, 1000}},
      {"a tiny screen keeps a pixel", {1, 1}, -0.02f, 0.0f, 10, 10, {1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(res::Passo(c.from, c.step, c.minScale, c.W, c.H), c.to) << c.name;
}

TEST(DynamicResolution, FrameRateOfAnInterval) {
  EXPECT_EQ(res::Fps(49.2f * 30, 30), 50);  // the ceiling: 49.2 counts as 50
  EXPECT_EQ(res::Fps(30.0f * 15, 15), 30);
  EXPECT_EQ(res::Fps(0, 0), 0);  // no frames: no division
  // A sample is the time scale divided by the frame's time: 1 / 0.02 gives 50 and half speed gives
  // 25. A frame time of 0 gives 0, which keeps infinity and NaN out of the sum.
  EXPECT_FLOAT_EQ(res::AmostraFps(1, 0.02f), 50);
  EXPECT_FLOAT_EQ(res::AmostraFps(0.5f, 0.02f), 25);
  EXPECT_FLOAT_EQ(res::AmostraFps(1, 0), 0);  // a frame that took no time
  EXPECT_FLOAT_EQ(res::AmostraFps(0, 0), 0);
}

namespace {
struct Rig : Menus {
  Camera* camera = nullptr;
  game::ResolucaoDinamica* dyn = nullptr;
  Text* label = nullptr;
  // The screen size has to be set before the component starts, since it takes its full size and
  // minimum scale from it. The frame at the end starts the component, so the tests find it ready.
  void build(int W, int H, float dt = 1.0f / 30) {
    engine->screen.setResolution(W, H, false);
    World& w = engine->world();
    Entity& cam = w.create("Camera");
    camera = &cam.add<Camera>();
    label = &w.create("Res").add<Text>();
    dyn = &cam.add<game::ResolucaoDinamica>();
    dyn->cam = refTo(camera);
    dyn->res = refTo(label);
    frames(1, dt);
  }
};
}  // namespace

TEST_F(Rig, ShrinksAtThirtyFramesAndGrowsBackAtSixty) {
  build(1000, 500);
  EXPECT_EQ(dyn->resolucao, (Resolucao{1000, 500}));
  EXPECT_FLOAT_EQ(dyn->escalaMin, 0.4f);
  // Fifteen frames of 1/30 s. At 30 frames a second the size goes down one step, 20 by 10 pixels
  // on this screen.
  seconds(0.5, 1.0f / 30);  // the first half-second interval ends
  EXPECT_EQ(dyn->resolucao, (Resolucao{980, 490}));
  // The label gives the size the interval was measured at, not the smaller one it led to.
  EXPECT_EQ(label->text, "30 FPS | 1000x500");
  // From 1000 down to 400 in steps of 20 takes 30 intervals, or 15 s; the rest of the time shows
  // that it stops there.
  seconds(20, 1.0f / 30);
  EXPECT_EQ(dyn->resolucao, (Resolucao{400, 200}));  // 30 steps, then no more
  // Growing back takes the same 30 steps, so 30 s leave ample room and also show that it doesn't
  // pass the full size.
  seconds(30, 1.0f / 60);
  EXPECT_EQ(dyn->resolucao, (Resolucao{1000, 500}));
  dyn->AtualizarCamera(camera);  // a vehicle change restores the full size
  EXPECT_EQ(dyn->resolucao, (Resolucao{1000, 500}));
}

TEST_F(Rig, APausedGameMeasuresNothingAndDividesByNothing) {
  build(1000, 500);
  engine->time.timeScale = 0;
  // Four intervals' worth of frames in which game time stands still; the size must not react to a
  // rate that was never measured.
  seconds(2, 1.0f / 60);
  EXPECT_EQ(dyn->resolucao, (Resolucao{1000, 500}));
  // A single division by zero would leave infinity or NaN in the sum, and no later sample could
  // bring it back to a finite value.
  EXPECT_TRUE(std::isfinite(dyn->acumulo));
}

TEST_F(Rig, TheCameraDrawsIntoAPooledTargetOfTheCurrentSize) {
  RenderSystem rendering(Renderer::create(RendererConfig{true, {}, {1000, 500}}));
  engine->addSystem(&rendering);
  build(1000, 500);
  seconds(2, 1.0f / 30);
  // Holding the pointer keeps the target alive after the camera has given it back, so its size can
  // still be read.
  std::shared_ptr<RenderTarget> seen;
  // The camera has the target just while it draws, so it is caught from a hook that runs before
  // the drawing.
  camera->addRenderHooks(*dyn, [&](Camera& c) { seen = c.target; }, {});
  frames(1, 1.0f / 30);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->width(), dyn->resolucao.x);
  EXPECT_EQ(seen->height(), dyn->resolucao.y);
  EXPECT_FALSE(camera->target);  // handed back after drawing
  EXPECT_FALSE(dyn->RenderColor);
  engine->world().destroy(camera->entity());
  frames(1);
  engine->removeSystem(&rendering);
}

TEST_F(Menus, NoFogSwitchesFogOffOnlyWhileItsCameraDraws) {
  RenderSystem rendering(Renderer::create(RendererConfig{true, {}, {640, 360}}));
  engine->addSystem(&rendering);
  World& w = engine->world();
  w.create("Ambiente").add<RenderSettings>().environment.fog.enabled = true;
  Entity& e = w.create("Camera");
  Camera& cam = e.add<Camera>();
  auto& noFog = e.add<game::NoFog>();
  frames(1);
  EXPECT_TRUE(noFog.doWeHaveFogInScene);
  // Stays empty if the hook never ran or the camera had no setting of its own, so both failures
  // differ from the expected false.
  std::optional<bool> whileDrawing;
  cam.addRenderHooks(noFog, [&](Camera& c) { whileDrawing = c.fog; }, {});
  frames(1);
  EXPECT_EQ(whileDrawing, std::optional<bool>(false));
  EXPECT_FALSE(cam.fog.has_value());  // the scene's setting again after drawing
  w.destroy(e);
  frames(1);
  engine->removeSystem(&rendering);
}

TEST_F(Menus, QualityLevelsSetPresetAndViewDistance) {
  // The "five" columns belong to QualidadeGrafica, the "four" columns to Qualidade. The values -1
  // and 77 mean that the component left preset and view distance alone.
  struct Case { int saved; int fivePreset; float fiveFar; int fourPreset; float fourFar; int fourSaved; };
  // Qualidade knows the levels 0 to 3 and gives preset 4 for level 3; a saved 4 passes it without
  // effect, though QualidadeGrafica handles it. Neither reacts to 9, and the saved level is left
  // as it was.
  const Case cases[] = {
      {0, 0, 300, 0, 250, 0},    {1, 1, 600, 1, 500, 1},    {2, 2, 1000, 2, 700, 2},
      {3, 3, 1500, 4, 1000, 3},  {4, 4, 2000, -1, 77, 4},   {9, -1, 77, -1, 77, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("quality " + std::to_string(c.saved));
    for (bool five : {true, false}) {
      // Marks both levels with a value no case sets, so that "not touched" can be told from preset
      // 0.
      game::PresetGrafico::atual = -1;
      engine->screen.qualityLevel = -1;
      game::VariaveisGlobais::qualidadeJogo = c.saved;
      Entity& e = engine->world().create("Camera");
      Camera& cam = e.add<Camera>();
      cam.farClip = 77;
      if (five) e.add<game::QualidadeGrafica>().cam = refTo(&cam);
      else e.add<game::Qualidade>().cam = refTo(&cam);
      frames(1);
      EXPECT_EQ(game::PresetGrafico::atual, five ? c.fivePreset : c.fourPreset);
      EXPECT_EQ(engine->screen.qualityLevel, five ? c.fivePreset : c.fourPreset) << "the renderer's level";
      EXPECT_FLOAT_EQ(cam.farClip, five ? c.fiveFar : c.fourFar);
      EXPECT_EQ(game::VariaveisGlobais::qualidadeJogo, five ? c.saved : c.fourSaved);
      engine->world().destroy(e);
      frames(1);
    }
  }
}

TEST_F(Menus, FixingSixtyAsksTheScreenAndStaysOff) {
  auto& f = engine->world().create("Fixar").add<game::Fixar60>();
  frames(1);
  EXPECT_EQ(engine->screen.targetFrameRate, 60);
  EXPECT_EQ(engine->screen.sleepTimeout, -1);
  // Asks for a smaller drawing size than the window has; the window's own width is checked apart
  // below.
  EXPECT_EQ(engine->screen.renderWidth, 960);
  EXPECT_EQ(engine->screen.renderHeight, 432);
  EXPECT_TRUE(engine->screen.fullScreenRequested);
  EXPECT_EQ(engine->screen.width, 1280);  // the window keeps the player's size
  // The component switches itself off once it has made its requests, so it doesn't repeat them in
  // later frames.
  EXPECT_FALSE(f.enabled());
}

TEST_F(Menus, PauseTogglesThePanelAndTheFrameRateFollowsTheTickBox) {
  AudioSystem audio(AudioOutput::Silent);
  engine->addSystem(&audio);
  World& w = engine->world();
  Entity& painel = w.create("Painel");
  painel.setActive(false);
  Entity& fps = w.create("Fps");
  Toggle& tick = w.create("Tick").add<Toggle>();
  auto& pm = w.create("Pause").add<game::PauseManager>();
  pm.pausePainel = painel.ref();
  pm.fps = fps.ref();
  pm.checkBoxFps = refTo(&tick);
  // Press and release each get a frame; the panel must change once per press and not once per
  // frame.
  const auto tap = [&] {
    input().setButton("btnPause", true);
    frames(1);
    input().setButton("btnPause", false);
    frames(1);
  };
  frames(1);
  // The panel for the frame rate starts active and is switched off by the first frame, because the
  // box isn't ticked.
  EXPECT_FALSE(fps.activeSelf());
  tick.setIsOn(true);
  frames(1);
  EXPECT_TRUE(fps.activeSelf());
  tap();
  EXPECT_TRUE(painel.activeSelf());
  EXPECT_EQ(engine->time.timeScale, 1.0f);  // the match keeps running
  tap();
  EXPECT_FALSE(painel.activeSelf());
  // The pause button leaves the time scale at 1, so the test stops time by hand: Lowpass() picks
  // the sound snapshot from the time scale, not from the panel.
  engine->time.timeScale = 0;
  pm.Lowpass();
  EXPECT_EQ(audio.device().mixer().snapshot(), "Paused");
  engine->time.timeScale = 1;
  pm.Lowpass();
  EXPECT_EQ(audio.device().mixer().snapshot(), "Unpaused");
  w.destroy(pm.entity());
  frames(1);
  engine->removeSystem(&audio);
}

namespace {
// Gives the tests a silent audio system, a music player and, on request, its caption. build() must
// be called in every test, since TearDown() uses the player it creates. The base SetUp() comes
// first because it makes the engine, and the player goes before the audio system it plays on.
struct Music : Menus {
  AudioSystem audio{AudioOutput::Silent};
  game::MusicPlayer* player = nullptr;
  Entity* fundo = nullptr;
  Text* caption = nullptr;
  void SetUp() override {
    Menus::SetUp();
    engine->addSystem(&audio);
  }
  void TearDown() override {
    engine->world().destroy(player->entity());
    frames(1);
    engine->removeSystem(&audio);
    Menus::TearDown();
  }
  void build(std::vector<ClipRef> tracks, bool withCaption) {
    World& w = engine->world();
    Entity& e = w.create("Musica");
    e.tag = "MusicPlayer";
    auto& src = e.add<AudioSource>();
    // The source must not start by itself, or the tests couldn't tell the player's first pick from
    // it.
    src.playOnStart = false;
    player = &e.add<game::MusicPlayer>();
    player->musicas = std::move(tracks);
    player->source = refTo(&src);
    if (withCaption) {
      Entity& ui = w.create("Legenda");
      fundo = &w.create("Fundo", &ui);
      // Background and caption begin hidden, so seeing them later proves that PlayerMusicUI has
      // shown them.
      fundo->setActive(false);
      caption = &w.create("Nome", &ui).add<Text>();
      caption->setEnabled(false);
      auto& pui = ui.add<game::PlayerMusicUI>();
      pui.fundo = fundo->ref();
      pui.texto = refTo(caption);
    }
  }
};
}  // namespace

TEST_F(Music, TracksFollowOneAnotherWithASecondBetweenAndTheCaptionComesAndGoes) {
  ClipRef track = synthTone("Faixa", 220, 3.0f, {1});
  build({track}, true);
  // 49 frames of 0.02 s end just before the first pick; the two frames further down pass the full
  // second.
  seconds(0.98);
  EXPECT_FALSE(player->source.get()->isPlaying());
  seconds(0.04);  // the first pick, one second in
  EXPECT_TRUE(player->source.get()->isPlaying());
  EXPECT_EQ(player->nome, "Faixa");
  EXPECT_NEAR(player->newClip, track->length(), 1e-6);
  EXPECT_EQ(caption->text, "Faixa");
  // The text changes with the pick, but the background follows later; by 3.52 s both are visible
  // and by 10.52 s both are gone.
  EXPECT_FALSE(fundo->activeSelf());
  seconds(2.5);
  EXPECT_TRUE(fundo->activeSelf());
  EXPECT_TRUE(caption->enabled());
  seconds(7);
  EXPECT_FALSE(fundo->activeSelf());
  EXPECT_FALSE(caption->enabled());
}

TEST_F(Music, TheNextPickComesOneSecondAfterTheTrackEnds) {
  build({synthTone("Longa", 110, 180.0f, {1})}, false);
  seconds(1.01);
  ASSERT_EQ(player->nome, "Longa");
  // With one track in the list the next pick has the same name, so the name is cleared to make
  // that pick visible.
  player->nome.clear();
  // The first pick falls at about 1 s, the next at 1 + 180 + 1 = 182 s. This wait ends near 181.9
  // s and the short one below passes 182 s.
  seconds(180.9);
  EXPECT_EQ(player->nome, "");
  seconds(0.12);
  EXPECT_EQ(player->nome, "Longa");  // picked again, 181 s after
}

TEST_F(Music, AnEmptyListIsSaidOnceAndPlaysNothing) {
  LogCapture log;
  build({}, true);
  // Time enough for several picks, so a message repeated at each attempt would be counted more
  // than once.
  seconds(5);
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.find("no tracks") != std::string::npos; }),
            1);
  EXPECT_FALSE(player->source.get()->isPlaying());
  EXPECT_EQ(caption->text, "");
}

TEST_F(Menus, SelectedButtonCaptionTurnsBlackUntilTheNextTouch) {
  World& w = engine->world();
  Entity& b = w.create("Botao");
  b.add<Button>();
  Text& label = w.create("Texto", &b).add<Text>();
  auto& fx = b.add<game::BotaoEfeito>();
  fx.texto = label.entity().ref();
  frames(1);
  ASSERT_TRUE(clickEntity(b));
  EXPECT_TRUE(fx.botaoSelecionado);
  EXPECT_EQ(label.color, (Color{0, 0, 0, 1}));
  frames(1);
  EXPECT_EQ(label.color, (Color{0, 0, 0, 1}));  // stays while nothing is touched
  // A press anywhere undoes the selection, even away from the button. The frame with the press is
  // enough: none runs between the release and the checks.
  input().setPointer({5, 5}, true);
  frames(1);
  input().setPointer({5, 5}, false);
  EXPECT_FALSE(fx.botaoSelecionado);
  EXPECT_EQ(label.color, (Color{1, 1, 1, 1}));
  clickEntity(b);
  clickEntity(b);  // selected and unselected again
  EXPECT_EQ(label.color, (Color{1, 1, 1, 1}));
}

TEST_F(Menus, TextColourFromAListOfNames) {
  struct Case { const char* name; Color color; };
  // Blanks around a name are ignored. Six hex digits give an opaque colour, and two more set the
  // alpha: 80 is 128 of 255. Unknown names, an empty text and a wrong number of digits give the
  // clear colour and no error.
  const Case cases[] = {{"red", {1, 0, 0, 1}},       {" green ", {0, 1, 0, 1}}, {"#0000ff", {0, 0, 1, 1}},
                        {"#00ff0080", {0, 1, 0, 128 / 255.f}}, {"rojo", Color::clear()}, {"", Color::clear()},
                        {"#12", Color::clear()}};
  for (const Case& c : cases) EXPECT_EQ(game::MudarCorTexto::LerCor(c.name), c.color) << c.name;

  std::set<std::string> drawn;
  // Each new component draws one of the two names. If both are equally likely, 30 draws miss one
  // of them about once in 500 million runs.
  for (int i = 0; i < 30; ++i) {
    Entity& e = engine->world().create("Nome");
    Text& t = e.add<Text>();
    auto& m = e.add<game::MudarCorTexto>();
    frames(1);
    drawn.insert(m.corNome);
    EXPECT_TRUE(t.color == (Color{1, 0, 0, 1}) || t.color == (Color{0, 1, 0, 1}));
    engine->world().destroy(e);
  }
  EXPECT_EQ(drawn, (std::set<std::string>{"red", "green"}));

  LogCapture log;
  Entity& e = engine->world().create("Vazia");
  e.add<Text>();
  auto& m = e.add<game::MudarCorTexto>();
  m.colorNome.clear();
  frames(1);
  // A second attempt after the one made in the frame; the empty list must still be reported just
  // once.
  m.MudarCor();
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.find("no colour names") != std::string::npos; }),
            1);
}

TEST_F(Menus, TouchFilterFollowsTheElementsActivity) {
  Entity& parent = engine->world().create("Pai");
  Entity& e = engine->world().create("Filho", &parent);
  auto& f = e.add<game::IgnoreUiRaycastWhenInactive>();
  EXPECT_TRUE(f.IsRaycastLocationValid({1, 1}));
  // The child's own switch stays on. The filter has to look at the whole chain of parents, and it
  // answers at once without a frame in between.
  parent.setActive(false);
  EXPECT_FALSE(f.IsRaycastLocationValid({1, 1}));
}
