#pragma once
// The messages of the room protocol. Every message travels alone in one ENet
// packet: a u32 length of what follows, a u8 message type, then the fields in
// declaration order (little-endian; texts, blobs and lists carry a u32 count).
// Types 1..63 are sent by clients, 64..127 by the server.
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/value.h"
#include "net/protocol/value_codec.h"
#include "net/protocol/wire.h"

namespace net {

inline constexpr uint32_t kMagic = 0x59544943;  // "CITY"
inline constexpr uint16_t kProtocolVersion = 1;

// View ids: scene-placed views use 1..kMaxSceneViewId; a player's instantiated
// views use number * kViewIdsPerPlayer + 1 .. number * kViewIdsPerPlayer + kViewIdsPerPlayer - 1.
inline constexpr int32_t kMaxSceneViewId = 999;
inline constexpr int32_t kViewIdsPerPlayer = 100000;
inline constexpr int32_t kMaxPlayerNumber = 21000;
inline constexpr int32_t kRoomOwner = 0;  // owner number of room objects (controlled by the host)

enum class OwnershipMode : uint8_t { Fixed = 0, Takeover = 1, Request = 2 };
enum class RpcTarget : uint8_t { All = 0, Others = 1 };

// What the server answers when it refuses something.
enum class ErrorCode : uint16_t {
  Ok = 0,
  Malformed = 1,        // bytes that do not decode
  ProtocolMismatch = 2, // another magic or protocol version
  NotReady = 3,         // an operation before the handshake, or a second handshake
  InvalidName = 4,      // empty where a name is needed, too long or not clean UTF-8
  RoomExists = 5,
  RoomNotFound = 6,
  RoomClosed = 7,
  RoomFull = 8,
  NoMatchFound = 9,     // join random found no room
  NotInRoom = 10,
  AlreadyInRoom = 11,
  NotHost = 12,
  NotOwner = 13,
  NotAllowed = 14,      // the view's ownership mode forbids it
  UnknownView = 15,
  UnknownPlayer = 16,
  TooLarge = 17,        // a size cap
  TooMany = 18,         // a count cap
  RateLimited = 19,
  ValueMismatch = 20,   // the expected-value check failed
  ViewIdInvalid = 21,   // an id outside the sender's range or already in use
  ServerFull = 22,
  ServerShutdown = 23,
};
const char* errorName(ErrorCode c);

// Which client operation an OpFailed answers.
enum class Operation : uint8_t {
  SetNickname = 1, JoinLobby, CreateRoom, JoinRoom, JoinOrCreateRoom, JoinRandomRoom, LeaveRoom, SetRoomOptions,
  SetProperties, LoadLevel, DeclareSceneViews, Instantiate, Destroy, RequestOwnership, TransferOwnership, Rpc,
  ObservedState, Other,
};
const char* operationName(Operation op);

enum class MsgType : uint8_t {
  // client to server
  Hello = 1, SetNickname, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinOrCreateRoom, JoinRandomRoom, LeaveRoom,
  SetRoomOptions, SetProperties, TimeRequest, LoadLevel, DeclareSceneViews, Instantiate, Destroy, RequestOwnership,
  TransferOwnership, Rpc, ObservedState,
  // server to client
  Welcome = 64, Refused, OpFailed, LobbyJoined, RoomList, JoinedRoom, LeftRoom, PlayerJoined, PlayerLeft,
  PlayerRenamed, HostChanged, RoomOptionsChanged, PropertiesChanged, TimeReply, LevelLoad, Instantiated, Destroyed,
  OwnershipRequested, OwnershipChanged, RpcCall, ObservedStateFrom,
};
inline bool isClientMessage(MsgType t) { return static_cast<uint8_t>(t) < 64; }

struct RoomOptions {
  bool visible = true;
  bool open = true;
  uint8_t maxPlayers = 0;  // 0 = no limit
  template <class F> void fields(F&& f) { f(visible, open, maxPlayers); }
  bool operator==(const RoomOptions&) const = default;
};

struct PlayerInfo {
  int32_t number = 0;
  std::string nickname;
  engine::ValueMap props;
  template <class F> void fields(F&& f) { f(number, nickname, props); }
};

struct RoomListEntry {
  std::string name;
  uint32_t playerCount = 0;
  uint8_t maxPlayers = 0;
  bool removed = false;
  template <class F> void fields(F&& f) { f(name, playerCount, maxPlayers, removed); }
};

struct SceneViewInfo {
  int32_t viewId = 0;
  uint8_t mode = 0;  // OwnershipMode
  int32_t owner = kRoomOwner;
  template <class F> void fields(F&& f) { f(viewId, mode, owner); }
};

// ---- client to server ----
struct Hello {
  static constexpr MsgType kType = MsgType::Hello;
  uint32_t magic = kMagic;
  uint16_t version = kProtocolVersion;
  std::string appId, appVersion;
  template <class F> void fields(F&& f) { f(magic, version, appId, appVersion); }
};
struct SetNickname {
  static constexpr MsgType kType = MsgType::SetNickname;
  std::string nickname;
  template <class F> void fields(F&& f) { f(nickname); }
};
struct JoinLobby {
  static constexpr MsgType kType = MsgType::JoinLobby;
  template <class F> void fields(F&&) {}
};
struct LeaveLobby {
  static constexpr MsgType kType = MsgType::LeaveLobby;
  template <class F> void fields(F&&) {}
};
struct CreateRoom {
  static constexpr MsgType kType = MsgType::CreateRoom;
  std::string name;
  RoomOptions options;
  template <class F> void fields(F&& f) { f(name, options); }
};
struct JoinRoom {
  static constexpr MsgType kType = MsgType::JoinRoom;
  std::string name;
  template <class F> void fields(F&& f) { f(name); }
};
struct JoinOrCreateRoom {
  static constexpr MsgType kType = MsgType::JoinOrCreateRoom;
  std::string name;
  RoomOptions options;
  template <class F> void fields(F&& f) { f(name, options); }
};
struct JoinRandomRoom {
  static constexpr MsgType kType = MsgType::JoinRandomRoom;
  template <class F> void fields(F&&) {}
};
struct LeaveRoom {
  static constexpr MsgType kType = MsgType::LeaveRoom;
  template <class F> void fields(F&&) {}
};
struct SetRoomOptions {
  static constexpr MsgType kType = MsgType::SetRoomOptions;
  static constexpr uint8_t kOpen = 1, kVisible = 2, kMaxPlayers = 4;
  uint8_t mask = 0;  // which of the fields below apply
  RoomOptions options;
  template <class F> void fields(F&& f) { f(mask, options); }
};
struct SetProperties {
  static constexpr MsgType kType = MsgType::SetProperties;
  int32_t target = 0;  // 0 = the room, otherwise a player number
  engine::ValueMap props;  // a null value removes the key
  bool checkExpected = false;
  engine::ValueMap expected;  // a null value means "still absent"
  template <class F> void fields(F&& f) { f(target, props, checkExpected, expected); }
};
struct TimeRequest {
  static constexpr MsgType kType = MsgType::TimeRequest;
  double clientTime = 0;
  template <class F> void fields(F&& f) { f(clientTime); }
};
struct LoadLevel {
  static constexpr MsgType kType = MsgType::LoadLevel;
  std::string level;
  template <class F> void fields(F&& f) { f(level); }
};
struct DeclareSceneViews {
  static constexpr MsgType kType = MsgType::DeclareSceneViews;
  std::vector<SceneViewInfo> views;  // owner is ignored
  template <class F> void fields(F&& f) { f(views); }
};
struct Instantiate {
  static constexpr MsgType kType = MsgType::Instantiate;
  int32_t firstViewId = 0;
  Bytes modes;  // one OwnershipMode per view; the views take consecutive ids
  std::string templateName;
  engine::Vec3 position;
  engine::Quat rotation;
  bool roomObject = false;
  engine::ValueArray data;
  template <class F> void fields(F&& f) { f(firstViewId, modes, templateName, position, rotation, roomObject, data); }
};
struct Destroy {
  static constexpr MsgType kType = MsgType::Destroy;
  int32_t viewId = 0;
  template <class F> void fields(F&& f) { f(viewId); }
};
struct RequestOwnership {
  static constexpr MsgType kType = MsgType::RequestOwnership;
  int32_t viewId = 0;
  template <class F> void fields(F&& f) { f(viewId); }
};
struct TransferOwnership {
  static constexpr MsgType kType = MsgType::TransferOwnership;
  int32_t viewId = 0;
  int32_t newOwner = 0;
  template <class F> void fields(F&& f) { f(viewId, newOwner); }
};
struct Rpc {
  static constexpr MsgType kType = MsgType::Rpc;
  int32_t viewId = 0;
  std::string method;
  uint8_t target = 0;  // RpcTarget
  engine::ValueArray args;
  template <class F> void fields(F&& f) { f(viewId, method, target, args); }
};
struct ObservedState {
  static constexpr MsgType kType = MsgType::ObservedState;
  int32_t viewId = 0;
  Bytes state;
  template <class F> void fields(F&& f) { f(viewId, state); }
};

// ---- server to client ----
struct Welcome {
  static constexpr MsgType kType = MsgType::Welcome;
  double serverTime = 0;
  template <class F> void fields(F&& f) { f(serverTime); }
};
struct Refused {  // sent just before the server drops the connection
  static constexpr MsgType kType = MsgType::Refused;
  uint16_t code = 0;  // ErrorCode
  std::string message;
  template <class F> void fields(F&& f) { f(code, message); }
};
struct OpFailed {
  static constexpr MsgType kType = MsgType::OpFailed;
  uint8_t op = 0;  // Operation
  uint16_t code = 0;  // ErrorCode
  std::string message;
  template <class F> void fields(F&& f) { f(op, code, message); }
};
struct LobbyJoined {
  static constexpr MsgType kType = MsgType::LobbyJoined;
  template <class F> void fields(F&&) {}
};
struct RoomList {
  static constexpr MsgType kType = MsgType::RoomList;
  std::vector<RoomListEntry> rooms;
  template <class F> void fields(F&& f) { f(rooms); }
};
struct JoinedRoom {
  static constexpr MsgType kType = MsgType::JoinedRoom;
  bool created = false;
  std::string name;
  RoomOptions options;
  int32_t localNumber = 0;
  int32_t hostNumber = 0;
  engine::ValueMap roomProps;
  std::vector<PlayerInfo> players;
  std::string level;
  std::vector<SceneViewInfo> sceneViews;
  template <class F> void fields(F&& f) {
    f(created, name, options, localNumber, hostNumber, roomProps, players, level, sceneViews);
  }
};
struct LeftRoom {
  static constexpr MsgType kType = MsgType::LeftRoom;
  template <class F> void fields(F&&) {}
};
struct PlayerJoined {
  static constexpr MsgType kType = MsgType::PlayerJoined;
  PlayerInfo player;
  template <class F> void fields(F&& f) { f(player); }
};
struct PlayerLeft {
  static constexpr MsgType kType = MsgType::PlayerLeft;
  int32_t number = 0;
  template <class F> void fields(F&& f) { f(number); }
};
struct PlayerRenamed {
  static constexpr MsgType kType = MsgType::PlayerRenamed;
  int32_t number = 0;
  std::string nickname;
  template <class F> void fields(F&& f) { f(number, nickname); }
};
struct HostChanged {
  static constexpr MsgType kType = MsgType::HostChanged;
  int32_t number = 0;
  template <class F> void fields(F&& f) { f(number); }
};
struct RoomOptionsChanged {
  static constexpr MsgType kType = MsgType::RoomOptionsChanged;
  RoomOptions options;
  template <class F> void fields(F&& f) { f(options); }
};
struct PropertiesChanged {
  static constexpr MsgType kType = MsgType::PropertiesChanged;
  int32_t target = 0;
  int32_t sender = 0;
  engine::ValueMap changed;  // a null value: the key was removed
  template <class F> void fields(F&& f) { f(target, sender, changed); }
};
struct TimeReply {
  static constexpr MsgType kType = MsgType::TimeReply;
  double clientTime = 0;
  double serverTime = 0;
  template <class F> void fields(F&& f) { f(clientTime, serverTime); }
};
struct LevelLoad {
  static constexpr MsgType kType = MsgType::LevelLoad;
  std::string level;
  template <class F> void fields(F&& f) { f(level); }
};
struct Instantiated {
  static constexpr MsgType kType = MsgType::Instantiated;
  int32_t firstViewId = 0;
  Bytes modes;
  std::string templateName;
  engine::Vec3 position;
  engine::Quat rotation;
  int32_t creator = 0;
  bool roomObject = false;
  engine::ValueArray data;
  std::vector<int32_t> owners;  // the current owner of each view
  template <class F> void fields(F&& f) {
    f(firstViewId, modes, templateName, position, rotation, creator, roomObject, data, owners);
  }
};
struct Destroyed {
  static constexpr MsgType kType = MsgType::Destroyed;
  int32_t viewId = 0;  // the first view of an instantiation
  template <class F> void fields(F&& f) { f(viewId); }
};
struct OwnershipRequested {
  static constexpr MsgType kType = MsgType::OwnershipRequested;
  int32_t viewId = 0;
  int32_t requester = 0;
  template <class F> void fields(F&& f) { f(viewId, requester); }
};
struct OwnershipChanged {
  static constexpr MsgType kType = MsgType::OwnershipChanged;
  int32_t viewId = 0;
  int32_t owner = 0;
  int32_t previous = 0;
  template <class F> void fields(F&& f) { f(viewId, owner, previous); }
};
struct RpcCall {
  static constexpr MsgType kType = MsgType::RpcCall;
  int32_t viewId = 0;
  int32_t sender = 0;
  std::string method;
  engine::ValueArray args;
  template <class F> void fields(F&& f) { f(viewId, sender, method, args); }
};
struct ObservedStateFrom {
  static constexpr MsgType kType = MsgType::ObservedStateFrom;
  int32_t viewId = 0;
  int32_t sender = 0;
  Bytes state;
  template <class F> void fields(F&& f) { f(viewId, sender, state); }
};

using Message = std::variant<Hello, SetNickname, JoinLobby, LeaveLobby, CreateRoom, JoinRoom, JoinOrCreateRoom,
                             JoinRandomRoom, LeaveRoom, SetRoomOptions, SetProperties, TimeRequest, LoadLevel,
                             DeclareSceneViews, Instantiate, Destroy, RequestOwnership, TransferOwnership, Rpc,
                             ObservedState, Welcome, Refused, OpFailed, LobbyJoined, RoomList, JoinedRoom, LeftRoom,
                             PlayerJoined, PlayerLeft, PlayerRenamed, HostChanged, RoomOptionsChanged,
                             PropertiesChanged, TimeReply, LevelLoad, Instantiated, Destroyed, OwnershipRequested,
                             OwnershipChanged, RpcCall, ObservedStateFrom>;

MsgType messageType(const Message& m);
const char* messageName(MsgType t);

// Structural caps of the decoder (the server's policy caps come on top).
struct DecodeLimits {
  size_t maxMessageSize = 64 * 1024;  // whole packet
  size_t maxListEntries = 4096;       // entries of one list field
  size_t maxBlobSize = 16 * 1024;
  // Texts may fill a message; what a text may hold is the server's policy (a refusal, not a drop).
  ValueLimits values{8, 4096, 64 * 1024};
};

inline constexpr size_t kHeaderSize = 5;  // u32 length + u8 type

Bytes encode(const Message& m);

struct Decoded {
  std::optional<Message> message;
  std::string error;  // why the bytes were refused, when message is empty
};
Decoded decode(std::span<const uint8_t> packet, const DecodeLimits& limits = {});

}  // namespace net
