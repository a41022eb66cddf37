// Whatever a peer sends, the server refuses it or drops that peer with a
// cause, and goes on serving everyone else.
#include <gtest/gtest.h>

#include <random>

#include "net_test_support.h"

namespace {

using namespace nettest;
namespace ev = net::event;

// Keeps two well-behaved clients in one room while each test misbehaves through another
// connection. The first, a, is the host and player 1.
class HostileInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(server.port(), 0);
    ASSERT_TRUE(connect(a, server.port()));
    ASSERT_TRUE(connect(b, server.port()));
    ASSERT_TRUE(meet({&a, &b}, "sala"));
  }
  // a and b still talk through the server.
  void expectServing() {
    const size_t before = b.count<ev::RemoteCall>();
    ASSERT_TRUE(a.client.rpc(1, "Still", {}, net::RpcTarget::Others));
    EXPECT_TRUE(pumpUntil({&a, &b}, [&] { return b.count<ev::RemoteCall>() > before; }));
    EXPECT_TRUE(a.client.isConnected());
    EXPECT_TRUE(b.client.isConnected());
  }
  // A correct greeting. Tests change one field of it, or send it at the wrong moment, so that
  // nothing else can be the reason for a refusal.
  net::Hello hello() { return net::Hello{net::kMagic, net::kProtocolVersion, kApp, kVersion}; }
  ServerProcess server;
  TestClient a{"Ana"}, b{"Bia"};
};

TEST_F(HostileInput, AnotherProtocolVersionIsRefusedWithAClearCause) {
  RawPeer old(server.port());
  ASSERT_TRUE(old.connected());
  net::Hello h = hello();
  h.version = net::kProtocolVersion + 1;
  old.sendMessage(h);
  ASSERT_TRUE(old.waitForDisconnect());
  ASSERT_TRUE(old.refusal());
  EXPECT_EQ(old.refusal()->code, static_cast<uint16_t>(net::ErrorCode::ProtocolMismatch));
  // The text holds the number that was sent, kProtocolVersion + 1 = 2, so it has to change
  // whenever the protocol version is raised.
  EXPECT_NE(old.refusal()->message.find("protocol version 2 is not supported"), std::string::npos)
      << old.refusal()->message;
  expectServing();
}

TEST_F(HostileInput, ClientsSeeTheRefusalAsTheirDisconnectCause) {
  TestClient other("Outro");
  // The local call succeeds although the 200-character application id is not acceptable: the
  // server judges it, and the refusal comes back later as the disconnect cause.
  ASSERT_TRUE(other.client.connect("127.0.0.1", server.port(), std::string(200, 'a'), kVersion));
  ASSERT_TRUE(pumpUntil({&other}, [&] { return other.last<ev::Disconnected>(); }));
  const auto* d = other.last<ev::Disconnected>();
  EXPECT_EQ(d->cause, net::DisconnectCause::ServerRefused);
  EXPECT_EQ(d->code, net::ErrorCode::InvalidName);
  EXPECT_FALSE(d->message.empty());
  EXPECT_FALSE(other.last<ev::ConnectedToMaster>());
}

// Each case opens its own connection, breaks one rule, and must be told the reason before it is
// cut off, while a and b carry on.
TEST_F(HostileInput, BadBytesDropThatPeerOnly) {
  net::Bytes truncated = net::encode(net::Message(net::Rpc{1, "X", 0, {engine::Value("abc")}}));
  // Cutting two bytes leaves the message shorter than its own lengths announce.
  truncated.erase(truncated.end() - 2, truncated.end());
  net::Bytes lying = net::encode(net::Message(net::SetNickname{"x"}));
  lying[0] = 0xff;
  // Built by hand: a call with one argument in which 40 containers each hold one value. All the
  // rest is well formed, so the depth alone must cause the refusal.
  net::Bytes deep;
  {
    net::Writer w;
    w.u32(0);
    w.u8(static_cast<uint8_t>(net::MsgType::Rpc));
    w.i32(1);
    w.text("M");
    w.u8(0);
    w.u32(1);
    for (int i = 0; i < 40; ++i) { w.u8(11); w.u32(1); }
    w.u8(0);
    // The prefix was written as 0 to hold its place, and is filled in once the size is known. It
    // does not count its own four bytes, so 100 bytes in total are announced as 96.
    w.patchU32(0, static_cast<uint32_t>(w.size() - 4));
    deep = w.take();
  }
  const net::Bytes serverType = net::encode(net::Message(net::RpcCall{1, 2, "Forged", {}}));
  struct Case {
    const char* name;
    bool handshakeFirst;
    net::Bytes bytes;
    net::ErrorCode code;
  };
  const std::vector<Case> cases = {
      {"truncated message", true, truncated, net::ErrorCode::Malformed},
      {"length prefix that lies", true, lying, net::ErrorCode::Malformed},
      {"values nested too deep", true, deep, net::ErrorCode::Malformed},
      // A forged sender cannot be written: the sender field exists only in what the server sends.
      {"a server message with a forged sender", true, serverType, net::ErrorCode::Malformed},
      {"anything before the handshake", false, net::encode(net::Message(net::JoinLobby{})), net::ErrorCode::NotReady},
      {"a second handshake", true, net::encode(net::Message(hello())), net::ErrorCode::NotReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawPeer peer(server.port());
    ASSERT_TRUE(peer.connected());
    // These peers first become full members of the room, so the refusal can only be due to the
    // bytes. The case without a handshake has to send its message first of all.
    if (c.handshakeFirst) {
      peer.sendMessage(hello());
      ASSERT_TRUE(peer.waitFor<net::Welcome>());
      peer.sendMessage(net::JoinRoom{"sala"});
      ASSERT_TRUE(peer.waitFor<net::JoinedRoom>());
    }
    peer.send(c.bytes);
    ASSERT_TRUE(peer.waitForDisconnect());
    ASSERT_TRUE(peer.refusal());
    EXPECT_EQ(peer.refusal()->code, static_cast<uint16_t>(c.code)) << peer.refusal()->message;
    EXPECT_FALSE(peer.refusal()->message.empty());
    expectServing();
    // Looks through all the calls b has received so far, not just the latest, so a forged one from
    // an earlier case would show up too.
    for (const auto& call : b.all<ev::RemoteCall>()) EXPECT_NE(call.method, "Forged");
  }
  EXPECT_TRUE(server.logContains("client dropped"));
}

TEST_F(HostileInput, AnOversizedMessageIsNeverAssembledAndTheServerServesOn) {
  RawPeer peer(server.port());
  ASSERT_TRUE(peer.connected());
  peer.sendMessage(hello());
  ASSERT_TRUE(peer.waitFor<net::Welcome>());
  // Far past the message cap: ENet refuses to reassemble it, nothing reaches the rules.
  net::Bytes huge = net::encode(net::Message(net::SetNickname{std::string(200000, 'x')}));
  peer.send(huge);
  // Once this call has gone through, the server has handled traffic sent after the huge message,
  // so the waits below are not just outrunning it.
  expectServing();
  EXPECT_FALSE(peer.waitFor<net::OpFailed>(0.2)) << "it never arrived as a message";
  // Had it been assembled, the rules would have refused it as malformed and dropped the sender.
  EXPECT_FALSE(peer.waitForDisconnect(0.3)) << "the sender is still connected";
  EXPECT_EQ(peer.refusal(), nullptr);
}

TEST_F(HostileInput, GarbageDatagramsLeaveTheServerServing) {
  // The fixed seed makes the 300 datagrams the same on every run, so a failure can be repeated.
  // Their sizes run from 1 to 1400 bytes.
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) {
    net::Bytes junk(static_cast<size_t>(rng() % 1400 + 1));
    for (auto& x : junk) x = static_cast<uint8_t>(rng());
    sendGarbageDatagram(server.port(), junk);
  }
  expectServing();
}

TEST_F(HostileInput, AFloodIsRateLimitedWithoutDroppingTheSender) {
  // A second server with a low limit; the fixture's own server keeps its usual settings.
  ServerProcess strict({"--message-rate", "20", "--message-burst", "20"});
  TestClient x("Flood"), y("Quiet");
  ASSERT_TRUE(connect(x, strict.port()));
  ASSERT_TRUE(connect(y, strict.port()));
  ASSERT_TRUE(meet({&x, &y}, "sala"));
  // All 200 calls are queued before anything is pumped, so they arrive as one burst, far over the
  // 20 allowed.
  for (int i = 0; i < 200; ++i) x.client.rpc(1, "Flood", {}, net::RpcTarget::Others);
  ASSERT_TRUE(pumpUntil({&x, &y}, [&] { return x.last<ev::OperationFailed>(); }));
  EXPECT_EQ(x.last<ev::OperationFailed>()->code, net::ErrorCode::RateLimited);
  pumpFor({&x, &y}, 0.1);
  // The bounds are wide because the allowance refills while the burst is handled. What matters is
  // that some calls pass and most do not.
  EXPECT_LT(y.count<ev::RemoteCall>(), 100u);
  EXPECT_GT(y.count<ev::RemoteCall>(), 0u);
  EXPECT_TRUE(x.client.isConnected());
}

TEST_F(HostileInput, OversizedArgumentsAndForbiddenOperationsGetCodes) {
  struct Case {
    const char* name;
    std::function<void(net::Client&)> act;
    net::Operation op;
    net::ErrorCode code;
  };
  const std::vector<Case> cases = {
      {"arguments over the cap",
       [](net::Client& c) { c.rpc(1, "Big", {engine::Value(std::string(5000, 'x'))}, net::RpcTarget::Others); },
       net::Operation::Rpc, net::ErrorCode::TooLarge},
      {"a method name over the cap", [](net::Client& c) { c.rpc(1, std::string(100, 'm'), {}, net::RpcTarget::Others); },
       net::Operation::Rpc, net::ErrorCode::InvalidName},
      {"properties of a player who is not here",
       [](net::Client& c) { c.setPlayerProperties(99, {{"score", engine::Value(1)}}); }, net::Operation::SetProperties,
       net::ErrorCode::UnknownPlayer},
      {"another player's properties, by one who is not the host",
       [](net::Client& c) { c.setPlayerProperties(1, {{"score", engine::Value(1000)}}); }, net::Operation::SetProperties,
       net::ErrorCode::NotAllowed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without clearing, the failure from the previous case would satisfy the wait at once.
    b.events.clear();
    c.act(b.client);
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.last<ev::OperationFailed>(); }));
    EXPECT_EQ(b.last<ev::OperationFailed>()->op, c.op);
    EXPECT_EQ(b.last<ev::OperationFailed>()->code, c.code);
  }
  // Only the host loads levels and makes room objects; the client refuses locally, the server too.
  RawPeer raw(server.port());
  raw.sendMessage(hello());
  ASSERT_TRUE(raw.waitFor<net::Welcome>());
  raw.sendMessage(net::JoinRoom{"sala"});
  const net::JoinedRoom* joined = raw.waitFor<net::JoinedRoom>();
  ASSERT_TRUE(joined);
  raw.sendMessage(net::LoadLevel{"Level02"});
  // The id lies in the sender's own block: for player 3 it is 3 * kViewIdsPerPlayer + 1. With a
  // valid id, not being the host is the only ground for refusal.
  net::Instantiate roomObject{joined->localNumber * net::kViewIdsPerPlayer + 1, {1}, "Carro", {}, {}, true, {}};
  raw.sendMessage(roomObject);
  // This is the reverse case: an ordinary object, which needs no host rights, but with an id from
  // player 1's block.
  net::Instantiate foreignIds{1 * net::kViewIdsPerPlayer + 50, {1}, "Carro", {}, {}, false, {}};
  raw.sendMessage(foreignIds);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  std::vector<uint16_t> codes;
  while (codes.size() < 3 && std::chrono::steady_clock::now() < until) {
    raw.serviceFor(0.01);
    // The received list keeps everything, so the codes are gathered afresh in each pass and none
    // is counted twice.
    codes.clear();
    for (const auto& m : raw.received)
      if (auto* f = std::get_if<net::OpFailed>(&m)) codes.push_back(f->code);
  }
  ASSERT_EQ(codes.size(), 3u);
  // The checks go by position, as the refusals come back in the order the three messages were
  // sent.
  EXPECT_EQ(codes[0], static_cast<uint16_t>(net::ErrorCode::NotHost));
  EXPECT_EQ(codes[1], static_cast<uint16_t>(net::ErrorCode::NotHost));
  EXPECT_EQ(codes[2], static_cast<uint16_t>(net::ErrorCode::ViewIdInvalid));
  // Gives anything passed on by mistake time to reach a, since the checks for absence would
  // otherwise pass too early.
  pumpFor({&a, &b}, 0.05);
  EXPECT_FALSE(a.last<ev::LoadLevel>());
  EXPECT_EQ(a.count<ev::Instantiated>(), 0u);
}

}  // namespace
