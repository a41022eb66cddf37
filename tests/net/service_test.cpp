// The room service end to end: a real roomserver process on loopback and
// clients in this process, each pumped as a game frame would.
#include <gtest/gtest.h>

#include "net_test_support.h"

namespace {

using namespace nettest;
using engine::Value;
using engine::ValueMap;
namespace ev = net::event;

// Drives a separate server process with several in-process clients and checks what each client is
// told. A request goes out over loopback, and its result comes back while the clients are pumped,
// as events gathered in a client's `events` list and as changed client state. The tests therefore
// send a request, pump until a condition holds, and then check; a client left out of the pump list
// makes no progress during that wait. Clearing `events` before a request keeps an older event from
// satisfying the next wait. The server is a fixture member, so each test gets a fresh process with
// no rooms left from another test.
class Service : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
  // without a port. The server's log is printed as the reason.
  void SetUp() override { ASSERT_NE(server.port(), 0) << server.log(); }
  ServerProcess server;
};

// Numbers follow the order of joining the room: Ana gets 1 and Bia 2. After Bia leaves, Caio joins
// as 3 although the room then holds two players.
TEST_F(Service, ConnectCreateJoinLeaveAndNumbersNeverReused) {
  TestClient a("Ana"), b("Bia"), c("Caio");
  ASSERT_TRUE(connect(a, server.port()));
  ASSERT_TRUE(a.last<ev::Connected>());
  ASSERT_TRUE(a.last<ev::ConnectedToMaster>());
  ASSERT_TRUE(connect(b, server.port()));
  ASSERT_TRUE(connect(c, server.port()));

  // The order of the list matters: the checks below expect the first client to be the creator,
  // host and number 1, and the second to be number 2.
  ASSERT_TRUE(meet({&a, &b}, "sala"));
  EXPECT_TRUE(a.last<ev::CreatedRoom>());
  EXPECT_FALSE(b.last<ev::CreatedRoom>()) << "only the creator hears created";
  EXPECT_TRUE(b.last<ev::JoinedRoom>());
  EXPECT_EQ(a.client.localNumber(), 1);
  EXPECT_EQ(b.client.localNumber(), 2);
  EXPECT_TRUE(a.client.isHost());
  EXPECT_FALSE(b.client.isHost());
  ASSERT_TRUE(a.last<ev::PlayerEntered>());
  EXPECT_EQ(a.last<ev::PlayerEntered>()->player.nickname, "Bia");

  ASSERT_TRUE(b.client.leaveRoom());
  // Both sides are awaited because they learn of the departure through separate messages: Ana by
  // her player count, Bia by her own LeftRoom event.
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a.client.playerCount() == 1 && b.last<ev::LeftRoom>(); }));
  ASSERT_TRUE(a.last<ev::PlayerLeft>());
  EXPECT_EQ(a.last<ev::PlayerLeft>()->player.number, 2);
  EXPECT_TRUE(b.client.isConnected()) << "leaving a room keeps the connection";

  ASSERT_TRUE(c.client.joinRoom("sala"));
  // Ana is pumped and awaited too, since Caio being in the room does not yet mean that she has
  // heard of him.
  ASSERT_TRUE(pumpUntil({&a, &c}, [&] { return c.client.inRoom() && a.client.playerCount() == 2; }));
  EXPECT_EQ(c.client.localNumber(), 3) << "player numbers are never reused";
  const auto players = c.client.players();
  // The size is a fatal check because the lines below index the list. Positions are not player
  // numbers: Caio is number 3 but sits at index 1.
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0].nickname, "Ana");
  EXPECT_EQ(players[1].nickname, "Caio");
  EXPECT_TRUE(players[1].isLocal);
  EXPECT_TRUE(server.logContains("player joined: 'Caio' #3"));
}

// A refusal has two stages: the request call itself returns true, and the server's answer arrives
// later as a failure event with a code.
TEST_F(Service, RoomFailuresCarryCodes) {
  TestClient a("Ana"), b("Bia");
  ASSERT_TRUE(connect(a, server.port()));
  ASSERT_TRUE(connect(b, server.port()));
  // The limit of 1 is used up by the creator, so the room is full from the start. Ana stays inside
  // during the whole table, which keeps "cheia" both existing and full for the cases that rely on
  // it.
  ASSERT_TRUE(a.client.createRoom("cheia", {true, true, 1}));
  ASSERT_TRUE(pumpUntil({&a}, [&] { return a.client.inRoom(); }));

  // One refused request: `request` returns whether the client took it, and `code` is what the
  // later failure event must carry.
  struct Case {
    const char* name;
    std::function<bool()> request;
    net::ErrorCode code;
  };
  // The cases share one client and one server but do not build on each other, because each is
  // refused and leaves Bia outside any room. The random join finds no match because the only room
  // in existence is full.
  const std::vector<Case> cases = {
      {"join a missing room", [&] { return b.client.joinRoom("nenhuma"); }, net::ErrorCode::RoomNotFound},
      {"join a full room", [&] { return b.client.joinRoom("cheia"); }, net::ErrorCode::RoomFull},
      {"create an existing name", [&] { return b.client.createRoom("cheia"); }, net::ErrorCode::RoomExists},
      {"join random with no open room", [&] { return b.client.joinRandomRoom(); }, net::ErrorCode::NoMatchFound},
      {"join or create a full room", [&] { return b.client.joinOrCreateRoom("cheia"); }, net::ErrorCode::RoomFull},
      {"a room name over the cap", [&] { return b.client.createRoom(std::string(500, 'x')); },
       net::ErrorCode::InvalidName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the failure event of the previous case would end the wait at once and its code
    // would be compared with this case's.
    b.events.clear();
    ASSERT_TRUE(c.request());
    // Joining, creating and random joining report failure through different event types, so the
    // wait accepts whichever comes.
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] {
      return b.last<ev::JoinRoomFailed>() || b.last<ev::CreateRoomFailed>() || b.last<ev::JoinRandomFailed>();
    }));
    net::ErrorCode got{};
    // The list was cleared before the request, so the event found here belongs to this case. The
    // three lookups reduce the different event types to one code.
    if (auto* f = b.last<ev::JoinRoomFailed>()) got = f->code;
    if (auto* f = b.last<ev::CreateRoomFailed>()) got = f->code;
    if (auto* f = b.last<ev::JoinRandomFailed>()) got = f->code;
    EXPECT_EQ(got, c.code);
    EXPECT_FALSE(b.client.inRoom());
  }

  // Closed rooms refuse joins by name; hidden ones take them but are not picked at random.
  ASSERT_TRUE(a.client.setRoomMaxPlayers(0));
  // The limit was set to 0 just before so that the room is no longer full at one player. With the
  // old limit two reasons to refuse would hold at once, and the code could not show which one was
  // applied.
  ASSERT_TRUE(a.client.setRoomOpen(false));
  // Ana seeing the change proves that the server has handled it. Bia uses another connection, so
  // without this wait her join could reach the server first.
  ASSERT_TRUE(pumpUntil({&a}, [&] { return !a.client.roomOptions().open; }));
  b.events.clear();
  ASSERT_TRUE(b.client.joinRoom("cheia"));
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.last<ev::JoinRoomFailed>(); }));
  EXPECT_EQ(b.last<ev::JoinRoomFailed>()->code, net::ErrorCode::RoomClosed);

  ASSERT_TRUE(a.client.setRoomOpen(true));
  ASSERT_TRUE(a.client.setRoomVisible(false));
  // Both flags are awaited, so the room is open and has a free place when the random join is
  // tried. Being hidden is then the one reason left for finding no match.
  ASSERT_TRUE(pumpUntil({&a}, [&] { return a.client.roomOptions().open && !a.client.roomOptions().visible; }));
  b.events.clear();
  ASSERT_TRUE(b.client.joinRandomRoom());
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.last<ev::JoinRandomFailed>(); }));
  // The same room in the same state accepts a join by name, which shows that the random join
  // failed on visibility alone.
  ASSERT_TRUE(b.client.joinRoom("cheia"));
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.client.inRoom(); }));
}

// Ana connects with the default version and the other two with version "2", all under the same
// application.
TEST_F(Service, RoomsAreSeenOnlyWithinTheSameAppAndVersion) {
  TestClient a("Ana"), other("Outro"), lobby("Lobby");
  ASSERT_TRUE(connect(a, server.port()));
  ASSERT_TRUE(connect(other, server.port(), kApp, "2"));
  ASSERT_TRUE(connect(lobby, server.port(), kApp, "2"));
  ASSERT_TRUE(a.client.createRoom("sala"));
  ASSERT_TRUE(pumpUntil({&a}, [&] { return a.client.inRoom(); }));
  ASSERT_TRUE(lobby.client.joinLobby());
  // The first update arrives even when there is nothing to list, so it can be waited for. Ana's
  // room existed before the lobby was joined, so an empty list is not a matter of timing.
  ASSERT_TRUE(pumpUntil({&lobby}, [&] { return lobby.last<ev::RoomListUpdate>(); }));
  EXPECT_TRUE(lobby.client.roomList().empty());
  ASSERT_TRUE(other.client.createRoom("sala")) << "the same name in another version is another room";
  ASSERT_TRUE(pumpUntil({&other}, [&] { return other.client.inRoom(); }));
  // A count of 1 shows that a separate room was made; landing in Ana's room would give 2.
  EXPECT_EQ(other.client.playerCount(), 1u);
}

// Follows one lobby watcher through the full first list and then through single-row changes,
// comparing both the update events and the list the client builds from them.
TEST_F(Service, LobbyListAddsAndRemovesRowsAsRoomsOpenFillHideAndEnd) {
  TestClient watcher("Watcher"), a("Ana"), b("Bia");
  for (TestClient* c : {&watcher, &a, &b}) ASSERT_TRUE(connect(*c, server.port()));
  // Created before the watcher joins the lobby, so it has to come from the first full list and not
  // from a later change.
  ASSERT_TRUE(a.client.createRoom("antes", {true, true, 2}));
  ASSERT_TRUE(pumpUntil({&a}, [&] { return a.client.inRoom(); }));

  ASSERT_TRUE(watcher.client.joinLobby());
  ASSERT_TRUE(pumpUntil({&watcher}, [&] { return watcher.last<ev::RoomListUpdate>(); }));
  ASSERT_TRUE(watcher.last<ev::JoinedLobby>());
  {
    const auto rows = watcher.last<ev::RoomListUpdate>()->rooms;
    ASSERT_EQ(rows.size(), 1u) << "the first update lists every listed room";
    EXPECT_EQ(rows[0].name, "antes");
    EXPECT_EQ(rows[0].playerCount, 1u);
    EXPECT_EQ(rows[0].maxPlayers, 2);
    EXPECT_FALSE(rows[0].removed);
  }
  const Clients all = {&watcher, &a, &b};
  // Each step changes one room; the next update carries exactly that row.
  struct Step {
    const char* name;
    std::function<void()> act;
    std::string room;
    bool removed;
    // Compared only when the row stays listed; for removed rows the value in the table is not
    // used.
    uint32_t players;
  };
  // The order matters, as each step starts from the state the one before it left. "antes" holds
  // two players: with Ana inside, Bia's join makes it 2 of 2 and takes it off the list, and her
  // leaving brings it back at 1 of 2.
  const std::vector<Step> steps = {
      {"a second room opens", [&] { b.client.createRoom("depois"); }, "depois", false, 1},
      {"it empties and ends", [&] { b.client.leaveRoom(); }, "depois", true, 1},
      {"the first one fills", [&] { b.client.joinRoom("antes"); }, "antes", true, 1},
      {"a place frees up", [&] { b.client.leaveRoom(); }, "antes", false, 1},
      {"it is hidden", [&] { a.client.setRoomVisible(false); }, "antes", true, 1},
      {"it shows again", [&] { a.client.setRoomVisible(true); }, "antes", false, 1},
      {"it is closed", [&] { a.client.setRoomOpen(false); }, "antes", true, 1},
      {"it opens", [&] { a.client.setRoomOpen(true); }, "antes", false, 1},
      {"its last player leaves", [&] { a.client.leaveRoom(); }, "antes", true, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Counted before acting, so the wait ends on an update caused by this step and not on one
    // already received.
    const size_t before = watcher.count<ev::RoomListUpdate>();
    // The result of the request is not looked at here; a request that changes nothing shows up as
    // a timeout in the wait below.
    s.act();
    ASSERT_TRUE(pumpUntil(all, [&] { return watcher.count<ev::RoomListUpdate>() > before; }));
    const auto rows = watcher.last<ev::RoomListUpdate>()->rooms;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, s.room);
    EXPECT_EQ(rows[0].removed, s.removed);
    if (!s.removed) {
      EXPECT_EQ(rows[0].playerCount, s.players);
    }
    // Checks the client's own merged list as well as the event: the name is present after an added
    // or changed row and absent after a removed one.
    EXPECT_EQ(watcher.client.roomList().count(s.room) == 1, !s.removed);
  }
  // Gives a surplus update time to arrive before counting. Nine steps plus the first full list
  // make ten updates.
  pumpFor(all, 0.05);
  EXPECT_EQ(watcher.count<ev::RoomListUpdate>(), steps.size() + 1) << "no update without a change";
}

// Covers plain writes, writes that depend on an expected old value, removal of a key, and the size
// cap, each seen from several members.
TEST_F(Service, PropertyWritesReachEveryMemberWithTheExpectedValueCheck) {
  TestClient a("Ana"), b("Bia"), c("Caio");
  for (TestClient* x : {&a, &b, &c}) ASSERT_TRUE(connect(*x, server.port()));
  const Clients all = {&a, &b, &c};
  ASSERT_TRUE(meet(all, "sala"));

  ASSERT_TRUE(b.client.setRoomProperties({{"StartTime", Value(12.5)}}));
  EXPECT_TRUE(b.client.roomProperties().empty()) << "a write is applied when the server sends it back";
  ASSERT_TRUE(pumpUntil(all, [&] {
    for (TestClient* x : all)
      if (!x->last<ev::RoomPropertiesChanged>()) return false;
    return true;
  }));
  for (TestClient* x : all) {
    SCOPED_TRACE(x->name);
    EXPECT_EQ(x->client.roomProperties().at("StartTime"), Value(12.5));
    // The sender is the writer's player number: Bia is second in the list given to `meet`, so 2.
    EXPECT_EQ(x->last<ev::RoomPropertiesChanged>()->sender, 2);
    EXPECT_EQ(x->last<ev::RoomPropertiesChanged>()->changed.size(), 1u);
  }

  // Two writers race for "StartTime" while it must still be absent: only the first wins.
  ASSERT_TRUE(a.client.setRoomProperties({{"Once", Value(1.0)}}, ValueMap{{"Once", Value{}}}));
  // The key is "Once", which nobody has set yet, and an empty Value as the expected one means that
  // it must be absent. Whichever write the server handles first creates the key; the other then
  // finds a value and fails.
  ASSERT_TRUE(c.client.setRoomProperties({{"Once", Value(2.0)}}, ValueMap{{"Once", Value{}}}));
  ASSERT_TRUE(pumpUntil(all, [&] {
    return a.client.roomProperties().count("Once") && c.client.roomProperties().count("Once") &&
           (a.last<ev::OperationFailed>() || c.last<ev::OperationFailed>());
  }));
  // The two writes travel on separate connections, so either may win. The test takes the loser
  // from whoever received the failure instead of assuming an order.
  const auto* failed = a.last<ev::OperationFailed>() ? a.last<ev::OperationFailed>() : c.last<ev::OperationFailed>();
  EXPECT_EQ(failed->code, net::ErrorCode::ValueMismatch);
  EXPECT_EQ(failed->op, net::Operation::SetProperties);
  EXPECT_EQ(b.client.roomProperties().at("Once"), a.client.roomProperties().at("Once"));
  // Unchanged value: the check passes.
  ASSERT_TRUE(b.client.setRoomProperties({{"Once", Value(3.0)}},
                                         ValueMap{{"Once", b.client.roomProperties().at("Once")}}));
  // The expected value was read from Bia's current copy, 1.0 or 2.0 depending on the race, so it
  // matches and the write to 3.0 goes through.
  ASSERT_TRUE(pumpUntil(all, [&] { return c.client.roomProperties().at("Once") == Value(3.0); }));

  // Player properties, a null removing a key, and the caps.
  ASSERT_TRUE(c.client.setPlayerProperties(c.client.localNumber(), {{"score", Value(int32_t{5})}}));
  // The player is looked up before its properties are read, because the lookup can come back
  // empty.
  ASSERT_TRUE(pumpUntil(all, [&] { return a.client.player(3) && a.client.player(3)->props.count("score"); }));
  EXPECT_EQ(a.last<ev::PlayerPropertiesChanged>()->player, 3);
  // Ana writes to Caio's properties, so a member can change another player's. The empty Value
  // removes the key, which leaves the set empty and not holding a null.
  ASSERT_TRUE(a.client.setPlayerProperties(3, {{"score", Value{}}}));
  ASSERT_TRUE(pumpUntil(all, [&] { return c.client.player(3)->props.empty(); }));

  // Ana may have lost the race above and still hold that failure. Left in place, it would end the
  // next wait at once with ValueMismatch.
  a.events.clear();
  // The client takes the 9000-character value and returns true; the refusal comes back as an
  // event.
  ASSERT_TRUE(a.client.setRoomProperties({{"big", Value(std::string(9000, 'x'))}}));
  ASSERT_TRUE(pumpUntil(all, [&] { return a.last<ev::OperationFailed>(); }));
  EXPECT_EQ(a.last<ev::OperationFailed>()->code, net::ErrorCode::TooLarge);
  EXPECT_FALSE(b.client.roomProperties().count("big"));
}

TEST_F(Service, HostLeavesAndTheLowestNumberTakesOverTheRoomObjects) {
  TestClient a("Ana"), b("Bia"), c("Caio");
  for (TestClient* x : {&a, &b, &c}) ASSERT_TRUE(connect(*x, server.port()));
  ASSERT_TRUE(meet({&a, &b, &c}, "sala"));
  // The last argument makes this an object of the room, while the next one belongs to Ana herself.
  // The two meet different fates when she leaves.
  const int32_t car = a.client.instantiate("Carro", {1, 0, 0}, {}, {net::OwnershipMode::Takeover}, true);
  const int32_t own = a.client.instantiate("Player", {}, {}, {net::OwnershipMode::Fixed});
  ASSERT_NE(car, 0);
  // Caio must know both objects before Ana goes, or the later checks on what stays and what is
  // destroyed would prove nothing.
  ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] { return c.count<ev::Instantiated>() == 2; }));
  EXPECT_TRUE(a.client.isMine(car));
  EXPECT_FALSE(b.client.isMine(car));

  a.client.disconnect();
  // Ana stays in the pump list after disconnecting, because her own Disconnected event is checked
  // at the end.
  ASSERT_TRUE(pumpUntil({&a, &b, &c}, [&] { return b.last<ev::HostSwitched>() && c.last<ev::HostSwitched>(); }));
  // Numbers 2 and 3 remain, so the lowest, Bia, becomes host.
  EXPECT_EQ(b.client.hostNumber(), 2);
  EXPECT_TRUE(b.client.isHost());
  EXPECT_TRUE(b.client.isMine(car)) << "room objects follow the host";
  EXPECT_FALSE(c.client.isMine(car));
  ASSERT_TRUE(pumpUntil({&b, &c}, [&] { return c.last<ev::Destroyed>(); }));
  EXPECT_EQ(c.last<ev::Destroyed>()->viewId, own) << "the leaver's own objects go with it";
  EXPECT_TRUE(c.client.view(car)) << "room objects stay";
  ASSERT_TRUE(a.last<ev::Disconnected>());
  EXPECT_EQ(a.last<ev::Disconnected>()->cause, net::DisconnectCause::ClientDisconnect);
  EXPECT_TRUE(server.logContains("host switched: room sala to #2"));
}

TEST_F(Service, InstantiationsAreReplayedToLaterJoinersAndOnlyTheHostMakesRoomObjects) {
  TestClient a("Ana"), b("Bia"), late("Late");
  for (TestClient* x : {&a, &b, &late}) ASSERT_TRUE(connect(*x, server.port()));
  ASSERT_TRUE(meet({&a, &b}, "sala"));
  // Given a position and extra data so that the replay to the late joiner can be compared field by
  // field.
  const int32_t character = b.client.instantiate("Player", {1, 2, 3}, {}, {net::OwnershipMode::Fixed}, false,
                                                 {Value("data")});
  const int32_t gone = a.client.instantiate("Moto", {}, {}, {net::OwnershipMode::Takeover}, true);
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a.count<ev::Instantiated>() == 1 && b.count<ev::Instantiated>() == 1; }));
  ASSERT_TRUE(a.client.destroy(gone));
  EXPECT_FALSE(b.client.instantiate("Carro", {}, {}, {net::OwnershipMode::Takeover}, true))
      << "a member that is not the host cannot make room objects";
  EXPECT_FALSE(b.client.destroy(gone + 999)) << "no such object";
  // Bia hearing of the destruction proves that the server has handled it, so the late join that
  // follows cannot overtake it.
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.last<ev::Destroyed>(); }));

  ASSERT_TRUE(late.client.joinRoom("sala"));
  ASSERT_TRUE(pumpUntil({&a, &b, &late}, [&] { return late.count<ev::Instantiated>() == 1; }));
  const auto& info = late.last<ev::Instantiated>()->info;
  EXPECT_EQ(info.firstViewId, character);
  EXPECT_EQ(info.templateName, "Player");
  EXPECT_EQ(info.position, (engine::Vec3{1, 2, 3}));
  EXPECT_EQ(info.creator, 2);
  EXPECT_EQ(info.data, (engine::ValueArray{Value("data")}));
  // The replay names Bia as owner and creator, although it reaches the late joiner after the fact.
  EXPECT_EQ(late.client.owner(character), 2);
  EXPECT_FALSE(late.client.view(gone)) << "destroyed objects are not replayed";
}

TEST_F(Service, RemoteCallsCarryTheTrueSenderAndRunOnTheSenderBeforeItsNextStep) {
  TestClient a("Ana"), b("Bia"), c("Caio");
  for (TestClient* x : {&a, &b, &c}) ASSERT_TRUE(connect(*x, server.port()));
  const Clients all = {&a, &b, &c};
  ASSERT_TRUE(meet(all, "sala"));
  const int32_t view = 7;  // a scene view, the same on every machine

  ASSERT_TRUE(b.client.rpc(view, "SendMessageToChatRPC", {Value("oi"), Value("Ana"), Value("<color=red>")},
                           net::RpcTarget::All));
  // The sender's next dispatch (the start of its next frame) runs it, before any network round trip.
  const auto local = b.client.dispatch();
  ASSERT_EQ(local.size(), 1u);
  const auto* mine = std::get_if<ev::RemoteCall>(&local[0]);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->sender, 2);
  EXPECT_EQ(mine->method, "SendMessageToChatRPC");

  ASSERT_TRUE(pumpUntil(all, [&] { return a.last<ev::RemoteCall>() && c.last<ev::RemoteCall>(); }));
  for (TestClient* x : {&a, &c}) {
    const auto* call = x->last<ev::RemoteCall>();
    EXPECT_EQ(call->sender, 2) << "stamped by the server with the true sender";
    EXPECT_EQ(call->viewId, view);
    EXPECT_EQ(call->args[2], Value("<color=red>"));
  }
  EXPECT_EQ(b.count<ev::RemoteCall>(), 0u) << "the sender does not get its own call back";

  // To the others only: the sender never runs it. One sender's calls arrive in the order sent.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(a.client.rpc(view, "Seq", {Value(int32_t{i})}, net::RpcTarget::Others));
  ASSERT_TRUE(a.client.setRoomProperties({{"after", Value(true)}}));
  // The property was sent after the 50 calls, so once Caio has it the calls must have arrived too
  // if order is kept. One wait covers both.
  ASSERT_TRUE(pumpUntil(all, [&] { return c.client.roomProperties().count("after") == 1; }));
  std::vector<int32_t> order;
  bool propertyAfterCalls = false;
  for (const auto& e : c.events) {
    if (auto* call = std::get_if<ev::RemoteCall>(&e); call && call->method == "Seq") order.push_back(call->args[0].asInt());
    // Set at the property event from the number of calls seen so far: true if all 50 came first,
    // false if even one, say number 49, came after it.
    if (std::holds_alternative<ev::RoomPropertiesChanged>(e)) propertyAfterCalls = order.size() == 50;
  }
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
  EXPECT_TRUE(propertyAfterCalls) << "property updates and calls of one sender keep their order";
  for (const auto& call : a.all<ev::RemoteCall>()) EXPECT_NE(call.method, "Seq");

  // A call through a view that does not exist is refused with a code.
  ASSERT_TRUE(a.client.rpc(123456, "Nope", {}, net::RpcTarget::Others));
  // The client accepts the call and returns true, so the unknown view is reported by a later event
  // whose `op` tells which kind of request failed.
  ASSERT_TRUE(pumpUntil(all, [&] { return a.last<ev::OperationFailed>(); }));
  EXPECT_EQ(a.last<ev::OperationFailed>()->code, net::ErrorCode::UnknownView);
  EXPECT_EQ(a.last<ev::OperationFailed>()->op, net::Operation::Rpc);
  for (const auto& call : c.all<ev::RemoteCall>()) EXPECT_NE(call.method, "Nope");
}

TEST_F(Service, SceneSyncAndHeldRoomMessagesWhileALevelLoads) {
  TestClient a("Ana"), b("Bia"), late("Late");
  for (TestClient* x : {&a, &b, &late}) {
    x->client.setAutomaticallySyncScene(true);
    ASSERT_TRUE(connect(*x, server.port()));
  }
  ASSERT_TRUE(meet({&a, &b}, "livre"));
  EXPECT_FALSE(b.client.loadLevel("Level02")) << "only the host loads the room's level";
  ASSERT_TRUE(a.client.loadLevel("Level02"));
  // The host gets its own LoadLevel from its next dispatch, with no pumping in between; the other
  // member has to wait for the server.
  const auto hostEvents = a.client.dispatch();
  ASSERT_EQ(hostEvents.size(), 1u);
  EXPECT_EQ(std::get<ev::LoadLevel>(hostEvents[0]).level, "Level02");
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.last<ev::LoadLevel>(); }));
  EXPECT_EQ(b.last<ev::LoadLevel>()->level, "Level02");

  // While b loads, the room's messages wait; the connection's own keep flowing.
  b.client.holdRoomMessages(true);
  // Emptied so that the list can be checked as a whole: nothing while held, then exactly three
  // events.
  b.events.clear();
  const int32_t view = 3;
  ASSERT_TRUE(a.client.rpc(view, "First", {}, net::RpcTarget::Others));
  // Placed between the two calls to show that calls and property changes wait in one common order.
  ASSERT_TRUE(a.client.setRoomProperties({{"k", Value(1)}}));
  ASSERT_TRUE(a.client.rpc(view, "Second", {}, net::RpcTarget::Others));
  // Nothing is expected to happen, so there is no condition to wait for; a fixed time lets the
  // three messages arrive and be held.
  pumpFor({&a, &b}, 0.1);
  EXPECT_TRUE(b.events.empty());
  // State is held back together with its event, so the game does not see a property before it is
  // told of the change.
  EXPECT_FALSE(b.client.roomProperties().count("k"));
  b.client.holdRoomMessages(false);
  // The messages have already arrived, so a single step hands over the whole backlog in its
  // original order.
  b.step();
  ASSERT_EQ(b.events.size(), 3u);
  EXPECT_EQ(std::get<ev::RemoteCall>(b.events[0]).method, "First");
  EXPECT_TRUE(std::holds_alternative<ev::RoomPropertiesChanged>(b.events[1]));
  EXPECT_EQ(std::get<ev::RemoteCall>(b.events[2]).method, "Second");

  // A later joiner is told the level when it joins.
  ASSERT_TRUE(late.client.joinRoom("livre"));
  ASSERT_TRUE(pumpUntil({&a, &b, &late}, [&] { return late.last<ev::LoadLevel>(); }));
  EXPECT_EQ(late.last<ev::LoadLevel>()->level, "Level02");
}

TEST_F(Service, NetworkTimeAgreesAcrossClients) {
  TestClient a("Ana"), b("Bia");
  ASSERT_TRUE(connect(a, server.port()));
  ASSERT_TRUE(connect(b, server.port()));
  // The clients need exchanges with the server before their clocks can be compared.
  pumpFor({&a, &b}, 0.3);  // a few round trips
  const double ta = a.client.time();
  const double tb = b.client.time();
  EXPECT_GT(ta, 0);
  // The two times are read one right after the other, so the 10 ms allowance covers mainly the
  // difference between the two estimates.
  EXPECT_NEAR(ta, tb, 0.01);
  pumpFor({&a, &b}, 0.05);
  EXPECT_GT(a.client.time(), ta);
  EXPECT_LT(a.client.roundTrip(), 0.05);
}

TEST_F(Service, ANicknameChangeReachesTheRoomAndOversizedOnesAreRefused) {
  TestClient a("Ana"), b("Bia");
  ASSERT_TRUE(connect(a, server.port()));
  ASSERT_TRUE(connect(b, server.port()));
  ASSERT_TRUE(meet({&a, &b}, "sala"));
  a.client.setNickname("Ana Maria");
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.client.player(1)->nickname == "Ana Maria"; }));
  // Refused for its length by an event, as with room names; the check below shows that the room
  // keeps the last accepted name.
  a.client.setNickname(std::string(100, 'n'));
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a.last<ev::OperationFailed>(); }));
  EXPECT_EQ(a.last<ev::OperationFailed>()->code, net::ErrorCode::InvalidName);
  EXPECT_EQ(b.client.player(1)->nickname, "Ana Maria");
}

TEST_F(Service, ObservedStateFlowsFromTheOwnerOnly) {
  TestClient a("Ana"), b("Bia");
  ASSERT_TRUE(connect(a, server.port()));
  ASSERT_TRUE(connect(b, server.port()));
  ASSERT_TRUE(meet({&a, &b}, "sala"));
  const int32_t view = a.client.instantiate("Player", {}, {}, {net::OwnershipMode::Fixed});
  // Bia must know the object first, so that her refused send below is down to ownership and not to
  // an unknown view.
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.client.view(view).has_value(); }));
  EXPECT_FALSE(b.client.sendObservedState(view, {1})) << "not the owner";
  ASSERT_TRUE(a.client.sendObservedState(view, {4, 5, 6}));
  ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.last<ev::ObservedState>(); }));
  // Bia's own attempt returned false and carried other bytes, so this state can only be Ana's.
  EXPECT_EQ(b.last<ev::ObservedState>()->state, (net::Bytes{4, 5, 6}));
  EXPECT_EQ(b.last<ev::ObservedState>()->sender, 1);
}

TEST_F(Service, ServerShutdownReachesClientsAsACause) {
  TestClient a("Ana");
  ASSERT_TRUE(connect(a, server.port()));
  ASSERT_TRUE(a.client.createRoom("sala"));
  ASSERT_TRUE(pumpUntil({&a}, [&] { return a.client.inRoom(); }));
  server.stop();
  // The client learns of the stop while being pumped, and it must see a cause different from the
  // one a client gets for disconnecting itself.
  ASSERT_TRUE(pumpUntil({&a}, [&] { return a.last<ev::Disconnected>(); }));
  EXPECT_EQ(a.last<ev::Disconnected>()->cause, net::DisconnectCause::ServerShutdown);
  // Losing the server ends the room and the connection together, without the client asking to
  // leave.
  EXPECT_FALSE(a.client.inRoom());
  EXPECT_FALSE(a.client.isConnected());
  EXPECT_TRUE(server.logContains("stopping on SIGTERM"));
}

}  // namespace
