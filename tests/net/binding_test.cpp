// The service bound to the engine: two engines (two machines) in this process
// meet through a real roomserver process; views, remote calls by method name,
// callbacks to components, networked instantiate and destroy, level loads.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "net/binding/network_service.h"
#include "net_test_support.h"

namespace {

using engine::CallInfo;
using engine::Value;
using net::NetworkView;

// Offers remote calls by name and records them.
struct Receiver : engine::Component {
  // Calls in the order they ran. The one method with an argument appends it to its name, as in
  // "MudarNomeCarroRPC:Bia", so a single comparison covers both the method and the argument.
  std::vector<std::pair<std::string, int>> calls;  // method, sender
  void AtivarRacingRPC(CallInfo info) { calls.push_back({"AtivarRacingRPC", info.sender}); }
  void MudarNomeCarroRPC(std::string nome, CallInfo info) { calls.push_back({"MudarNomeCarroRPC:" + nome, info.sender}); }
  // A remote call names its method as text, and this table is what links that text to a member
  // function. It is static, so it is built on first use and shared by all receivers.
  const engine::MethodTable* methods() const override {
    static const engine::MethodTable table = engine::MethodTable::of<Receiver>({
        {"AtivarRacingRPC", &Receiver::AtivarRacingRPC},
        {"MudarNomeCarroRPC", &Receiver::MudarNomeCarroRPC},
    });
    return &table;
  }
};

// Counts the observed states its copy receives.
struct Counted : engine::Component, net::ObservedStream {
  // The state written is one constant byte, so this component never has news of its own, and a
  // rise in the count beyond the reminders has to come from the transform next to it. The reader
  // ignores the byte and only counts.
  int received = 0;
  void writeObserved(net::Writer& w) override { w.u8(1); }
  void readObserved(net::Reader&) override { ++received; }
};

// Records the service's callbacks.
struct Listener : engine::Component, net::NetworkCallbacks {
  // Callbacks as short tags in the order they came, for example "entered:Bia" or "room:StartTime";
  // has() needs the whole tag to match.
  std::vector<std::string> heard;
  void onConnectedToMaster() override { heard.push_back("master"); }
  void onJoinedRoom() override { heard.push_back("joined"); }
  void onPlayerEnteredRoom(const net::Player& p) override { heard.push_back("entered:" + p.nickname); }
  void onRoomPropertiesUpdate(const engine::ValueMap& changed) override {
    for (const auto& [k, v] : changed) heard.push_back("room:" + k);
  }
  // The view already carries its new owner when this runs; the old one comes only through the
  // argument. A transfer from the room to player 2 is recorded as "owner:2 from 0".
  void onOwnershipTransfered(NetworkView& v, int32_t previous) override {
    heard.push_back("owner:" + std::to_string(v.owner()) + " from " + std::to_string(previous));
  }
  bool has(const std::string& what) const { return std::find(heard.begin(), heard.end(), what) != heard.end(); }
};

// One simulated computer: an engine, its network service and the scenes and templates that both
// sides must register alike, because they refer to them by name over the network. The engine is
// declared first since the service is built on it and must be gone before it.
struct Machine {
  engine::Engine engine;
  net::NetworkService net{engine};
  explicit Machine(const std::string& nickname) {
    engine.scenes.add("MainMenu", [](engine::World& w) {
      engine::Entity& boneco = w.create("Boneco");
      auto& v = boneco.add<NetworkView>();
      // The id is written into the scene, so every machine that loads it gives this view the same
      // id and calls can find their counterpart. Level02 does the same with 9.
      v.viewId = 5;
      boneco.add<Receiver>();
      // Three listeners differ only in state: one active, one disabled, one on an inactive entity.
      // The callback test compares what they heard.
      w.create("Lobby").add<Listener>();
      w.create("Off").add<Listener>().setEnabled(false);
      engine::Entity& hidden = w.create("Hidden");
      hidden.add<Listener>();
      hidden.setActive(false);
    });
    engine.scenes.add("Level02", [](engine::World& w) {
      engine::Entity& chat = w.create("Chat");
      chat.add<NetworkView>().viewId = 9;
      chat.add<Receiver>();
    });
    // The root and its wheel each carry a view, which lets the tests check how ids are given out
    // within one instance. Takeover lets another player gain ownership just by asking.
    engine.templates.add("Carro", [](engine::Entity& root) {
      auto& v = root.add<NetworkView>();
      v.ownershipMode = net::OwnershipMode::Takeover;
      v.observeTransform = true;
      v.interpolationSpeed = 1000;
      root.add<Receiver>();
      root.add<Listener>();
      root.world().create("Wheel", &root).add<NetworkView>().ownershipMode = net::OwnershipMode::Takeover;
    });
    engine.templates.add("Marco", [](engine::Entity& root) {
      root.add<NetworkView>().observeTransform = true;
      root.add<Counted>();
    });
    net.client().setNickname(nickname);
    // With this set, b and later joiners follow the host's level without loading it themselves;
    // the level tests depend on it.
    net.client().setAutomaticallySyncScene(true);
    engine.loadScene("MainMenu");
    // One frame after the load, so that the scene's entities can be found as soon as the
    // constructor returns.
    engine.frame(0.02f);
  }
  // Gives null when no entity has that name, which the level test relies on while a scene is still
  // loading. Loading a level replaces the entities, so look them up again after it and do not keep
  // old pointers.
  template <class T>
  T* find(const std::string& name) {
    engine::Entity* e = engine.world().find(name);
    return e ? e->get<T>() : nullptr;
  }
};

// Runs the machines in turn until the condition holds, and returns false when the time is up. The
// limit is real time, while each round moves game time on by 0.016 s, so the two clocks do not run
// together. The condition is tested after each round, not before the first.
bool frames(std::initializer_list<Machine*> ms, const std::function<bool()>& done, double seconds = 3) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    for (Machine* m : ms) m->engine.frame(0.016f);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Leaves two connected players in the room "sala": a made it, so it is the host and player 1, and
// b is player 2. The tests rely on these numbers when they compare senders and owners.
class Binding : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setLogEcho(false);
    ASSERT_NE(server.port(), 0);
    for (Machine* m : {&a, &b}) {
      m->net.settings.port = server.port();
      m->net.settings.appId = nettest::kApp;
      ASSERT_TRUE(m->net.connectUsingSettings());
    }
    ASSERT_TRUE(frames({&a, &b}, [&] { return a.net.client().isConnected() && b.net.client().isConnected(); }));
    ASSERT_TRUE(a.net.client().createRoom("sala"));
    // The room has to exist before b may join it, so each request is followed by a wait for its
    // result.
    ASSERT_TRUE(frames({&a, &b}, [&] { return a.net.client().inRoom(); }));
    ASSERT_TRUE(b.net.client().joinRoom("sala"));
    // Both sides are awaited because b's own entry and the news of it at a are separate messages;
    // a test that started between them would find a counting one player.
    ASSERT_TRUE(frames({&a, &b}, [&] { return b.net.client().inRoom() && a.net.client().playerCount() == 2; }));
  }
  void TearDown() override { engine::setLogEcho(true); }
  // Declared before the machines, so it is destroyed after them and both clients can close while
  // the server is still running.
  nettest::ServerProcess server;
  Machine a{"Ana"}, b{"Bia"};
};

TEST_F(Binding, CallbacksReachOnlyEnabledComponentsOfActiveEntities) {
  EXPECT_TRUE(a.find<Listener>("Lobby")->has("master"));
  EXPECT_TRUE(a.find<Listener>("Lobby")->has("joined"));
  EXPECT_TRUE(a.find<Listener>("Lobby")->has("entered:Bia"));
  // The active listener heard three events over the same period, so an empty list here shows
  // filtering and not just silence.
  EXPECT_TRUE(a.engine.world().find("Off")->get<Listener>()->heard.empty());
  engine::Entity* hidden = a.engine.world().findPath("Hidden");
  ASSERT_TRUE(hidden);
  EXPECT_TRUE(hidden->get<Listener>()->heard.empty());

  ASSERT_TRUE(b.net.client().setRoomProperties({{"StartTime", Value(b.net.client().time())}}));
  ASSERT_TRUE(frames({&a, &b}, [&] { return a.find<Listener>("Lobby")->has("room:StartTime"); }));
  EXPECT_TRUE(b.find<Listener>("Lobby")->has("room:StartTime")) << "the writer hears its own write";
}

// A call to all runs at once on the sender and over the network on the others. Both routes must
// give the same sender number, and neither may run the method twice.
TEST_F(Binding, ACallToAllRunsInsideTheCallOnTheSenderAndReachesOthersByMethodName) {
  NetworkView* view = a.find<NetworkView>("Boneco");
  Receiver* here = a.find<Receiver>("Boneco");
  Receiver* there = b.find<Receiver>("Boneco");
  ASSERT_TRUE(view && here && there);
  EXPECT_TRUE(view->isSceneView());
  EXPECT_TRUE(view->isMine()) << "a scene view is the host's";
  EXPECT_FALSE(b.find<NetworkView>("Boneco")->isMine());

  ASSERT_TRUE(view->rpc("AtivarRacingRPC", net::RpcTarget::All));
  // No frame has run since the call, so this entry can only come from the call itself.
  ASSERT_EQ(here->calls.size(), 1u) << "ran on the sender before the call returned";
  EXPECT_EQ(here->calls[0].second, 1);
  ASSERT_TRUE(frames({&a, &b}, [&] { return !there->calls.empty(); }));
  EXPECT_EQ(there->calls[0], (std::pair<std::string, int>{"AtivarRacingRPC", 1})) << "the receiver sees the sender";
  EXPECT_EQ(here->calls.size(), 1u) << "not twice on the sender";

  // To the others, and a disabled receiver still gets it.
  here->setEnabled(false);
  ASSERT_TRUE(b.find<NetworkView>("Boneco")->rpc("MudarNomeCarroRPC", net::RpcTarget::Others, {Value("Bia")}));
  // Others leaves out the sender, so b's own receiver stays at the single call it had.
  EXPECT_EQ(there->calls.size(), 1u);
  ASSERT_TRUE(frames({&a, &b}, [&] { return here->calls.size() == 2; }));
  EXPECT_EQ(here->calls[1], (std::pair<std::string, int>{"MudarNomeCarroRPC:Bia", 2}));

  // An inactive entity receives nothing.
  a.engine.world().find("Boneco")->setActive(false);
  ASSERT_TRUE(b.find<NetworkView>("Boneco")->rpc("AtivarRacingRPC", net::RpcTarget::Others));
  // Both targets are tried, because each could reach the inactive entity by a different route; the
  // count on a must stay at 2.
  ASSERT_TRUE(b.find<NetworkView>("Boneco")->rpc("AtivarRacingRPC", net::RpcTarget::All));
  // A property written after the calls arrives after them: once a has it, the calls were delivered.
  ASSERT_TRUE(b.net.client().setRoomProperties({{"mark", Value(true)}}));
  ASSERT_TRUE(frames({&a, &b}, [&] { return a.net.client().roomProperties().count("mark") == 1; }));
  EXPECT_EQ(here->calls.size(), 2u);
}

TEST_F(Binding, NetworkedInstancesAppearMoveChangeHandsAndGoEverywhere) {
  // The last argument makes it a room object: it belongs to the room, owner 0, and counts as the
  // host's own while nobody has taken it over.
  engine::Entity* car = a.net.instantiate("Carro", {1, 0, 0}, engine::Quat{}, true);
  ASSERT_TRUE(car);
  NetworkView* mine = car->get<NetworkView>();
  ASSERT_TRUE(mine && mine->networked());
  EXPECT_TRUE(mine->isMine());
  EXPECT_TRUE(mine->isRoomObject());
  const int32_t id = mine->viewId;
  NetworkView* wheel = car->child("Wheel")->get<NetworkView>();
  EXPECT_EQ(wheel->viewId, id + 1) << "the views of one instance take consecutive ids";

  // Waiting for both ids makes sure the whole instance has arrived, child included, before the
  // copy is used.
  ASSERT_TRUE(frames({&a, &b}, [&] { return b.net.view(id) && b.net.view(id + 1); }));
  NetworkView* copy = b.net.view(id);
  EXPECT_FALSE(copy->isMine());
  EXPECT_EQ(copy->entity().name, "Carro");
  EXPECT_EQ(copy->owner(), net::kRoomOwner);

  // The owner's transform reaches the copy.
  car->transform().setPosition({5, 0, 2});
  ASSERT_TRUE(frames({&a, &b}, [&] { return (copy->transform().position() - engine::Vec3{5, 0, 2}).length() < 0.05f; }));

  // Takeover: the copy's machine asks and gets it at once; both hear the transfer.
  ASSERT_TRUE(copy->requestOwnership());
  // Ownership must move and not be doubled, so b gaining it and a losing it are awaited together.
  ASSERT_TRUE(frames({&a, &b}, [&] { return copy->isMine() && !mine->isMine(); }));
  EXPECT_TRUE(frames({&a, &b}, [&] { return car->get<Listener>()->has("owner:2 from 0"); }));

  // Destroyed by the host: gone on both machines.
  ASSERT_TRUE(a.net.destroy(*car));
  ASSERT_TRUE(frames({&a, &b}, [&] { return !b.net.view(id) && !a.net.view(id); }));
  EXPECT_FALSE(b.engine.world().find("Carro"));
}

TEST_F(Binding, TheHostsLevelLoadCarriesTheRoomAndCallsWaitForTheNewScene) {
  ASSERT_FALSE(b.net.loadLevel("Level02")) << "only the host loads the room's level";
  ASSERT_TRUE(a.net.loadLevel("Level02"));
  ASSERT_TRUE(frames({&a, &b}, [&] { return a.engine.sceneName() == "Level02"; }));
  // Sent as soon as the host's scene runs: b may still be loading, so the call must wait for b's scene.
  ASSERT_TRUE(a.find<NetworkView>("Chat"));
  ASSERT_TRUE(a.find<NetworkView>("Chat")->rpc("AtivarRacingRPC", net::RpcTarget::Others));
  // The receiver is looked up again in every round, since the entity does not exist until b has
  // loaded the level. A call delivered too early would find no view 9 and be lost, and the wait
  // would time out.
  ASSERT_TRUE(frames({&a, &b}, [&] {
    Receiver* r = b.find<Receiver>("Chat");
    return b.engine.sceneName() == "Level02" && r && !r->calls.empty();
  }));
  EXPECT_EQ(b.find<Receiver>("Chat")->calls[0].second, 1);
}

TEST_F(Binding, AStillViewSendsOnlyAReminderASecondAndAMovingOneAtItsRate) {
  engine::Entity* marco = a.net.instantiate("Marco", {1, 0, 0}, engine::Quat{}, true);
  ASSERT_TRUE(marco);
  const int32_t id = marco->get<NetworkView>()->viewId;
  ASSERT_TRUE(frames({&a, &b}, [&] { return b.net.view(id) && b.net.view(id)->entity().get<Counted>()->received > 0; }));
  const Counted& heard = *b.net.view(id)->entity().get<Counted>();
  // Three seconds of game time standing still: a reminder a second, not ten updates.
  auto run = [&](double seconds, const std::function<void()>& each) {
    const double until = a.engine.time.unscaledTime + seconds;
    while (a.engine.time.unscaledTime < until) {
      each();
      for (Machine* m : {&a, &b}) m->engine.frame(0.02f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The condition is never true, so this runs for the full 0.1 s. Game time moves on here too,
    // and a reminder may fall into it.
    frames({&a, &b}, [] { return false; }, 0.1);  // what was sent arrives
  };
  const int before = heard.received;
  run(3, [] {});
  // Around three reminders are expected, with one either way for where the span begins and ends.
  // Ten updates a second would give about 30.
  EXPECT_GE(heard.received - before, 2);
  EXPECT_LE(heard.received - before, 4);
  // Moving, every state is new: about ten a second.
  const int still = heard.received;
  float x = 1;
  // About 100 rounds of 0.01 bring the marker from 1 to roughly 2. The position is new in every
  // round, yet the rate should hold the sends to about 20.
  run(2, [&] { marco->transform().setPosition({x += 0.01f, 0, 0}); });
  EXPECT_GE(heard.received - still, 15);
  EXPECT_NEAR(b.net.view(id)->transform().position().x, x, 0.05f);
}

// The third machine joins only after the level change and the instantiate are over, so it must get
// both from what the room remembers. It starts in MainMenu like the others, which makes its scene
// name a real check.
TEST_F(Binding, ALaterJoinerLoadsTheRoomsLevelAndThenGetsItsObjects) {
  ASSERT_TRUE(a.net.loadLevel("Level02"));
  ASSERT_TRUE(frames({&a, &b}, [&] { return a.engine.sceneName() == "Level02" && b.engine.sceneName() == "Level02"; }));
  engine::Entity* car = a.net.instantiate("Carro", {3, 0, 0}, engine::Quat{}, true);
  ASSERT_TRUE(car);
  const int32_t id = car->get<NetworkView>()->viewId;
  ASSERT_TRUE(frames({&a, &b}, [&] { return b.net.view(id) != nullptr; }));

  Machine late("Late");
  late.net.settings.port = server.port();
  late.net.settings.appId = nettest::kApp;
  ASSERT_TRUE(late.net.connectUsingSettings());
  ASSERT_TRUE(frames({&a, &b, &late}, [&] { return late.net.client().isConnected(); }));
  ASSERT_TRUE(late.net.client().joinRoom("sala"));
  ASSERT_TRUE(frames({&a, &b, &late}, [&] { return late.net.view(id) != nullptr; }));
  EXPECT_EQ(late.engine.sceneName(), "Level02");
  NetworkView* copy = late.net.view(id);
  // An object made before the load would have gone with the old scene, so the order in which the
  // joiner handles the two matters.
  EXPECT_FALSE(copy->entity().destroyed()) << "made in the new scene, after the load";
  EXPECT_NEAR(copy->transform().position().x, 3.0f, 1e-4);
  EXPECT_FALSE(copy->isMine());
}

// Without a room every view counts as the machine's own and a call to all simply runs locally. The
// same machine then starts a server of its own and connects to it.
TEST(BindingOffline, ViewsWorkLocallyWithoutARoomAndTheEmbeddedServerServes) {
  engine::setLogEcho(false);
  Machine solo("Solo");
  NetworkView* view = solo.find<NetworkView>("Boneco");
  EXPECT_TRUE(view->isMine());
  EXPECT_TRUE(view->rpc("AtivarRacingRPC", net::RpcTarget::All));
  EXPECT_EQ(solo.find<Receiver>("Boneco")->calls.size(), 1u);

  ASSERT_TRUE(solo.net.startEmbeddedServer());
  // Starting the server fills in the port that the connect call below reads, so the two cannot be
  // swapped.
  ASSERT_NE(solo.net.settings.port, 0);
  ASSERT_TRUE(solo.net.connectUsingSettings());
  ASSERT_TRUE(frames({&solo}, [&] { return solo.net.client().isConnected(); }));
  ASSERT_TRUE(solo.net.client().createRoom("local"));
  ASSERT_TRUE(frames({&solo}, [&] { return solo.net.client().inRoom(); }));
  EXPECT_TRUE(solo.find<Listener>("Lobby")->has("joined"));
  engine::setLogEcho(true);
}

}  // namespace
