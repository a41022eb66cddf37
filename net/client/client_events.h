#pragma once
// What the client delivers from dispatch(), in the order it happened.
#include <string>
#include <variant>
#include <vector>

#include "net/protocol/messages.h"

namespace net {

enum class DisconnectCause : uint8_t {
  ClientDisconnect,  // the game called disconnect()
  InvalidAddress,    // the server address did not resolve
  ConnectFailed,     // no answer to the connection attempt
  ConnectionLost,    // the connection timed out or closed without a word
  ServerRefused,     // the server refused or dropped this client (the code tells why)
  ServerShutdown,
  ProtocolError,     // the server sent bytes this client could not decode
};
const char* causeName(DisconnectCause c);

struct Player {
  int32_t number = 0;
  std::string nickname;
  engine::ValueMap props;
  bool isLocal = false;
};

namespace event {
struct Connected {};
struct ConnectedToMaster {};
struct JoinedLobby {};
struct RoomListUpdate { std::vector<RoomListEntry> rooms; };
struct CreatedRoom {};
struct JoinedRoom {};
struct CreateRoomFailed { ErrorCode code; std::string message; };
struct JoinRoomFailed { ErrorCode code; std::string message; };
struct JoinRandomFailed { ErrorCode code; std::string message; };
// Any other refused operation.
struct OperationFailed { Operation op; ErrorCode code; std::string message; };
struct LeftRoom {};
struct Disconnected { DisconnectCause cause; ErrorCode code; std::string message; };
struct PlayerEntered { Player player; };
struct PlayerLeft { Player player; };
struct PlayerRenamed { int32_t number; std::string nickname; };
struct HostSwitched { int32_t host; };
struct RoomOptionsChanged { RoomOptions options; };
struct RoomPropertiesChanged { engine::ValueMap changed; int32_t sender; };
struct PlayerPropertiesChanged { int32_t player; engine::ValueMap changed; int32_t sender; };
// The room's level: load it (only delivered with automatic scene sync on).
struct LoadLevel { std::string level; };
struct Instantiated { net::Instantiated info; };
struct Destroyed { int32_t viewId; };
struct OwnershipRequest { int32_t viewId; int32_t requester; };
struct OwnershipTransferred { int32_t viewId; int32_t owner; int32_t previous; };
struct RemoteCall { int32_t viewId; int32_t sender; std::string method; engine::ValueArray args; };
struct ObservedState { int32_t viewId; int32_t sender; Bytes state; };
}  // namespace event

using Event = std::variant<event::Connected, event::ConnectedToMaster, event::JoinedLobby, event::RoomListUpdate,
                           event::CreatedRoom, event::JoinedRoom, event::CreateRoomFailed, event::JoinRoomFailed,
                           event::JoinRandomFailed, event::OperationFailed, event::LeftRoom, event::Disconnected,
                           event::PlayerEntered, event::PlayerLeft, event::PlayerRenamed, event::HostSwitched,
                           event::RoomOptionsChanged, event::RoomPropertiesChanged, event::PlayerPropertiesChanged,
                           event::LoadLevel, event::Instantiated, event::Destroyed, event::OwnershipRequest,
                           event::OwnershipTransferred, event::RemoteCall, event::ObservedState>;

}  // namespace net
