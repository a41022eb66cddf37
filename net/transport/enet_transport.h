#pragma once
// The ENet side shared by the server and the client: two channels (reliable
// ordered, unsequenced), process-wide initialisation and packet sending.
#include <enet/enet.h>

#include <string>

#include "net/protocol/wire.h"

namespace net {

enum class Channel : uint8_t { Reliable = 0, Unsequenced = 1 };
inline constexpr size_t kChannelCount = 2;

// Keeps ENet initialised while at least one instance lives.
class EnetRuntime {
 public:
  EnetRuntime();
  ~EnetRuntime();
  EnetRuntime(const EnetRuntime&) = delete;
  EnetRuntime& operator=(const EnetRuntime&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

ENetPacket* makePacket(const Bytes& bytes, Channel channel);
// Keeps a peer's packet throttle fully open: small game messages on a
// loaded machine otherwise read as congestion and stall (reliable) or vanish (unsequenced).
void openThrottle(ENetPeer* peer);
// Sends one message; false when ENet refused it (the packet is then freed).
bool sendPacket(ENetPeer* peer, Channel channel, const Bytes& bytes);
// "a.b.c.d:port" of a peer.
std::string describeAddress(const ENetAddress& address);

}  // namespace net
