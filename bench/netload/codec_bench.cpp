// The cost of the wire codec per message: what the server pays for every
// message in (decode) and every distinct message out (encode).
#include <benchmark/benchmark.h>

#include "net/protocol/messages.h"

namespace {

// A small message: one remote call with three short text arguments.
net::Message chatCall() {
  return net::Rpc{5, "SendMessageToChatRPC", 0,
                  {engine::Value("oi, tudo bem?"), engine::Value("Ana"), engine::Value("<color=red>")}};
}

// A larger, nested message: room properties plus eight players numbered 1 to 8, each with its own
// property map holding a score from 10 to 80. The local player is the last of them and the host
// the first.
net::Message joinedRoom() {
  net::JoinedRoom j;
  j.name = "[MODO LIVRE] | Sala 4821";
  j.options.maxPlayers = 64;
  j.localNumber = 8;
  j.hostNumber = 1;
  j.roomProps = {{"StartTime", engine::Value(12.5)}, {"isGameOver", engine::Value(false)}};
  for (int i = 1; i <= 8; ++i) j.players.push_back({i, "Player" + std::to_string(i), {{"score", engine::Value(i * 10)}}});
  j.level = "Level02";
  return j;
}

void BM_EncodeChatCall(benchmark::State& state) {
  // Built once before the loop, so only the encoding and its result buffer are timed.
  const net::Message m = chatCall();
  for (auto _ : state) benchmark::DoNotOptimize(net::encode(m));
}
BENCHMARK(BM_EncodeChatCall);

void BM_DecodeChatCall(benchmark::State& state) {
  // Encoded once up front; each pass decodes the same bytes, and DoNotOptimize keeps the unused
  // result from being dropped.
  const net::Bytes wire = net::encode(chatCall());
  for (auto _ : state) benchmark::DoNotOptimize(net::decode(wire));
}
BENCHMARK(BM_DecodeChatCall);

void BM_DecodeObservedState(benchmark::State& state) {
  // The payload is 41 bytes, each of value 7.
  const net::Bytes wire = net::encode(net::Message(net::ObservedState{100001, net::Bytes(41, 7)}));
  for (auto _ : state) benchmark::DoNotOptimize(net::decode(wire));
}
BENCHMARK(BM_DecodeObservedState);

void BM_DecodeJoinedRoom(benchmark::State& state) {
  const net::Bytes wire = net::encode(joinedRoom());
  for (auto _ : state) benchmark::DoNotOptimize(net::decode(wire));
}
BENCHMARK(BM_DecodeJoinedRoom);

}  // namespace

BENCHMARK_MAIN();
