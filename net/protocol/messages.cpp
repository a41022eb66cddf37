/*
 * Turns a Message into one length-prefixed packet and back. Encoder and Decoder are both handed to
 * the same fields() of a message, so one field list sets the write order and the read order.
 * encode() writes the length, the type byte and the fields; decode() checks size and header, picks
 * the variant alternative from the type byte, fills it and requires the packet to be used up. Read
 * failures are recorded in the Reader, and decode() returns them as text beside an empty message.
 * The functions at the end give fixed names for enum values.
 */
#include "net/protocol/messages.h"

#include <type_traits>

namespace net {

namespace {

// Matches a struct whose fields() accepts a generic visitor. It steers nested structs to the put
// and get overloads that recurse, while plain values take the overloads for their own type.
template <class T>
concept HasFields = requires(T& t) { t.fields([](auto&...) {}); };

// Writes fields in the order fields() passes them. Each put must mirror the get for the same type
// in Decoder, in width and order, or the fields after it are read from the wrong position.
struct Encoder {
  Writer& w;
  // The comma fold runs strictly left to right, which fixes the byte order of the fields on the
  // wire.
  template <class... Ts>
  void operator()(Ts&... fs) { (put(fs), ...); }

  void put(bool v) { w.boolean(v); }
  void put(uint8_t v) { w.u8(v); }
  void put(uint16_t v) { w.u16(v); }
  void put(uint32_t v) { w.u32(v); }
  void put(int32_t v) { w.i32(v); }
  void put(double v) { w.f64(v); }
  void put(std::string& v) { w.text(v); }
  void put(Bytes& v) { w.blob(v); }
  void put(const engine::Vec3& v) { w.f32(v.x); w.f32(v.y); w.f32(v.z); }
  void put(const engine::Quat& q) { w.f32(q.x); w.f32(q.y); w.f32(q.z); w.f32(q.w); }
  void put(engine::ValueMap& m) { writeValueMap(w, m); }
  void put(engine::ValueArray& a) { writeValueArray(w, a); }
  template <HasFields T>
  void put(T& s) { s.fields(*this); }
  template <class T>
  void put(std::vector<T>& list) {
    // The entry count goes first as 32 bits, since the entries carry no end marker; an empty list
    // is just a zero count.
    w.u32(static_cast<uint32_t>(list.size()));
    for (auto& item : list) put(item);
  }
};

// Fills fields in place from the Reader. Text, blobs, value containers and lists are bounded by
// limits, so a length stated in the packet is not taken at face value.
struct Decoder {
  Reader& r;
  const DecodeLimits& limits;
  template <class... Ts>
  void operator()(Ts&... fs) { (get(fs), ...); }

  void get(bool& v) { v = r.boolean(); }
  void get(uint8_t& v) { v = r.u8(); }
  void get(uint16_t& v) { v = r.u16(); }
  void get(uint32_t& v) { v = r.u32(); }
  void get(int32_t& v) { v = r.i32(); }
  void get(double& v) { v = r.f64(); }
  void get(std::string& v) { v = r.text(limits.values.maxTextLength); }
  void get(Bytes& v) { v = r.blob(limits.maxBlobSize); }
  void get(engine::Vec3& v) { v.x = r.f32(); v.y = r.f32(); v.z = r.f32(); }
  void get(engine::Quat& q) { q.x = r.f32(); q.y = r.f32(); q.z = r.f32(); q.w = r.f32(); }
  void get(engine::ValueMap& m) { m = readValueMap(r, limits.values); }
  void get(engine::ValueArray& a) { a = readValueArray(r, limits.values); }
  template <HasFields T>
  void get(T& s) { s.fields(*this); }
  template <class T>
  void get(std::vector<T>& list) {
    const uint32_t n = r.u32();
    // After a failed read the count means nothing, so the list is left untouched.
    if (!r.ok()) return;
    // Every entry takes at least one byte.
    if (n > limits.maxListEntries || n > r.remaining()) {
      r.fail("list of " + std::to_string(n) + " entries is too long");
      return;
    }
    // Sized only after the checks above: with 10 bytes left, a count of 4,000,000,000 is refused
    // before memory is requested for it. A count of 0 empties the list.
    list.resize(n);
    for (auto& item : list) {
      // Stops at the first entry that fails instead of walking the rest; decode() then discards
      // the whole message.
      if (!r.ok()) return;
      get(item);
    }
  }
};

// Walks the variant's alternatives at compile-time indexes until kType equals t, and returns that
// alternative default-constructed, ready for the decoder to fill. A message type becomes decodable
// by being in the variant, with no table to update here. If two alternatives shared a kType, the
// first would win.
template <size_t I = 0>
std::optional<Message> makeByType(MsgType t) {
  if constexpr (I < std::variant_size_v<Message>) {
    using T = std::variant_alternative_t<I, Message>;
    if (T::kType == t) return Message(std::in_place_index<I>);
    return makeByType<I + 1>(t);
  } else {
    // Past the last alternative: no message has this type, which decode() reports as unknown.
    return std::nullopt;
  }
}

}  // namespace

MsgType messageType(const Message& m) {
  return std::visit([](const auto& x) { return std::decay_t<decltype(x)>::kType; }, m);
}

Bytes encode(const Message& m) {
  Writer w;
  // Holds the place of the length, which is known only once the fields are written.
  w.u32(0);
  w.u8(static_cast<uint8_t>(messageType(m)));
  Encoder enc{w};
  // The encoder only reads; fields() is shared with the decoder, hence non-const.
  std::visit([&](const auto& x) { const_cast<std::decay_t<decltype(x)>&>(x).fields(enc); }, m);
  // The length leaves out its own 4 bytes but counts the type byte: a message without fields is 5
  // bytes long and stores 1.
  w.patchU32(0, static_cast<uint32_t>(w.size() - 4));
  return w.take();
}

Decoded decode(std::span<const uint8_t> packet, const DecodeLimits& limits) {
  // Checked before anything is parsed, so an oversized packet costs no decoding work.
  if (packet.size() > limits.maxMessageSize)
    return {std::nullopt, "message of " + std::to_string(packet.size()) + " bytes exceeds " +
                              std::to_string(limits.maxMessageSize)};
  Reader r(packet);
  const uint32_t length = r.u32();
  const uint8_t type = r.u8();
  if (!r.ok()) return {std::nullopt, "message shorter than its header"};
  // The packet must hold exactly one message, neither cut short nor followed by another. The
  // header check above has to come first: it ensures at least 5 bytes, so the unsigned subtraction
  // cannot wrap.
  if (length != packet.size() - 4)
    return {std::nullopt, "length prefix " + std::to_string(length) + " does not match the " +
                              std::to_string(packet.size() - 4) + " bytes that follow it"};
  std::optional<Message> m = makeByType(static_cast<MsgType>(type));
  if (!m) return {std::nullopt, "unknown message type " + std::to_string(type)};
  Decoder dec{r, limits};
  std::visit([&](auto& x) { x.fields(dec); }, *m);
  // Bytes left over after the last field also count as an error, which catches a sender whose
  // field list is longer than this one.
  r.expectEnd();
  // One check covers the fields and the end test. The message name is put in front of the reader's
  // error, and the partly filled message is dropped.
  if (!r.ok()) return {std::nullopt, std::string(messageName(static_cast<MsgType>(type))) + ": " + r.error()};
  return {std::move(m), {}};
}

// Also supplies the prefix of decode() errors, so a new message type needs a case here or its
// errors read "Unknown".
const char* messageName(MsgType t) {
  switch (t) {
    case MsgType::Hello: return "Hello";
    case MsgType::SetNickname: return "SetNickname";
    case MsgType::JoinLobby: return "JoinLobby";
    case MsgType::LeaveLobby: return "LeaveLobby";
    case MsgType::CreateRoom: return "CreateRoom";
    case MsgType::JoinRoom: return "JoinRoom";
    case MsgType::JoinOrCreateRoom: return "JoinOrCreateRoom";
    case MsgType::JoinRandomRoom: return "JoinRandomRoom";
    case MsgType::LeaveRoom: return "LeaveRoom";
    case MsgType::SetRoomOptions: return "SetRoomOptions";
    case MsgType::SetProperties: return "SetProperties";
    case MsgType::TimeRequest: return "TimeRequest";
    case MsgType::LoadLevel: return "LoadLevel";
    case MsgType::DeclareSceneViews: return "DeclareSceneViews";
    case MsgType::Instantiate: return "Instantiate";
    case MsgType::Destroy: return "Destroy";
    case MsgType::RequestOwnership: return "RequestOwnership";
    case MsgType::TransferOwnership: return "TransferOwnership";
    case MsgType::Rpc: return "Rpc";
    case MsgType::ObservedState: return "ObservedState";
    case MsgType::Welcome: return "Welcome";
    case MsgType::Refused: return "Refused";
    case MsgType::OpFailed: return "OpFailed";
    case MsgType::LobbyJoined: return "LobbyJoined";
    case MsgType::RoomList: return "RoomList";
    case MsgType::JoinedRoom: return "JoinedRoom";
    case MsgType::LeftRoom: return "LeftRoom";
    case MsgType::PlayerJoined: return "PlayerJoined";
    case MsgType::PlayerLeft: return "PlayerLeft";
    case MsgType::PlayerRenamed: return "PlayerRenamed";
    case MsgType::HostChanged: return "HostChanged";
    case MsgType::RoomOptionsChanged: return "RoomOptionsChanged";
    case MsgType::PropertiesChanged: return "PropertiesChanged";
    case MsgType::TimeReply: return "TimeReply";
    case MsgType::LevelLoad: return "LevelLoad";
    case MsgType::Instantiated: return "Instantiated";
    case MsgType::Destroyed: return "Destroyed";
    case MsgType::OwnershipRequested: return "OwnershipRequested";
    case MsgType::OwnershipChanged: return "OwnershipChanged";
    case MsgType::RpcCall: return "RpcCall";
    case MsgType::ObservedStateFrom: return "ObservedStateFrom";
  }
  return "Unknown";
}

const char* errorName(ErrorCode c) {
  switch (c) {
    case ErrorCode::Ok: return "Ok";
    case ErrorCode::Malformed: return "Malformed";
    case ErrorCode::ProtocolMismatch: return "ProtocolMismatch";
    case ErrorCode::NotReady: return "NotReady";
    case ErrorCode::InvalidName: return "InvalidName";
    case ErrorCode::RoomExists: return "RoomExists";
    case ErrorCode::RoomNotFound: return "RoomNotFound";
    case ErrorCode::RoomClosed: return "RoomClosed";
    case ErrorCode::RoomFull: return "RoomFull";
    case ErrorCode::NoMatchFound: return "NoMatchFound";
    case ErrorCode::NotInRoom: return "NotInRoom";
    case ErrorCode::AlreadyInRoom: return "AlreadyInRoom";
    case ErrorCode::NotHost: return "NotHost";
    case ErrorCode::NotOwner: return "NotOwner";
    case ErrorCode::NotAllowed: return "NotAllowed";
    case ErrorCode::UnknownView: return "UnknownView";
    case ErrorCode::UnknownPlayer: return "UnknownPlayer";
    case ErrorCode::TooLarge: return "TooLarge";
    case ErrorCode::TooMany: return "TooMany";
    case ErrorCode::RateLimited: return "RateLimited";
    case ErrorCode::ValueMismatch: return "ValueMismatch";
    case ErrorCode::ViewIdInvalid: return "ViewIdInvalid";
    case ErrorCode::ServerFull: return "ServerFull";
    case ErrorCode::ServerShutdown: return "ServerShutdown";
  }
  return "Unknown";
}

const char* operationName(Operation op) {
  switch (op) {
    case Operation::SetNickname: return "SetNickname";
    case Operation::JoinLobby: return "JoinLobby";
    case Operation::CreateRoom: return "CreateRoom";
    case Operation::JoinRoom: return "JoinRoom";
    case Operation::JoinOrCreateRoom: return "JoinOrCreateRoom";
    case Operation::JoinRandomRoom: return "JoinRandomRoom";
    case Operation::LeaveRoom: return "LeaveRoom";
    case Operation::SetRoomOptions: return "SetRoomOptions";
    case Operation::SetProperties: return "SetProperties";
    case Operation::LoadLevel: return "LoadLevel";
    case Operation::DeclareSceneViews: return "DeclareSceneViews";
    case Operation::Instantiate: return "Instantiate";
    case Operation::Destroy: return "Destroy";
    case Operation::RequestOwnership: return "RequestOwnership";
    case Operation::TransferOwnership: return "TransferOwnership";
    case Operation::Rpc: return "Rpc";
    case Operation::ObservedState: return "ObservedState";
    case Operation::Other: return "Other";
  }
  return "Unknown";
}

}  // namespace net
