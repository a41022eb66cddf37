/*
 * Runs the UI layer inside a real engine: elements are placed against a screen size, pointer state
 * goes in, and clicks come out as operations run by name on a bound component. The fixture holds
 * the engine, the UI system and one canvas that elements hang from by default. A click takes two
 * engine frames, one with the pointer down and one with it up, so the order of input and frames
 * matters. The last two tests call controls and text functions directly, without the UI system.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {
// Counts what the buttons run. The starting value -1 of last is one that no test binds, so it
// shows that Set has not run.
struct Target : Component {
  int clicks = 0;
  int last = -1;
  void Click() { ++clicks; }
  void Set(int v) { last = v; }
  const MethodTable* methods() const override {
    // Buttons name an operation by string and this table is where the name is found, so "Missing"
    // in a later test has no match.
    static const MethodTable t = MethodTable::of<Target>({{"Click", &Target::Click}, {"Set", &Target::Set}});
    return &t;
  }
};

struct UiFixture : ::testing::Test {
  Engine engine;
  UiSystem ui;
  Entity* canvas = nullptr;
  void SetUp() override {
    engine.addSystem(&ui);
    engine.screen.width = 1280;
    engine.screen.height = 720;
    canvas = &engine.world().create("Canvas");
    canvas->add<Canvas>();
  }
  Entity& element(const std::string& name, Vec2 anchor, Vec2 size, Entity* parent = nullptr) {
    Entity& e = engine.world().create(name, parent ? parent : canvas);
    e.add<RectTransform>().set(anchor, size);
    return e;
  }
  // Press and release get a frame each, so the UI system sees both states at the same point.
  void tap(Vec2 p) {
    engine.input.setPointer(p, true);
    engine.frame(0.02f);
    engine.input.setPointer(p, false);
    engine.frame(0.02f);
  }
};
}  // namespace

TEST_F(UiFixture, LayoutFollowsAnchorsAndScalesWithScreenHeight) {
  Entity& corner = element("corner", {1, 1}, {200, 100});
  auto r = screenRect(corner, 1280, 720);
  ASSERT_TRUE(r);
  // Anchor {1, 1} puts the element's far corner on the screen's far corner: 1280 - 200 = 1080 and
  // 720 - 100 = 620.
  EXPECT_FLOAT_EQ(r->x, 1080);
  EXPECT_FLOAT_EQ(r->y, 620);
  auto half = screenRect(corner, 640, 360);  // half the height: half the size
  EXPECT_FLOAT_EQ(half->width, 100);
  Entity& inner = element("inner", {0, 0}, {50, 50}, &corner);
  // Anchor {0, 0} is measured inside the parent, so the inner element starts at the corner
  // element's own x.
  EXPECT_FLOAT_EQ(screenRect(inner, 1280, 720)->x, 1080);
  Entity& loose = engine.world().create("loose");
  EXPECT_FALSE(screenRect(loose, 1280, 720));
}

TEST_F(UiFixture, TapRunsBoundOperationOnTopmostButtonOnly) {
  Entity& host = engine.world().create("host");
  auto& target = host.add<Target>();
  Entity& under = element("under", {0.5f, 0.5f}, {300, 300});
  under.add<Button>().onClick.bind(target, "Set", Value(1));
  Entity& over = element("over", {0.5f, 0.5f}, {100, 100});
  over.add<Button>().onClick.bind(target, "Click");
  tap({640, 360});
  EXPECT_EQ(target.clicks, 1);
  // Both buttons cover the screen centre. The one created later wins, and -1 shows the tap did not
  // also reach the one beneath.
  EXPECT_EQ(target.last, -1);
  // "over" spans x from 590 to 690 and "under" from 490 to 790, so x = 760 hits the lower button
  // alone.
  tap({640 + 120, 360});  // outside "over", inside "under"
  EXPECT_EQ(target.last, 1);
  over.setActive(false);
  tap({640, 360});
  EXPECT_EQ(target.clicks, 1);
}

TEST_F(UiFixture, ReleaseOutsideThePressedElementIsNoClick) {
  Entity& host = engine.world().create("host");
  auto& target = host.add<Target>();
  Entity& b = element("b", {0.5f, 0.5f}, {100, 100});
  b.add<Button>().onClick.bind(target, "Click");
  engine.input.setPointer({640, 360}, true);
  engine.frame(0.02f);
  engine.input.setPointer({10, 10}, false);
  engine.frame(0.02f);
  EXPECT_EQ(target.clicks, 0);
}

TEST_F(UiFixture, NonInteractableOrDestroyedTargetsAreSafe) {
  Entity& host = engine.world().create("host");
  auto& target = host.add<Target>();
  Entity& b = element("b", {0.5f, 0.5f}, {100, 100});
  auto& btn = b.add<Button>();
  btn.onClick.bind(target, "Click");
  btn.interactable = false;
  EXPECT_FALSE(btn.press());
  btn.interactable = true;
  btn.onClick.bind(target, "Missing");
  LogCapture logs;
  // The result says the button accepted the press, not that an operation ran: the unknown name is
  // only logged.
  EXPECT_TRUE(btn.press());
  EXPECT_TRUE(logs.contains("has no operation Target.Missing"));
  engine.world().destroy(host);
  engine.frame(0.02f);
  EXPECT_TRUE(btn.press());  // the bound target is gone: nothing runs, nothing breaks
}

TEST(UiControls, ValuesAreCheckedAndNotified) {
  Engine engine;
  Entity& e = engine.world().create("e");
  auto& dd = e.add<Dropdown>();
  dd.options = {"1", "2", "3"};
  int changes = 0;
  dd.onValueChanged.add([&](int) { ++changes; });
  dd.setValue(7);
  // Out-of-range indexes are clamped: 7 becomes 2, the last of three options, and -1 becomes 0.
  // Each call changes the value, hence two notifications.
  EXPECT_EQ(dd.value(), 2);
  dd.setValue(-1);
  EXPECT_EQ(dd.value(), 0);
  EXPECT_EQ(changes, 2);
  auto& field = e.add<InputField>();
  field.characterLimit = 3;
  field.setText("ñandú");
  // The limit counts characters, not bytes: in UTF-8 the first letter takes two bytes, so these
  // three characters take four.
  EXPECT_EQ(field.text(), "ñan");
  auto& slider = e.add<Slider>();
  slider.maxValue = 10;
  slider.wholeNumbers = true;
  slider.setValue(4.6f);
  EXPECT_EQ(slider.value(), 5);
  slider.setValue(99);
  EXPECT_EQ(slider.value(), 10);
  auto& toggle = e.add<Toggle>();
  bool seen = false;
  toggle.onValueChanged.add([&](bool on) { seen = on; });
  EXPECT_TRUE(toggle.press());
  EXPECT_TRUE(seen && toggle.isOn());
}

TEST(UiText, RichTextStripAndEscape) {
  EXPECT_EQ(stripRichText("<b>Oi</b> <color=#ff0000>você</color> <i>x</i>"), "Oi você x");
  EXPECT_EQ(stripRichText("a < b > c"), "a < b > c");
  const std::string nick = "<color=red>boss</color>";
  // Escaping comes first; stripping the raw nickname would remove its tags.
  const std::string shown = stripRichText(escapeRichText(nick));
  EXPECT_NE(shown.find("color=red>boss"), std::string::npos);  // the markup stays visible as text
}
