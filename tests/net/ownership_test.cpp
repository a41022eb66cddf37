// View ownership as each mode allows it, enforced by the server.
#include <gtest/gtest.h>

#include "net_test_support.h"

namespace {

using namespace nettest;
namespace ev = net::event;

// Three members in one room. They join in the order of all, so a is player 1 and the host, b is 2
// and c is 3, the numbers the tests compare with. The server is declared before the clients and so
// is destroyed after them.
class Ownership : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server.port(), 0);
    for (TestClient* x : all) ASSERT_TRUE(connect(*x, server.port()));
    ASSERT_TRUE(meet(all, "sala"));
  }
  // Player a creates the view, and the wait lets b and c learn of it before a test uses its id on
  // them. EXPECT is used because ASSERT cannot return from a function with a result.
  int32_t make(net::OwnershipMode mode, bool room = false) {
    const int32_t id = a.client.instantiate("Carro", {}, {}, {mode}, room);
    EXPECT_TRUE(pumpUntil(all, [&] { return b.client.view(id) && c.client.view(id); }));
    return id;
  }
  // Polls until the three clients agree, since each learns of a transfer in its own step.
  bool ownerEverywhere(int32_t view, int32_t owner) {
    return pumpUntil(all, [&] {
      for (TestClient* x : all)
        if (x->client.owner(view) != owner) return false;
      return true;
    });
  }
  ServerProcess server;
  TestClient a{"Ana"}, b{"Bia"}, c{"Caio"};
  Clients all{&a, &b, &c};
};

TEST_F(Ownership, TakeoverMovesAtOnce) {
  const int32_t car = make(net::OwnershipMode::Takeover, true);
  EXPECT_TRUE(a.client.isMine(car)) << "a room object is the host's";
  ASSERT_TRUE(b.client.requestOwnership(car));
  ASSERT_TRUE(ownerEverywhere(car, 2));
  EXPECT_TRUE(b.client.isMine(car));
  EXPECT_FALSE(a.client.isMine(car));
  // c took no part in the transfer, so its event shows that bystanders are told too, with the room
  // as previous owner.
  const auto* moved = c.last<ev::OwnershipTransferred>();
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->owner, 2);
  EXPECT_EQ(moved->previous, net::kRoomOwner);
  EXPECT_FALSE(a.last<ev::OwnershipRequest>()) << "takeover asks nobody";

  // The last driver keeps it until someone else takes it; a stale owner's state is not forwarded.
  ASSERT_TRUE(c.client.requestOwnership(car));
  // c must see itself as owner before it sends state.
  ASSERT_TRUE(ownerEverywhere(car, 3));
  ASSERT_TRUE(c.client.sendObservedState(car, {1}));
  ASSERT_TRUE(pumpUntil(all, [&] { return b.last<ev::ObservedState>(); }));
  EXPECT_EQ(b.last<ev::ObservedState>()->sender, 3);
}

TEST_F(Ownership, RequestAsksTheOwnerWhoAnswersWithATransfer) {
  const int32_t view = make(net::OwnershipMode::Request);
  ASSERT_TRUE(c.client.requestOwnership(view));
  ASSERT_TRUE(pumpUntil(all, [&] { return a.last<ev::OwnershipRequest>(); }));
  EXPECT_EQ(a.last<ev::OwnershipRequest>()->requester, 3);
  EXPECT_EQ(a.last<ev::OwnershipRequest>()->viewId, view);
  EXPECT_FALSE(b.last<ev::OwnershipRequest>()) << "only the owner is asked";
  EXPECT_EQ(c.client.owner(view), 1) << "nothing moves until the owner answers";

  // This refusal comes from the return value of the call, with no wait for a server reply.
  EXPECT_FALSE(b.client.transferOwnership(view, 2)) << "a member that does not own it cannot give it away";
  ASSERT_TRUE(a.client.transferOwnership(view, 3));
  ASSERT_TRUE(ownerEverywhere(view, 3));
  EXPECT_TRUE(c.client.isMine(view));
}

TEST_F(Ownership, FixedNeverMovesAndTheServerEnforcesIt) {
  const int32_t view = make(net::OwnershipMode::Fixed);
  // The call itself succeeds; the refusal comes back later as an OperationFailed event, so the
  // test has to pump for it.
  ASSERT_TRUE(b.client.requestOwnership(view));
  ASSERT_TRUE(pumpUntil(all, [&] { return b.last<ev::OperationFailed>(); }));
  EXPECT_EQ(b.last<ev::OperationFailed>()->code, net::ErrorCode::NotAllowed);
  EXPECT_FALSE(a.last<ev::OwnershipRequest>());
  // Even the owner is turned down: a owns the view, but Fixed rules out giving it away as well.
  ASSERT_TRUE(a.client.transferOwnership(view, 2));
  ASSERT_TRUE(pumpUntil(all, [&] { return a.last<ev::OperationFailed>(); }));
  EXPECT_EQ(a.last<ev::OperationFailed>()->code, net::ErrorCode::NotAllowed);
  // Leaves time for a wrongly sent change to arrive before the owners are compared.
  pumpFor(all, 0.05);
  for (TestClient* x : all) EXPECT_EQ(x->client.owner(view), 1);
}

TEST_F(Ownership, SceneViewsAreFixedUnlessTheHostDeclaresThem) {
  for (TestClient* x : all) {
    x->client.registerSceneView(10, net::OwnershipMode::Takeover);
    x->client.registerSceneView(11, net::OwnershipMode::Fixed);
  }
  // No condition is awaited for the declarations, so a short pump lets them reach the server
  // before c makes its requests.
  pumpFor(all, 0.05);
  ASSERT_TRUE(c.client.requestOwnership(10));
  ASSERT_TRUE(ownerEverywhere(10, 3));
  ASSERT_TRUE(c.client.requestOwnership(11));
  ASSERT_TRUE(pumpUntil(all, [&] { return c.last<ev::OperationFailed>(); }));
  EXPECT_EQ(c.last<ev::OperationFailed>()->code, net::ErrorCode::NotAllowed);
  EXPECT_TRUE(a.client.isMine(11)) << "an unowned scene view is the host's";

  // When its owner leaves, a view returns to the room (and so to the host).
  c.client.leaveRoom();
  // Only a and b are checked, because c has left the room.
  ASSERT_TRUE(pumpUntil(all, [&] { return a.client.owner(10) == net::kRoomOwner && b.client.owner(10) == net::kRoomOwner; }));
  EXPECT_TRUE(a.client.isMine(10));
}

TEST_F(Ownership, DestroyIsForTheOwnerOrTheHost) {
  const int32_t bs = b.client.instantiate("Player", {}, {}, {net::OwnershipMode::Fixed});
  const int32_t cs = c.client.instantiate("Player", {}, {}, {net::OwnershipMode::Fixed});
  // Each destroy below needs its caller to know the view, and b must know cs for its refusal to be
  // about ownership.
  ASSERT_TRUE(pumpUntil(all, [&] { return a.client.view(bs) && a.client.view(cs) && b.client.view(cs); }));
  EXPECT_FALSE(b.client.destroy(cs)) << "neither owner nor host";
  ASSERT_TRUE(a.client.destroy(bs)) << "the host may";
  ASSERT_TRUE(pumpUntil(all, [&] { return !b.client.view(bs) && !c.client.view(bs); }));
  ASSERT_TRUE(c.client.destroy(cs));
  ASSERT_TRUE(pumpUntil(all, [&] { return !a.client.view(cs) && !b.client.view(cs); }));
}

}  // namespace
