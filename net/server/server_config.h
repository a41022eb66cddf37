#pragma once
// What the room server accepts: its address and the caps it enforces on every
// client. The roomserver program exposes each as a flag.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "net/protocol/messages.h"

namespace net {

struct ServerConfig {
  std::string bindAddress = "127.0.0.1";
  uint16_t port = 0;  // 0 = an ephemeral port, see RoomServer::port()
  size_t maxClients = 1024;
  size_t socketBufferBytes = 4 * 1024 * 1024;  // UDP receive and send buffers

  size_t maxNicknameLength = 32;    // bytes
  size_t maxRoomNameLength = 128;   // bytes; also the cap of level names
  size_t maxAppIdLength = 64;       // bytes of application id and version
  size_t maxPropertyKeys = 64;      // keys of one room's or one player's properties
  size_t maxPropertyBytes = 8192;   // encoded size of one room's or one player's properties
  size_t maxArgumentBytes = 4096;   // encoded arguments of one remote call or instantiation
  size_t maxObservedBytes = 1024;   // one observed-state update
  size_t maxMethodLength = 64;      // bytes of a remote-call method name
  size_t maxTemplateLength = 128;   // bytes of an instantiated template name
  size_t maxObjectsPerRoom = 2048;  // live networked instantiations cached per room
  size_t maxViewsPerObject = 64;

  double messageRate = 240;     // messages per second a client may send, sustained
  double messageBurst = 480;    // and in a burst
  double handshakeSeconds = 5;  // a connection that sends no valid handshake by then is dropped

  DecodeLimits decode;

  // Where the server's log lines go (called on the server's thread); stderr when empty.
  std::function<void(const std::string&)> log;
};

}  // namespace net
