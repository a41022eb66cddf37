#include <gtest/gtest.h>

#include "engine/automation/script.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {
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
  void load(const std::string& text) {
    ScriptParse p = parseScript(text);
    ASSERT_TRUE(p.ok()) << p.error;
    runner = std::make_unique<ScriptRunner>(p.commands);
    runner->output = [this](const std::string& l) { out.push_back(l); };
    engine.addSystem(runner.get());
  }
  void TearDown() override {
    if (runner) engine.removeSystem(runner.get());
  }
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
  };
  for (const auto& c : cases) EXPECT_EQ(parseScript(c.text).error, c.error) << c.text;
  ScriptParse ok = parseScript("click text:I accept the terms.\ntype A/B hello there\n");
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.commands[0].args[0], "text:I accept the terms.");
  EXPECT_EQ(ok.commands[1].args[1], "hello there");
}

TEST_F(Runner, PressIsATapHoldStaysAxesAreDirect) {
  auto& seen = engine.world().create("s").add<Seen>();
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
