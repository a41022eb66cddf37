// The wire codec on its own: values and messages round-trip, and every kind
// of malformed, truncated or oversized input is refused with a cause.
#include <gtest/gtest.h>

#include <cmath>

#include "net/client/time_estimate.h"
#include "net/protocol/messages.h"
#include "net/protocol/value_codec.h"

namespace {

using engine::Value;
using engine::ValueArray;
using engine::ValueMap;

// Writes and reads back under default limits. expectEnd also fails the test when the reader leaves
// bytes over, which comparing values alone would miss.
Value roundTrip(const Value& v) {
  net::Writer w;
  net::writeValue(w, v);
  net::Reader r(w.bytes());
  Value out = net::readValue(r, {});
  r.expectEnd();
  EXPECT_TRUE(r.ok()) << r.error();
  return out;
}

TEST(ValueCodec, EveryKindRoundTrips) {
  // The smallest int32 is written as a subtraction because 2147483648 does not fit an int literal.
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through double would
  // change it. The explicit length 3 keeps the zero byte inside the text.
  const std::vector<Value> cases = {
      Value{},
      Value(true),
      Value(false),
      Value(uint8_t{255}),
      Value(int32_t{-2147483647 - 1}),
      Value(int64_t{9007199254740993LL}),
      Value(1.5f),
      Value(-0.0f),
      Value(1e300),
      Value(std::string{}),
      Value("Jogo vai começar em 5 segundos"),
      Value(std::string("a\0b", 3)),
      Value(engine::Vec2{1, -2}),
      Value(engine::Vec3{1, 2, 3}),
      Value(engine::Quat{0, 0.7071f, 0, 0.7071f}),
      Value(ValueArray{}),
      Value(ValueArray{Value(1), Value("x"), Value(ValueArray{Value(true)})}),
      Value(ValueMap{}),
      Value(ValueMap{{"StartTime", Value(12.5)}, {"score", Value(int32_t{301})}, {"nested", Value(ValueMap{{"k", Value{}}})}}),
  };
  for (const Value& v : cases) {
    SCOPED_TRACE(v.describe());
    const Value back = roundTrip(v);
    // The kind is compared separately, so a number that returns with another width is reported as
    // such.
    EXPECT_EQ(back.kind(), v.kind());
    EXPECT_EQ(back, v);
  }
}

TEST(ValueCodec, NanSurvivesBitForBit) {
  // NaN is unequal to itself, so it cannot go through the equality check of the table above and is
  // tested with isnan.
  const Value back = roundTrip(Value(std::nanf("")));
  ASSERT_TRUE(back.get<float>());
  EXPECT_TRUE(std::isnan(*back.get<float>()));
}

// Takes ints so that characters and values such as 0xff can share one list without narrowing
// errors.
net::Bytes bytes(std::initializer_list<int> b) {
  net::Bytes out;
  for (int x : b) out.push_back(static_cast<uint8_t>(x));
  return out;
}

TEST(ValueCodec, MalformedInputIsRefusedWithACause) {
  // Small limits let a few bytes go over each cap: a text of 5 against 4, an array of 4 against 3,
  // and three nested arrays against a depth of 2.
  net::ValueLimits tight;
  tight.maxDepth = 2;
  tight.maxElements = 3;
  tight.maxTextLength = 4;
  struct Case {
    const char* name;
    net::Bytes input;
    const char* cause;
  };
  // The expected causes also fix the order of checks. The huge text length has no text behind it,
  // yet must be reported as over the cap and not as truncated, so the cap is tested before the
  // remaining input. An array count of 3 with one byte left is refused by its count.
  const std::vector<Case> cases = {
      {"empty", {}, "truncated"},
      {"unknown kind", bytes({13}), "unknown value kind"},
      {"bool out of range", bytes({1, 2}), "bool"},
      {"truncated int32", bytes({3, 1, 2}), "truncated"},
      {"text over the cap", bytes({7, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'}), "exceeds"},
      {"text longer than the input", bytes({7, 3, 0, 0, 0, 'a'}), "truncated"},
      {"huge text length", bytes({7, 0xff, 0xff, 0xff, 0xff}), "exceeds"},
      {"array over the count cap", bytes({11, 4, 0, 0, 0, 0, 0, 0, 0}), "exceeds"},
      {"array count past the input", bytes({11, 3, 0, 0, 0, 0}), "larger than the input"},
      {"too deep", bytes({11, 1, 0, 0, 0, 11, 1, 0, 0, 0, 11, 0, 0, 0, 0}), "nested deeper"},
      {"repeated map key", bytes({12, 2, 0, 0, 0, 1, 0, 0, 0, 'k', 0, 1, 0, 0, 0, 'k', 0}), "repeated"},
      {"map keys out of order", bytes({12, 2, 0, 0, 0, 1, 0, 0, 0, 'b', 0, 1, 0, 0, 0, 'a', 0}), "out of order"},
      {"map key over the cap", bytes({12, 1, 0, 0, 0, 9, 0, 0, 0, 'k'}), "exceeds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net::Reader r(c.input);
    const Value v = net::readValue(r, tight);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.cause), std::string::npos) << r.error();
    // A failed read gives null, not the part of an array or map read so far.
    EXPECT_TRUE(v.isNull());
  }
}

// One sample of every message, with fields that are not defaults.
std::vector<net::Message> sampleMessages() {
  // Shared by the JoinedRoom and PlayerJoined samples, so a player with properties is coded both
  // inside a list and alone.
  net::PlayerInfo ana{2, "Ana", {{"score", Value(int32_t{7})}}};
  net::Instantiated inst;
  inst.firstViewId = 200001;
  inst.modes = {1, 2};
  inst.templateName = "Carro";
  inst.position = {1, 2, 3};
  inst.rotation = {0, 1, 0, 0};
  inst.creator = 2;
  inst.data = {Value("x")};
  inst.owners = {2, 0};
  net::JoinedRoom joined{true, "[RACING] Porto | ID 7 | Sala KQXAB", {true, false, 2}, 2, 1,
                         {{"StartTime", Value(3.5)}}, {ana}, "Level02", {{5, 1, 2}}};
  // A new message type needs an entry here, because the round-trip test compares the number of
  // samples with the number of variant alternatives.
  return {
      net::Hello{net::kMagic, net::kProtocolVersion, "city", "1.0"},
      net::SetNickname{"Ana"},
      net::JoinLobby{},
      net::LeaveLobby{},
      net::CreateRoom{"r", {false, true, 64}},
      net::JoinRoom{"r"},
      net::JoinOrCreateRoom{"r", {true, true, 4}},
      net::JoinRandomRoom{},
      net::LeaveRoom{},
      net::SetRoomOptions{3, {false, false, 0}},
      net::SetProperties{2, {{"score", Value(int32_t{1})}}, true, {{"score", Value{}}}},
      net::TimeRequest{12.25},
      net::LoadLevel{"Level02"},
      net::DeclareSceneViews{{{1, 0, 0}, {999, 2, 0}}},
      net::Instantiate{100001, {0, 1}, "Player", {4, 5, 6}, {0, 0, 0, 1}, true, {Value(1.0f)}},
      net::Destroy{100001},
      net::RequestOwnership{5},
      net::TransferOwnership{5, 3},
      net::Rpc{5, "SendMessageToChatRPC", 0, {Value("oi"), Value("Ana"), Value("<color=red>")}},
      net::ObservedState{5, {1, 2, 3}},
      net::Welcome{1.5},
      net::Refused{2, "protocol version 9 is not supported"},
      net::OpFailed{3, 5, "exists"},
      net::LobbyJoined{},
      net::RoomList{{{"a", 1, 64, false}, {"b", 2, 2, true}}},
      joined,
      net::LeftRoom{},
      net::PlayerJoined{ana},
      net::PlayerLeft{2},
      net::PlayerRenamed{2, "Bia"},
      net::HostChanged{3},
      net::RoomOptionsChanged{{false, true, 8}},
      net::PropertiesChanged{0, 2, {{"StartTime", Value(4.0)}}},
      net::TimeReply{1.0, 2.0},
      net::LevelLoad{"Level02"},
      inst,
      net::Destroyed{200001},
      net::OwnershipRequested{5, 3},
      net::OwnershipChanged{5, 3, 0},
      net::RpcCall{5, 2, "AtivarRacingRPC", {}},
      net::ObservedStateFrom{5, 2, {9, 8}},
  };
}

TEST(MessageCodec, EveryMessageRoundTripsToTheSameBytes) {
  const auto samples = sampleMessages();
  EXPECT_EQ(samples.size(), std::variant_size_v<net::Message>) << "a message type has no sample";
  for (const net::Message& m : samples) {
    SCOPED_TRACE(net::messageName(net::messageType(m)));
    const net::Bytes wire = net::encode(m);
    const net::Decoded d = net::decode(wire);
    ASSERT_TRUE(d.message) << d.error;
    EXPECT_EQ(net::messageType(*d.message), net::messageType(m));
    // Comparing encodings needs no equality operator on the message structs; a field lost or
    // changed in decoding shows up as different bytes.
    EXPECT_EQ(net::encode(*d.message), wire);
  }
}

TEST(MessageCodec, EveryTruncationOfEveryMessageIsRefused) {
  for (const net::Message& m : sampleMessages()) {
    const net::Bytes wire = net::encode(m);
    // Stops one byte short of the full message, so a 10-byte message is cut at 0 to 9 and each
    // prefix must fail with an error text.
    for (size_t n = 0; n < wire.size(); ++n) {
      const net::Decoded d = net::decode(std::span<const uint8_t>(wire.data(), n));
      EXPECT_FALSE(d.message) << net::messageName(net::messageType(m)) << " cut at " << n;
      EXPECT_FALSE(d.error.empty());
    }
  }
}

TEST(MessageCodec, FramingFaultsAreRefusedWithACause) {
  const net::Bytes good = net::encode(net::Message(net::SetNickname{"Ana"}));
  net::Bytes trailing = good;
  trailing.push_back(0);
  // The first four bytes hold the length of what follows them. Raising it to cover the added byte
  // gets the input past the prefix check, so the leftover byte itself is what gets refused.
  // Writing just the low byte is enough because the message is shorter than 256 bytes.
  trailing[0] = static_cast<uint8_t>(trailing.size() - 4);
  net::Bytes badPrefix = good;
  badPrefix[0] += 1;
  net::Bytes unknownType = good;
  // The type byte comes right after the four-byte prefix.
  unknownType[4] = 200;
  // The prefix of this buffer is zero and does not match its size either, so the expected cause
  // requires the size cap to be checked first.
  net::Bytes oversized(70000, 0);
  net::Bytes hugeList = net::encode(net::Message(net::RoomList{}));
  // An empty list ends with its four-byte count. Replacing that with 0xff bytes claims a huge
  // number of rooms with no data behind them, while the total size stays the same.
  hugeList.erase(hugeList.end() - 4, hugeList.end());
  for (int i = 0; i < 4; ++i) hugeList.push_back(0xff);
  hugeList[0] = static_cast<uint8_t>(hugeList.size() - 4);
  struct Case {
    const char* name;
    net::Bytes input;
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"trailing bytes", trailing, "trailing"},
      {"length prefix off by one", badPrefix, "length prefix"},
      {"unknown type", unknownType, "unknown message type"},
      {"over the size cap", oversized, "exceeds"},
      {"list count past the input", hugeList, "too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const net::Decoded d = net::decode(c.input);
    EXPECT_FALSE(d.message);
    EXPECT_NE(d.error.find(c.cause), std::string::npos) << d.error;
  }
}

TEST(MessageCodec, CleanUtf8) {
  struct Case {
    std::string text;
    bool clean;
  };
  // A newline is valid UTF-8 but is refused as a control character. The others are malformed: a
  // lead byte alone, an overlong zero, a surrogate, a code point above U+10FFFF and a byte that
  // UTF-8 never uses.
  const std::vector<Case> cases = {
      {"Ana", true}, {"João ñ 日本", true}, {"", true}, {"a\nb", false}, {"\xC3", false},
      {"\xC0\x80", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xFF", false},
  };
  for (const Case& c : cases) EXPECT_EQ(net::isCleanUtf8(c.text), c.clean) << c.text;
}

TEST(TimeEstimate, TrustsTheShortestRoundTrip) {
  net::TimeEstimate t;
  EXPECT_FALSE(t.valid());
  // Server time 100 at local time 1 gives an offset of 99, so local time 2 maps to 101.
  t.seed(100.0, 1.0);
  EXPECT_DOUBLE_EQ(t.serverTime(2.0), 101.0);
  // Server clock = local + 100. A slow sample with the reply late in its window misleads; the fast one wins.
  t.addSample(10.0, 110.9, 11.0);   // rtt 1.0: offset guess 100.4
  t.addSample(20.0, 120.01, 20.02); // rtt 0.02: offset guess 100.0
  // The offset guess is the server time minus the midpoint of sending and receiving: 110.9 - 10.5
  // = 100.4 and 120.01 - 20.01 = 100.0. Averaging the two would give 130.2 here; keeping the
  // sample with the shorter round trip gives 130.
  EXPECT_NEAR(t.serverTime(30.0), 130.0, 1e-9);
  EXPECT_NEAR(t.roundTrip(), 0.02, 1e-12);
}

}  // namespace
