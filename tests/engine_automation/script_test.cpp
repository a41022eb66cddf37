/*
 * Tests automation scripts twice over: as text turned into commands, with errors that name the
 * line, and as commands run against a live engine. The parse test needs no engine. The others
 * share a fixture that hands a parsed script to a runner, adds the runner to the engine as a
 * system and gathers its output lines. A test sets up its scene and loads its script, then moves
 * time on in 0.02 s frames and checks the components, the output or the runner's error.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/automation/script.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {
// The counters add a bool each time, so a press that stayed new for two frames would show as 2.
struct Seen : Component {
  int jumpDowns = 0, eDowns = 0, stepEDowns = 0;
  bool holding = false;
  float horizontal = 0;
  void physicsStep() override { stepEDowns += input().keyDown("e"); }
  void update() override {
    jumpDowns += input().buttonDown("Jump");
    eDowns += input().keyDown("e");
    holding = input().key("left shift");
    horizontal = input().axisRaw("Horizontal");
  }
};

struct Runner : ::testing::Test {
  Engine engine;
  std::vector<std::string> out;
  std::unique_ptr<ScriptRunner> runner;
  // A script that fails to parse ends load with runner still null, which TearDown allows for.
  // Hooks such as describe must be set after load, since it makes the runner.
  void load(const std::string& text) {
    ScriptParse p = parseScript(text);
    ASSERT_TRUE(p.ok()) << p.error;
    runner = std::make_unique<ScriptRunner>(p.commands);
    runner->output = [this](const std::string& l) { out.push_back(l); };
    engine.addSystem(runner.get());
  }
  // The engine was given a bare pointer, and runner is destroyed before engine because it is
  // declared later, so the system has to come out here first.
  void TearDown() override {
    if (runner) engine.removeSystem(runner.get());
  }
  // Stops early once quit is requested, so n is an upper limit for scripts that quit.
  void frames(int n) { for (int i = 0; i < n && !engine.quitRequested(); ++i) engine.frame(0.02f); }
};
}  // namespace

TEST(ScriptParse, ErrorsNameTheLine) {
  struct Case { const char* text; const char* error; };
  const Case cases[] = {
      {"wait 1\n\n# note\nfly away\n", "script line 4: unknown verb \"fly\""},
      {"wait\n", "script line 1: wait takes 1 argument(s)"},
      {"wait -1\n", "script line 1: \"-1\" is not a number of seconds"},
      {"axis Horizontal left\n", "script line 1: \"left\" is not an axis value"},
      {"type Canvas/Field\n", "script line 1: type needs a path and a text"},
      {"wait-scene Login soon\n", "script line 1: \"soon\" is not a number of seconds"},
      {"quit now\n", "script line 1: quit takes 0 argument(s)"},
      {"trace tag:Player\n", "script line 1: trace takes 2 argument(s)"},
      {"wait-count tag:Player some\n", "script line 1: \"some\" is not a count"},
      {"wait-count tag:Player 2.5\n", "script line 1: \"2.5\" is not a count"},
      {"wait-count tag:Player 2 soon\n", "script line 1: \"soon\" is not a number of seconds"},
      {"trace tag:Player long\n", "script line 1: \"long\" is not a number of seconds"},
      {"teleport A 1 2\n", "script line 1: teleport takes PATH X Y Z [YAW] or PATH to OTHER [DX DY DZ]"},
      {"teleport A to B 1\n", "script line 1: teleport takes PATH X Y Z [YAW] or PATH to OTHER [DX DY DZ]"},
      {"teleport A 1 two 3\n", "script line 1: \"two\" is not a number"},
      {"teleport A to B 0 up 0\n", "script line 1: \"up\" is not a number"},
  };
  for (const auto& c : cases) EXPECT_EQ(parseScript(c.text).error, c.error) << c.text;
  // The last argument takes the rest of the line, spaces included: click has one argument, type
  // splits once, after the path.
  ScriptParse ok = parseScript("click text:I accept the terms.\ntype A/B hello there\n");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.commands[0].args[0], "text:I accept the terms.");
  EXPECT_EQ(ok.commands[1].args[1], "hello there");
}

TEST_F(Runner, PressIsATapHoldStaysAxesAreDirect) {
  auto& seen = engine.world().create("s").add<Seen>();
  // Each press must be seen by a single update, and e by a single step, despite the three frames
  // that follow. The axis is never set back, so -0.5 is still there at the end, while left shift
  // has been released.
  load("frames 1\npress Jump\npress e\nhold left shift\naxis Horizontal -0.5\nframes 3\nrelease left shift\nframes 1\nquit\n");
  frames(20);
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_EQ(seen.jumpDowns, 1);
  EXPECT_EQ(seen.eDowns, 1);
  EXPECT_EQ(seen.stepEDowns, 1);
  EXPECT_FALSE(seen.holding);
  EXPECT_FLOAT_EQ(seen.horizontal, -0.5f);
}

TEST_F(Runner, WaitsCountRealSecondsAndFrames) {
  load("wait 0.1\ndump name:x\nframes 5\ndump name:x\n");
  engine.world().create("x");
  // Four frames make 0.08 s, short of the 0.1 s wait; two more make 0.12 s. Checking a frame past
  // the limit keeps rounding of the sum from deciding the result.
  frames(4);
  EXPECT_TRUE(out.empty());
  frames(2);
  ASSERT_EQ(out.size(), 1u);
  frames(4);
  EXPECT_EQ(out.size(), 1u);
  frames(2);
  EXPECT_EQ(out.size(), 2u);
}

TEST_F(Runner, ClickTypeAndDumpReachControlsByPathLabelTagAndName) {
  World& w = engine.world();
  Entity& canvas = w.create("Canvas");
  canvas.add<Canvas>();
  Entity& b = w.create("Ok", &canvas);
  auto& button = b.add<Button>();
  Entity& label = w.create("Text", &b);
  // The script asks for "Go on", so the label must match with its markup left out, and the click
  // has to reach the button on its parent.
  label.add<Text>().text = "<b>Go on</b>";
  int clicks = 0;
  button.onClick.add([&] { ++clicks; });
  Entity& f = w.create("Nick", &canvas);
  auto& field = f.add<InputField>();
  std::string ended;
  field.onEndEdit.add([&](const std::string& s) { ended = s; });
  Entity& car = w.create("Car");
  car.tag = "Carro";
  car.transform().setPosition({1, 2, 3});
  // Angles print from 0 up to 360, so the pitch of -10 is expected as 350.
  car.transform().setRotation(Quat::euler(-10, 90, 0));
  w.create("Car").tag = "Carro";
  load("click Canvas/Ok\nclick text:Go on\ntype Canvas/Nick Zé Carioca\ndump tag:Carro\nquit\n");
  frames(3);
  EXPECT_FALSE(runner->failed()) << runner->error();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(field.text(), "Zé Carioca");
  EXPECT_EQ(ended, "Zé Carioca");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], "dump tag:Carro active=1 pos=(1.000, 2.000, 3.000) rot=(350.000, 90.000, 0.000) vel=none");
}

TEST_F(Runner, AnInactiveOrMissingTargetStopsTheScriptWithItsLine) {
  World& w = engine.world();
  Entity& b = w.create("Hidden");
  b.add<Button>();
  b.setActive(false);
  LogCapture logs;
  load("frames 1\nclick Hidden\nquit\n");
  frames(5);
  EXPECT_TRUE(runner->failed());
  EXPECT_EQ(runner->error(), "script line 2: \"Hidden\" is not active");
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_TRUE(logs.contains("script line 2"));
}

TEST_F(Runner, ATraceDumpsEveryFrameForItsSecondsWhileTheScriptGoesOn) {
  World& w = engine.world();
  Entity& car = w.create("Car");
  car.tag = "Carro";
  Entity& label = w.create("Label");
  label.add<Text>().text = "Ana";
  load("trace tag:Carro 0.1\ndump Label\nframes 10\nquit\n");
  runner->describe = [](Entity& e) { return e.name == "Car" ? std::string("owner=2") : std::string(); };
  // The ten-frame wait lasts 0.2 s, longer than the 0.1 s trace, so the trace ends by its own
  // limit and not by quit.
  frames(12);
  ASSERT_GE(out.size(), 2u);
  // The dump ran in the first frame: the script did not wait for the trace, which starts the next frame.
  EXPECT_EQ(out[0].rfind("dump Label active=1 pos=(0.000, 0.000, 0.000)", 0), 0u) << out[0];
  EXPECT_NE(out[0].find("vel=none text=\"Ana\""), std::string::npos) << out[0];
  EXPECT_EQ(out[1].rfind("trace t=", 0), 0u) << out[1];
  EXPECT_NE(out[1].find(" dump tag:Carro active=1 pos=(0.000, 0.000, 0.000)"), std::string::npos) << out[1];
  EXPECT_NE(out[1].find("vel=none owner=2"), std::string::npos) << out[1];
  // 0.1 s of 0.02 s frames: one line a frame, five or six, then no more.
  const auto traces = std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.rfind("trace", 0) == 0; });
  EXPECT_GE(traces, 5);
  EXPECT_LE(traces, 6);
}

TEST_F(Runner, WaitCountWaitsForActiveEntitiesAndFailsAtItsTimeout) {
  World& w = engine.world();
  Entity& a = w.create("A");
  a.tag = "Player";
  Entity& b = w.create("B");
  b.tag = "Player";
  b.setActive(false);
  // The first wait has 5 s to spare and stays open while B is inactive; the second asks for 3 with
  // a timeout of 0 and fails with only 2 active.
  load("wait-count tag:Player 2 5\ndump A\nwait-count tag:Player 3 0\n");
  frames(3);
  EXPECT_TRUE(out.empty());
  b.setActive(true);
  frames(2);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(runner->failed());
  EXPECT_EQ(runner->error(), "script line 3: 2 active at \"tag:Player\", not 3, after 0 s");
}

TEST_F(Runner, TeleportPlacesAnEntityAtAPointOrBesideAnother) {
  World& w = engine.world();
  Entity& player = w.create("Player");
  Entity& car = w.create("Car");
  car.tag = "Carro";
  car.transform().setPositionAndRotation({10, 0, 5}, Quat::euler(0, 90, 0));
  load("teleport Player 1 2 3 45\ndump Player\nteleport Player to Car 0 1 2\ndump Player\n"
       "teleport tag:Carro 7 0 7\ndump Car\nteleport Nobody 0 0 0\n");
  frames(2);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_NE(out[0].find("pos=(1.000, 2.000, 3.000)"), std::string::npos) << out[0];
  // The text searched for starts partway into the x angle, so 360.000 or -0.000 there would match
  // as well.
  EXPECT_NE(out[0].find("0.000, 45.000, 0.000) vel="), std::string::npos) << out[0];
  // The offset is in the car's frame: 2 m ahead of a car facing +x is 2 m along x.
  EXPECT_NE(out[1].find("pos=(12.000, 1.000, 5.000)"), std::string::npos) << out[1];
  EXPECT_NE(out[1].find("0.000, 45.000, 0.000) vel="), std::string::npos) << out[1] << " (the heading stays)";
  EXPECT_TRUE(runner->failed());
  EXPECT_NE(out[2].find("pos=(7.000, 0.000, 7.000)"), std::string::npos) << out[2] << " (the first entity of the tag)";
  EXPECT_EQ(runner->error(), "script line 7: nothing to teleport at \"Nobody\"");
}
