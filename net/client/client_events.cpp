/*
 * Maps a disconnect cause to fixed text with static lifetime, so callers need not free it; a value
 * outside the listed cases leaves the switch and yields "Unknown".
 */
#include "net/client/client_events.h"

namespace net {

const char* causeName(DisconnectCause c) {
  switch (c) {
    case DisconnectCause::ClientDisconnect: return "ClientDisconnect";
    case DisconnectCause::InvalidAddress: return "InvalidAddress";
    case DisconnectCause::ConnectFailed: return "ConnectFailed";
    case DisconnectCause::ConnectionLost: return "ConnectionLost";
    case DisconnectCause::ServerRefused: return "ServerRefused";
    case DisconnectCause::ServerShutdown: return "ServerShutdown";
    case DisconnectCause::ProtocolError: return "ProtocolError";
  }
  return "Unknown";
}

}  // namespace net
