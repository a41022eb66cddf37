/*
 * Counts the users of ENet's process-wide start-up under one mutex, and turns encoded bytes into
 * packets whose channel picks both the delivery flag and the ENet channel number.
 */
#include "net/transport/enet_transport.h"

#include <arpa/inet.h>

#include <mutex>

namespace net {

namespace {
std::mutex& runtimeMutex() {
  static std::mutex m;
  return m;
}
int& runtimeUsers() {
  static int n = 0;
  return n;
}
}  // namespace

EnetRuntime::EnetRuntime() {
  std::lock_guard<std::mutex> lock(runtimeMutex());
  // A failed start leaves the count at 0 and ok_ false, so the destructor skips its decrement and
  // a later instance tries again.
  if (runtimeUsers() == 0 && enet_initialize() != 0) return;
  ++runtimeUsers();
  ok_ = true;
}

EnetRuntime::~EnetRuntime() {
  if (!ok_) return;
  std::lock_guard<std::mutex> lock(runtimeMutex());
  if (--runtimeUsers() == 0) enet_deinitialize();
}

ENetPacket* makePacket(const Bytes& bytes, Channel channel) {
  const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
  return enet_packet_create(bytes.data(), bytes.size(), flags);
}

void openThrottle(ENetPeer* peer) {
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

bool sendPacket(ENetPeer* peer, Channel channel, const Bytes& bytes) {
  ENetPacket* packet = makePacket(bytes, channel);
  if (!packet) return false;
  if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0) {
    // ENet takes over a packet only when the send succeeds; a refused one still belongs to the
    // caller.
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

std::string describeAddress(const ENetAddress& address) {
  char ip[64] = {0};
  in_addr a{};
  a.s_addr = address.host;
  inet_ntop(AF_INET, &a, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(address.port);
}

}  // namespace net
