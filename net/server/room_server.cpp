/*
 * Runs the network side of the room server: one thread services the ENet host, turns its events
 * into calls on the logic object and sends whatever that object has queued. Starting binds the
 * socket and builds the logic before the thread is launched; stopping raises a flag and joins it.
 * Each pass of the loop takes in events, runs timed work, then empties the outbox and the kick
 * list. Clients are known to the logic only by session numbers handed out here on connect. The
 * counters are atomics because other threads may read them while the loop runs.
 */
#include "net/server/room_server.h"

#include <chrono>
#include <unordered_map>

#include "net/server/server_logic.h"
#include "net/transport/enet_transport.h"

namespace net {

namespace {
using Clock = std::chrono::steady_clock;

// Token bucket of one client's messages.
struct RateBucket {
  // Messages the client may still send right now; time refills it and each packet it spends on
  // takes one.
  double tokens = 0;
  double last = 0;
  // Starts far in the past so that the first refused message is answered at once.
  double lastReply = -1e9;
};
}  // namespace

// Between the thread's launch and its join, only that thread uses the host, the maps and the
// logic, which is why none of them has a lock.
struct RoomServer::Impl {
  EnetRuntime runtime;
  ENetHost* host = nullptr;
  Clock::time_point started = Clock::now();
  std::unique_ptr<ServerLogic> logic;
  std::unordered_map<SessionId, ENetPeer*> peers;
  std::unordered_map<SessionId, RateBucket> rates;
  // Starts at 1 because 0 means "no session": that is what a peer's null data pointer reads back
  // as.
  SessionId nextId = 1;

  double now() const { return std::chrono::duration<double>(Clock::now() - started).count(); }
};

RoomServer::RoomServer(ServerConfig config) : config_(std::move(config)), impl_(std::make_unique<Impl>()) {}

// The thread uses this object's members, so it must be joined before they are destroyed.
RoomServer::~RoomServer() { stop(); }

bool RoomServer::start(std::string* error) {
  if (running_) return true;
  Impl& im = *impl_;
  if (!im.runtime.ok()) {
    if (error) *error = "ENet failed to initialise";
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, config_.bindAddress.c_str()) != 0) {
    if (error) *error = "invalid bind address " + config_.bindAddress;
    return false;
  }
  address.port = config_.port;
  im.host = enet_host_create(&address, config_.maxClients, kChannelCount, 0, 0);
  if (!im.host) {
    if (error) *error = "cannot bind " + config_.bindAddress + ":" + std::to_string(config_.port);
    return false;
  }
  // Bursts from many clients at once must not overflow the kernel's queue (the
  // kernel caps this at its own maximum).
  enet_socket_set_option(im.host->socket, ENET_SOCKOPT_RCVBUF, static_cast<int>(config_.socketBufferBytes));
  enet_socket_set_option(im.host->socket, ENET_SOCKOPT_SNDBUF, static_cast<int>(config_.socketBufferBytes));
  // ENet would otherwise reassemble packets of up to 32 MiB per peer before we see them.
  im.host->maximumPacketSize = config_.decode.maxMessageSize;
  // Limits what one peer can have waiting for delivery to sixteen messages of the largest size.
  im.host->maximumWaitingData = 16 * config_.decode.maxMessageSize;
  port_ = im.host->address.port;
  if (port_ == 0) {
    // ENet keeps the requested address; read back the one the socket got.
    ENetAddress bound{};
    if (enet_socket_get_address(im.host->socket, &bound) == 0) port_ = bound.port;
  }
  im.started = Clock::now();
  // The logic shares the clock of the rate buckets, counted in seconds from the reset just above.
  im.logic = std::make_unique<ServerLogic>(config_, [this] { return impl_->now(); });
  stopping_ = false;
  running_ = true;
  // Launched last, since run() reads the host and the logic without checking that they exist.
  thread_ = std::thread([this] { run(); });
  return true;
}

void RoomServer::stop() {
  if (!running_) return;
  stopping_ = true;
  // Returns only after run() has said goodbye to the clients, which can take about 200 ms if some
  // do not answer.
  if (thread_.joinable()) thread_.join();
  running_ = false;
}

ServerStats RoomServer::stats() const { return {in_.load(), out_.load(), refused_.load(), dropped_.load()}; }

void RoomServer::run() {
  Impl& im = *impl_;
  ServerLogic& logic = *im.logic;
  // The data pointer holds the session number itself, not an address, so it must not be
  // dereferenced.
  auto sessionOf = [](ENetPeer* peer) { return static_cast<SessionId>(reinterpret_cast<uintptr_t>(peer->data)); };

  // Messages go before kicks, so that a dropped client's refusal is queued ahead of its
  // disconnect.
  auto flushOutbox = [&] {
    for (Outgoing& out : logic.outbox()) {
      ENetPacket* packet = makePacket(out.bytes, out.channel);
      if (!packet) continue;
      for (SessionId to : out.to) {
        auto it = im.peers.find(to);
        if (it == im.peers.end()) continue;
        if (enet_peer_send(it->second, static_cast<enet_uint8>(out.channel), packet) == 0) ++out_;
      }
      // One packet is shared by all recipients and ENet frees it after the last use. If no send
      // took a reference, it has to be freed here.
      if (packet->referenceCount == 0) enet_packet_destroy(packet);
    }
    logic.outbox().clear();
    for (const Kick& k : logic.kicks()) {
      auto it = im.peers.find(k.session);
      if (it == im.peers.end()) continue;
      // Waits until the peer's queued packets are out. The peer stays in the map until its
      // disconnect event arrives.
      enet_peer_disconnect_later(it->second, static_cast<enet_uint32>(k.code));
      ++dropped_;
    }
    logic.kicks().clear();
  };

  auto handle = [&](ENetEvent& ev) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        const SessionId id = im.nextId++;
        ev.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        im.peers[id] = ev.peer;
        openThrottle(ev.peer);
        im.rates[id] = {config_.messageBurst, im.now(), -1e9};
        logic.connected(id, describeAddress(ev.peer->address));
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        const SessionId id = sessionOf(ev.peer);
        if (id == 0) break;
        logic.disconnected(id, ev.data ? "closed by the server" : "connection closed or timed out");
        im.peers.erase(id);
        im.rates.erase(id);
        ev.peer->data = nullptr;
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        const SessionId id = sessionOf(ev.peer);
        std::span<const uint8_t> bytes(ev.packet->data, ev.packet->dataLength);
        RateBucket& rate = im.rates[id];
        const double t = im.now();
        // With the default rate of 240 and burst of 480, a pause of a quarter second adds 60
        // tokens, but never beyond 480.
        rate.tokens = std::min(config_.messageBurst, rate.tokens + (t - rate.last) * config_.messageRate);
        rate.last = t;
        if (rate.tokens < 1) {
          ++refused_;
          // At most one reply a second per client, so a flood coming in does not cause an equal
          // flood going out.
          if (t - rate.lastReply > 1.0) {
            rate.lastReply = t;
            logic.refuse(id, Operation::Other, ErrorCode::RateLimited, "too many messages; some were dropped");
          }
        } else {
          rate.tokens -= 1;
          Decoded d = decode(bytes, config_.decode);
          if (d.message) {
            ++in_;
            logic.receive(id, std::move(*d.message));
          } else {
            ++refused_;
            logic.receiveMalformed(id, d.error);  // bad bytes end the connection, with the cause
          }
        }
        enet_packet_destroy(ev.packet);
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  };

  double lastHousekeeping = 0;
  while (!stopping_) {
    ENetEvent ev;
    // Waits up to 2 ms for the first event; the inner loop then takes the rest without waiting.
    int r = enet_host_service(im.host, &ev, 2);
    while (r > 0) {
      handle(ev);
      r = enet_host_check_events(im.host, &ev);
    }
    const double t = im.now();
    if (t - lastHousekeeping > 0.1) {
      lastHousekeeping = t;
      logic.expireHandshakes();
    }
    // Has to precede flushOutbox for the lobby updates to leave in this same pass.
    logic.flushLobbies();
    flushOutbox();
    enet_host_flush(im.host);
  }

  // Shutting down: every client hears why.
  // The refusal goes out first; then the disconnect, which drops whatever is still queued.
  for (auto& [id, peer] : im.peers)
    sendPacket(peer, Channel::Reliable,
               encode(Message(Refused{static_cast<uint16_t>(ErrorCode::ServerShutdown), "the server is shutting down"})));
  enet_host_flush(im.host);
  for (auto& [id, peer] : im.peers) enet_peer_disconnect(peer, static_cast<enet_uint32>(ErrorCode::ServerShutdown));
  enet_host_flush(im.host);
  // Waits for the disconnects to be confirmed, and ends early once no peer is left.
  const auto deadline = Clock::now() + std::chrono::milliseconds(200);
  while (!im.peers.empty() && Clock::now() < deadline) {
    ENetEvent ev;
    if (enet_host_service(im.host, &ev, 10) > 0) {
      if (ev.type == ENET_EVENT_TYPE_DISCONNECT) im.peers.erase(sessionOf(ev.peer));
      if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
    }
  }
  enet_host_destroy(im.host);
  im.host = nullptr;
}

}  // namespace net
