/*
 * Pins down when component hooks run and how the world handles activation, destruction, lookup,
 * templates and transforms. Hook tests attach a Probe that writes each call into the fixture's
 * journal; frame advances the engine, and take hands back the journal and empties it, so a
 * comparison covers what happened since the last take. Creation and enabling run inside the call
 * that causes them, whereas start, steps and updates wait for a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

using namespace engine;

namespace {
// Records every hook it receives into a shared journal.
struct Probe : Component {
  std::vector<std::string>* journal;
  std::string id;
  Probe(std::vector<std::string>* j, std::string i) : journal(j), id(std::move(i)) {}
  // Entries read like "a:start"; where a test compares whole lists, an extra or misplaced hook
  // fails as well as a missing one.
  void note(const std::string& what) { journal->push_back(id + ":" + what); }
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void physicsStep() override { note("step"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

struct Fixture : ::testing::Test {
  Engine engine;
  std::vector<std::string> j;
  World& w = engine.world();
  void frame(float dt = 0.02f) { engine.frame(dt); }
  std::vector<std::string> take() { auto out = j; j.clear(); return out; }
};
using V = std::vector<std::string>;
}  // namespace

TEST_F(Fixture, CreationAndEnableRunAtOnceStartBeforeFirstStep) {
  Entity& e = w.create("a");
  e.add<Probe>(&j, "a");
  EXPECT_EQ(take(), (V{"a:create", "a:enable"}));  // start never inside the call that created it
  frame(0.02f);
  EXPECT_EQ(take(), (V{"a:start", "a:step", "a:update", "a:late"}));
  frame(0.01f);  // half a step: no physics step this frame
  EXPECT_EQ(take(), (V{"a:update", "a:late"}));
  // The two halves add up to 0.02, so time left over from one frame must count towards the next
  // step.
  frame(0.01f);
  EXPECT_EQ(take(), (V{"a:step", "a:update", "a:late"}));
}

TEST_F(Fixture, DisabledComponentGetsNoStartUntilEnabled) {
  Entity& e = w.create("a");
  auto& p = e.add<Probe>(&j, "a");
  p.setEnabled(false);
  take();
  frame();
  EXPECT_EQ(take(), (V{}));
  p.setEnabled(true);
  EXPECT_EQ(take(), (V{"a:enable"}));
  frame();
  EXPECT_EQ(take(), (V{"a:start", "a:step", "a:update", "a:late"}));
}

TEST_F(Fixture, InactiveEntityIsCreatedOnFirstActivation) {
  Entity& parent = w.create("parent");
  // Inactive before the child exists, so adding the probe must not run create; the child's own
  // flag is never touched, and activeInHierarchy follows the parent.
  parent.setActive(false);
  Entity& child = w.create("child", &parent);
  child.add<Probe>(&j, "c");
  EXPECT_EQ(take(), (V{}));
  EXPECT_FALSE(child.activeInHierarchy());
  frame();
  EXPECT_EQ(take(), (V{}));
  parent.setActive(true);
  EXPECT_EQ(take(), (V{"c:create", "c:enable"}));
  parent.setActive(false);
  EXPECT_EQ(take(), (V{"c:disable"}));
  parent.setActive(true);
  EXPECT_EQ(take(), (V{"c:enable"}));  // created only once
}

TEST_F(Fixture, ComponentsRunInSceneOrder) {
  Entity& a = w.create("a");
  Entity& b = w.create("b");
  b.add<Probe>(&j, "b");
  a.add<Probe>(&j, "a1");  // added later, but its entity comes first
  a.add<Probe>(&j, "a2");
  take();
  frame();
  // start comes right before a component's own first step, not in a pass ahead of all steps, so a1
  // has stepped before a2 starts. Updates begin once every step is done, and late updates once
  // every update is.
  const V expected{"a1:start", "a1:step", "a2:start", "a2:step", "b:start", "b:step",
                   "a1:update", "a2:update", "b:update", "a1:late", "a2:late", "b:late"};
  EXPECT_EQ(take(), expected);
}

TEST_F(Fixture, DestroyIsDeferredTakesChildrenAndClearsHandles) {
  Entity& root = w.create("root");
  Entity& kid = w.create("kid", &root);
  root.add<Probe>(&j, "r");
  auto& k = kid.add<Probe>(&j, "k");
  Ref<Entity> kidRef = kid.ref();
  Ref<Probe> probeRef = refTo(&k);
  frame();
  take();
  w.destroy(root);
  EXPECT_TRUE(kidRef);  // still there until the end of the frame
  frame();
  const V got = take();
  // Only root was destroyed, yet the child's hook must run, and run once; the order between parent
  // and child is left open.
  EXPECT_EQ(std::count(got.begin(), got.end(), "k:destroy"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "r:destroy"), 1);
  EXPECT_FALSE(kidRef);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(probeRef.get(), nullptr);
  EXPECT_EQ(w.find("kid"), nullptr);
}

TEST_F(Fixture, DelayedDestroyWaitsScaledTime) {
  Entity& e = w.create("x");
  Ref<Entity> r = e.ref();
  w.destroy(e, 1.5f);
  for (int i = 0; i < 74; ++i) frame(0.02f);  // 1.48 s
  EXPECT_TRUE(r);
  // 75 frames come to about 1.5 s, where rounding could tip the result either way, so the check
  // waits for one more.
  frame(0.02f);
  frame(0.02f);  // 1.52 s
  EXPECT_FALSE(r);
}

TEST_F(Fixture, LookupsSkipInactiveAndKeepSceneOrder) {
  Entity& a = w.create("same");
  a.tag = "T";
  Entity& b = w.create("same");
  b.tag = "T";
  a.setActive(false);
  EXPECT_EQ(w.find("same"), &b);
  EXPECT_EQ(w.findAllWithTag("T").size(), 1u);
  a.setActive(true);
  EXPECT_EQ(w.find("same"), &a);
  EXPECT_EQ(w.findWithTag("T"), &a);
  Entity& panel = w.create("Panel", &a);
  Entity& btn = w.create("Button", &panel);
  panel.setActive(false);
  EXPECT_EQ(w.findPath("same/Panel/Button"), &btn);  // paths reach inactive entities
  EXPECT_EQ(w.findPath("same/Nope"), nullptr);
  EXPECT_EQ(btn.path(), "same/Panel/Button");
}

TEST_F(Fixture, TransformHierarchy) {
  Entity& p = w.create("p");
  p.transform().setPosition({10, 0, 0});
  p.transform().setRotation(Quat::euler(0, 90, 0));
  Entity& c = w.create("c", &p);
  // Turned 90 degrees about y, the parent's z axis points along world x, so one unit ahead is 10 +
  // 1 = 11.
  c.transform().setLocalPosition({0, 0, 1});
  const Vec3 pos = c.transform().position();
  EXPECT_NEAR(pos.x, 11, 1e-4);
  EXPECT_NEAR(pos.z, 0, 1e-4);
  // true keeps the world pose: x stays 11 and the yaw 90. Keeping the local values instead would
  // put c at (0, 0, 1).
  c.transform().setParent(nullptr, true);
  EXPECT_NEAR(c.transform().position().x, 11, 1e-4);
  EXPECT_NEAR(c.transform().eulerAngles().y, 90, 1e-3);
}

TEST_F(Fixture, TemplatesInstantiateActiveWithCreationAtOnce) {
  engine.templates.add("Thing", [this](Entity& root) {
    root.add<Probe>(&j, "t");
    engine.world();  // builders may read the engine
    Entity& kid = root.world().create("Kid", &root);
    kid.add<Probe>(&j, "kid");
  });
  Entity* e = engine.instantiate("Thing", {1, 2, 3}, Quat::identity());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(take(), (V{"t:create", "t:enable", "kid:create", "kid:enable"}));
  EXPECT_EQ(e->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(w.findPath("Thing/Kid"), e->child("Kid"));
  LogCapture logs;
  EXPECT_EQ(engine.instantiate("Nope", {}, Quat::identity()), nullptr);
  EXPECT_TRUE(logs.contains("no template named \"Nope\""));
}

TEST_F(Fixture, SelfDeactivationDuringUpdateIsSafe) {
  struct Quitter : Component {
    void update() override { entity().setActive(false); world().destroy(entity()); }
  };
  // Ten side by side, each leaving the world while updates are running, would show up a loop that
  // skips or loses entries.
  for (int i = 0; i < 10; ++i) w.create("q" + std::to_string(i)).add<Quitter>();
  frame();
  frame();
  EXPECT_TRUE(w.entities().empty());
}

TEST_F(Fixture, WorldVersionGrowsWithAnyChangeUpTheChain) {
  Entity& root = w.create("root");
  Entity& mid = w.create("mid", &root);
  Entity& leaf = w.create("leaf", &mid);
  Entity& other = w.create("other");
  uint64_t v = leaf.transform().worldVersion();
  // Compares with the version seen by the previous call and then stores the new one, so each call
  // reports only changes made in between.
  const auto changed = [&] {
    const uint64_t now = leaf.transform().worldVersion();
    const bool grew = now > v;
    v = now;
    return grew;
  };
  EXPECT_FALSE(changed());
  root.transform().setPosition({1, 0, 0});
  EXPECT_TRUE(changed());
  mid.transform().setLocalRotation(Quat::euler(0, 10, 0));
  EXPECT_TRUE(changed());
  leaf.transform().setLocalScale({2, 2, 2});
  EXPECT_TRUE(changed());
  other.transform().setPosition({5, 5, 5});
  EXPECT_FALSE(changed());  // unrelated entities leave it alone
  // The world pose is kept, yet the version must still grow, because leaf now follows another
  // chain.
  leaf.transform().setParent(&other, true);
  EXPECT_TRUE(changed());
  root.transform().setPosition({9, 0, 0});
  EXPECT_FALSE(changed());  // no longer under root
}
