/*
 * Applies the rules of the room protocol to decoded messages and keeps the sessions, rooms and
 * lobbies they change, without touching the network itself. A message enters through receive,
 * which enforces the handshake, and dispatch passes it to the handler for its type. Handlers
 * answer by appending to an outbox, and clients to be disconnected go on a kick list; the caller
 * is expected to drain both. Rooms and lobbies are grouped by application id and version, so
 * clients that differ in either share neither. Nothing here takes a lock, so calls must not
 * overlap.
 */
#include "net/server/server_logic.h"

#include <algorithm>
#include <cstdio>

namespace net {

namespace {
// Modes arrive as raw bytes and are cast to the enum later. This bound only works while Request
// stays the highest mode.
bool validMode(uint8_t m) { return m <= static_cast<uint8_t>(OwnershipMode::Request); }
}  // namespace

ServerLogic::ServerLogic(const ServerConfig& config, std::function<double()> clock)
    : config_(config), clock_(std::move(clock)), random_(std::random_device{}()) {}

size_t ServerLogic::roomCount() const {
  size_t n = 0;
  for (const auto& [key, a] : apps_) n += a.rooms.size();
  return n;
}

void ServerLogic::log(const std::string& line) const {
  if (config_.log) {
    config_.log(line);
  } else {
    // The newline is joined on first so that the line goes out in one write.
    const std::string out = line + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
  }
}

std::string ServerLogic::who(const Session& s) const {
  std::string w = "'" + s.nickname + "'";
  // The number is 0 outside a room, so the "#" part appears only for a player who is in one.
  if (s.number) w += " #" + std::to_string(s.number);
  return w + " (" + s.address + ")";
}

// Encodes the message once and queues a single entry listing the recipients, so ten members still
// cost one encoding. Pass the sender's id as the exception when it already knows the outcome. With
// nobody left to hear it, nothing is queued.
template <class M>
void ServerLogic::sendRoom(const Room& room, const M& m, SessionId except, Channel ch) {
  Outgoing out{{}, ch, encode(Message(m))};
  out.to.reserve(room.members.size());
  for (const Member& mem : room.members)
    if (mem.session != except) out.to.push_back(mem.session);
  if (!out.to.empty()) outbox_.push_back(std::move(out));
}

// Turns down one operation and leaves the connection open; drop is for errors that end it.
void ServerLogic::fail(Session& s, Operation op, ErrorCode code, const std::string& message) {
  send(s.id, OpFailed{static_cast<uint8_t>(op), static_cast<uint16_t>(code), message});
}

// Entry point for a caller that holds only the id. Unknown and already dropped sessions are
// ignored.
void ServerLogic::refuse(SessionId id, Operation op, ErrorCode code, const std::string& message) {
  auto it = sessions_.find(id);
  if (it != sessions_.end() && !it->second.dropped) fail(it->second, op, code, message);
}

void ServerLogic::receiveMalformed(SessionId id, const std::string& cause) {
  auto it = sessions_.find(id);
  if (it != sessions_.end()) drop(it->second, ErrorCode::Malformed, "malformed message: " + cause);
}

// Ends a session for good, and does nothing the second time. The session stays in the map, marked
// as dropped, until disconnected is called, so callers may keep their reference or go on iterating
// over the sessions.
void ServerLogic::drop(Session& s, ErrorCode code, const std::string& cause) {
  if (s.dropped) return;
  s.dropped = true;
  // Logged before the room is left, because leaving resets the player number that who() prints.
  log("client dropped: " + who(s) + ": " + cause);
  send(s.id, Refused{static_cast<uint16_t>(code), cause});
  kicks_.push_back({s.id, code, cause});
  // The player leaves its room at once; the connection closes after the refusal is sent.
  if (s.room) leaveRoom(s);
  leaveLobby(s);
}

void ServerLogic::leaveLobby(Session& s) {
  if (!s.inLobby) return;
  auto& lobby = app(s).lobby;
  lobby.erase(std::remove(lobby.begin(), lobby.end(), s.id), lobby.end());
  s.inLobby = false;
  // Comes last: it may erase the application that the lobby reference above belongs to.
  pruneApp(s.appKey);
}

// After this, a reference to the application's entry may be dead, so look it up again rather than
// keep one across the call.
void ServerLogic::pruneApp(const std::string& key) {
  // An application with no rooms and nobody in its lobby has nothing to keep.
  auto it = apps_.find(key);
  if (it != apps_.end() && it->second.rooms.empty() && it->second.lobby.empty()) apps_.erase(it);
}

void ServerLogic::connected(SessionId id, std::string address) {
  Session s;
  s.id = id;
  s.address = std::move(address);
  // Starts the time allowed for the handshake, which expireHandshakes checks.
  s.connectedAt = clock_();
  sessions_[id] = std::move(s);
  log("client connected: " + sessions_[id].address);
}

// The room is left while the session still exists, since the remaining members must never list a
// session that is gone.
void ServerLogic::disconnected(SessionId id, const std::string& cause) {
  auto it = sessions_.find(id);
  if (it == sessions_.end()) return;
  Session& s = it->second;
  if (s.room) leaveRoom(s);
  leaveLobby(s);
  // A dropped client was already logged with the real cause.
  if (!s.dropped) log("client disconnected: " + who(s) + ": " + cause);
  // Copied because erasing the session destroys its own key, which is still needed to prune the
  // application.
  const std::string key = s.appKey;
  sessions_.erase(it);
  pruneApp(key);
}

// Calling drop inside the loop is fine because it only marks the session and does not erase it
// from the map being walked.
void ServerLogic::expireHandshakes() {
  const double now = clock_();
  for (auto& [id, s] : sessions_)
    if (!s.ready && !s.dropped && now - s.connectedAt > config_.handshakeSeconds)
      drop(s, ErrorCode::NotReady, "no handshake within " + std::to_string(config_.handshakeSeconds) + " s");
}

// Collects the rooms that changed since the last flush and sends them to each lobby as one
// message, so several changes to a room between flushes cost one update.
void ServerLogic::flushLobbies() {
  for (auto& [key, a] : apps_) {
    if (!a.list.hasChanges()) continue;
    App& space = a;
    // Looks up the room as it is now rather than as it was when it changed. No row is given for a
    // room that has ended or is hidden, closed or full.
    std::vector<RoomListEntry> rows = a.list.flush([&](const std::string& name) -> std::optional<RoomListEntry> {
      auto it = space.rooms.find(name);
      if (it == space.rooms.end()) return std::nullopt;
      const Room& r = *it->second;
      // A maxPlayers of 0 means no limit; with 4, the room is full from the fourth member on.
      const bool full = r.options.maxPlayers != 0 && r.members.size() >= r.options.maxPlayers;
      if (!r.options.visible || !r.options.open || full) return std::nullopt;
      return RoomListEntry{r.name, static_cast<uint32_t>(r.members.size()), r.options.maxPlayers, false};
    });
    // The changes are flushed even if nobody is listening. Whoever joins the lobby later gets the
    // full list instead.
    if (rows.empty() || a.lobby.empty()) continue;
    outbox_.push_back({a.lobby, Channel::Reliable, encode(Message(RoomList{std::move(rows)}))});
  }
}

// Gatekeeper for everything a client sends. A session must send exactly one Hello, and send it
// first; breaking that, or sending a message meant for servers, ends the connection.
void ServerLogic::receive(SessionId id, Message&& message) {
  auto it = sessions_.find(id);
  // Packets can still arrive from a dropped client until its connection closes; they are ignored.
  if (it == sessions_.end() || it->second.dropped) return;
  Session& s = it->second;
  const MsgType type = messageType(message);
  if (!isClientMessage(type)) {
    drop(s, ErrorCode::Malformed, std::string("a client may not send ") + messageName(type));
    return;
  }
  if (!s.ready) {
    if (type != MsgType::Hello) {
      drop(s, ErrorCode::NotReady, std::string(messageName(type)) + " before the handshake");
      return;
    }
    onHello(s, std::get<Hello>(message));
    return;
  }
  if (type == MsgType::Hello) {
    drop(s, ErrorCode::NotReady, "a second handshake");
    return;
  }
  dispatch(s, std::move(message));
}

// Chooses the handler at compile time from the type held in the message. A type without a branch
// is silently ignored, so a new client message needs a line here.
void ServerLogic::dispatch(Session& s, Message&& m) {
  std::visit(
      [&](auto&& msg) {
        using T = std::decay_t<decltype(msg)>;
        if constexpr (std::is_same_v<T, SetNickname>) onNickname(s, msg);
        else if constexpr (std::is_same_v<T, JoinLobby>) onJoinLobby(s);
        else if constexpr (std::is_same_v<T, LeaveLobby>) leaveLobby(s);
        else if constexpr (std::is_same_v<T, CreateRoom>) onCreate(s, msg.name, msg.options, Operation::CreateRoom);
        else if constexpr (std::is_same_v<T, JoinRoom>) onJoin(s, msg.name, Operation::JoinRoom);
        else if constexpr (std::is_same_v<T, JoinOrCreateRoom>) {
          const App& a = app(s);
          // An existing name is always a join, so a closed or full room gives an error rather than
          // a second room. An empty name always creates.
          if (!msg.name.empty() && a.rooms.count(msg.name)) onJoin(s, msg.name, Operation::JoinOrCreateRoom);
          else onCreate(s, msg.name, msg.options, Operation::JoinOrCreateRoom);
        }
        else if constexpr (std::is_same_v<T, JoinRandomRoom>) onJoinRandom(s);
        else if constexpr (std::is_same_v<T, LeaveRoom>) onLeave(s);
        else if constexpr (std::is_same_v<T, SetRoomOptions>) onRoomOptions(s, msg);
        else if constexpr (std::is_same_v<T, SetProperties>) onProperties(s, msg);
        else if constexpr (std::is_same_v<T, TimeRequest>)
          send(s.id, TimeReply{msg.clientTime, clock_()}, Channel::Unsequenced);
        else if constexpr (std::is_same_v<T, LoadLevel>) onLoadLevel(s, msg);
        else if constexpr (std::is_same_v<T, DeclareSceneViews>) onSceneViews(s, msg);
        else if constexpr (std::is_same_v<T, Instantiate>) onInstantiate(s, std::move(msg));
        else if constexpr (std::is_same_v<T, Destroy>) onDestroy(s, msg);
        else if constexpr (std::is_same_v<T, RequestOwnership>) onRequestOwnership(s, msg);
        else if constexpr (std::is_same_v<T, TransferOwnership>) onTransferOwnership(s, msg);
        else if constexpr (std::is_same_v<T, Rpc>) onRpc(s, std::move(msg));
        else if constexpr (std::is_same_v<T, ObservedState>) onObserved(s, std::move(msg));
      },
      std::move(m));
}

// Checks from the most basic mismatch to the most specific, so the client hears the root cause.
// Nothing is stored until all checks pass.
void ServerLogic::onHello(Session& s, const Hello& m) {
  if (m.magic != kMagic) {
    drop(s, ErrorCode::ProtocolMismatch, "not a client of this room protocol");
    return;
  }
  if (m.version != kProtocolVersion) {
    drop(s, ErrorCode::ProtocolMismatch,
         "protocol version " + std::to_string(m.version) + " is not supported; this server speaks version " +
             std::to_string(kProtocolVersion));
    return;
  }
  // The id is required, but the version may be empty.
  if (m.appId.empty() || m.appId.size() > config_.maxAppIdLength || m.appVersion.size() > config_.maxAppIdLength ||
      !isCleanUtf8(m.appId) || !isCleanUtf8(m.appVersion)) {
    drop(s, ErrorCode::InvalidName, "invalid application id or version");
    return;
  }
  s.ready = true;
  s.appKey = m.appId;
  // The separator keeps id "ab" with version "c" apart from id "a" with version "bc".
  s.appKey.push_back('\0');
  s.appKey += m.appVersion;
  log("client ready: " + s.address + " app " + m.appId + " " + m.appVersion);
  send(s.id, Welcome{clock_()});
}

// Sends the failure itself, so callers just return on false. Length counts bytes, not characters.
// Emptiness is not tested here, since some callers give an empty name a meaning of its own.
bool ServerLogic::checkName(Session& s, const std::string& name, size_t maxLength, Operation op, const char* what) {
  if (name.size() > maxLength) {
    fail(s, op, ErrorCode::InvalidName,
         std::string(what) + " longer than " + std::to_string(maxLength) + " bytes");
    return false;
  }
  if (!isCleanUtf8(name)) {
    fail(s, op, ErrorCode::InvalidName, std::string(what) + " is not clean UTF-8 text");
    return false;
  }
  return true;
}

void ServerLogic::onNickname(Session& s, const SetNickname& m) {
  if (!checkName(s, m.nickname, config_.maxNicknameLength, Operation::SetNickname, "nickname")) return;
  s.nickname = m.nickname;
  // The renamed player is not excluded, so it gets the change too.
  if (s.room) sendRoom(*s.room, PlayerRenamed{s.number, s.nickname});
}

void ServerLogic::onJoinLobby(Session& s) {
  App& a = app(s);
  flushLobbies();  // the full list below must be current, later updates are diffs from it
  // Added after the flush, so a newcomer is not also sent the changes that its full list already
  // contains. Joining again only resends the list.
  if (!s.inLobby) a.lobby.push_back(s.id);
  s.inLobby = true;
  send(s.id, LobbyJoined{});
  send(s.id, RoomList{a.list.all()});
}

void ServerLogic::onCreate(Session& s, std::string name, const RoomOptions& options, Operation op) {
  if (s.room) {
    fail(s, op, ErrorCode::AlreadyInRoom, "already in room " + s.room->name);
    return;
  }
  App& a = app(s);
  if (name.empty()) {
    // The counter is shared by all applications, and names already taken are skipped: if it stands
    // at 4 and "Room5" exists, the result is "Room6".
    do name = "Room" + std::to_string(++generatedNames_);
    while (a.rooms.count(name));
  }
  if (!checkName(s, name, config_.maxRoomNameLength, op, "room name")) return;
  if (a.rooms.count(name)) {
    fail(s, op, ErrorCode::RoomExists, "a room named " + name + " exists");
    return;
  }
  auto room = std::make_unique<Room>();
  room->name = name;
  room->options = options;
  // Taken before the pointer moves into the map. The room itself stays where it is on the heap, so
  // the reference remains valid.
  Room& r = *room;
  // Must happen before enterRoom, which leaves the lobby and may prune the application; having a
  // room is what keeps it alive.
  a.rooms.emplace(name, std::move(room));
  log("room created: " + name + " by " + who(s));
  enterRoom(s, r, true);
}

void ServerLogic::onJoin(Session& s, const std::string& name, Operation op) {
  if (s.room) {
    fail(s, op, ErrorCode::AlreadyInRoom, "already in room " + s.room->name);
    return;
  }
  if (!checkName(s, name, config_.maxRoomNameLength, op, "room name")) return;
  App& a = app(s);
  auto it = a.rooms.find(name);
  if (it == a.rooms.end()) {
    fail(s, op, ErrorCode::RoomNotFound, "no room named " + name);
    return;
  }
  Room& r = *it->second;
  if (!r.options.open) {
    fail(s, op, ErrorCode::RoomClosed, "room " + name + " is closed");
    return;
  }
  // Player numbers are not reused, so a room that has handed them all out counts as full even with
  // few members. The limit matters because each number also selects a range of view ids.
  if ((r.options.maxPlayers != 0 && r.members.size() >= r.options.maxPlayers) || r.nextNumber > kMaxPlayerNumber) {
    fail(s, op, ErrorCode::RoomFull, "room " + name + " is full");
    return;
  }
  enterRoom(s, r, false);
}

void ServerLogic::onJoinRandom(Session& s) {
  if (s.room) {
    fail(s, Operation::JoinRandomRoom, ErrorCode::AlreadyInRoom, "already in room " + s.room->name);
    return;
  }
  // Gathers the rooms that onJoin would accept and that are also visible, then picks one with
  // equal chance. This is why enterRoom can be called without more checks.
  std::vector<Room*> candidates;
  for (auto& [name, r] : app(s).rooms) {
    const bool full = r->options.maxPlayers != 0 && r->members.size() >= r->options.maxPlayers;
    if (r->options.visible && r->options.open && !full && r->nextNumber <= kMaxPlayerNumber)
      candidates.push_back(r.get());
  }
  if (candidates.empty()) {
    fail(s, Operation::JoinRandomRoom, ErrorCode::NoMatchFound, "no open room to join");
    return;
  }
  std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
  enterRoom(s, *candidates[pick(random_)], false);
}

// Puts the session in the room, then tells the two sides apart: the newcomer gets a full snapshot,
// the others a short notice. Callers must already have checked that it is in no room and that this
// one has space.
void ServerLogic::enterRoom(Session& s, Room& room, bool created) {
  leaveLobby(s);
  s.room = &room;
  s.number = room.nextNumber++;
  s.props.clear();
  // Rooms end when their last member leaves, so this only applies to a room just created.
  if (room.members.empty()) room.host = s.number;
  // Added before the snapshot is built, so the newcomer finds itself in the player list.
  room.members.push_back({s.id, s.number});
  touchLobby(s, room);

  JoinedRoom joined;
  joined.created = created;
  joined.name = room.name;
  joined.options = room.options;
  joined.localNumber = s.number;
  joined.hostNumber = room.host;
  joined.roomProps = room.props;
  joined.level = room.level;
  for (const Member& m : room.members) {
    // Throws if the session is missing. That cannot happen while sessions leave their room before
    // they are erased.
    const Session& other = sessions_.at(m.session);
    joined.players.push_back({m.number, other.nickname, other.props});
  }
  for (const auto& [id, v] : room.sceneViews)
    joined.sceneViews.push_back({id, static_cast<uint8_t>(v.mode), v.owner});
  send(s.id, joined);
  // Queued after the room snapshot, so the client knows the room before its objects. The info
  // carries the present owners, because ownership changes are written into it.
  for (const auto& [id, obj] : room.objects) send(s.id, obj.info);
  sendRoom(room, PlayerJoined{{s.number, s.nickname, s.props}}, s.id);
  log("player joined: " + who(s) + " room " + room.name + (created ? " (creator, host)" : ""));
}

void ServerLogic::onLeave(Session& s) {
  if (!s.room) {
    fail(s, Operation::LeaveRoom, ErrorCode::NotInRoom, "not in a room");
    return;
  }
  leaveRoom(s);
  send(s.id, LeftRoom{});
}

// Shared by a requested leave, a drop and a lost connection; the session must be in a room. It is
// detached first, so the broadcasts below reach only those who stay.
void ServerLogic::leaveRoom(Session& s) {
  Room& room = *s.room;
  // Kept because the session's number is reset below while later messages still need it.
  const int32_t leaver = s.number;
  log("player left: " + who(s) + " room " + room.name);
  room.members.erase(std::remove_if(room.members.begin(), room.members.end(),
                                    [&](const Member& m) { return m.session == s.id; }),
                     room.members.end());
  s.room = nullptr;
  s.number = 0;
  s.props.clear();
  touchLobby(s, room);
  if (room.members.empty()) {
    // Copied because the erase below destroys the room and the name inside it.
    const std::string name = room.name;
    log("room ended: " + name);
    app(s).rooms.erase(name);  // `room` is gone from here on
    pruneApp(s.appKey);
    return;
  }
  sendRoom(room, PlayerLeft{leaver});
  if (room.host == leaver) {
    // New members are appended with rising numbers, so the front one has been there longest: if
    // #2, #5 and #7 remain, #2 becomes host.
    room.host = room.members.front().number;  // members are ordered by number
    log("host switched: room " + room.name + " to #" + std::to_string(room.host));
    sendRoom(room, HostChanged{room.host});
  }
  // The leaver's own objects go with it; what it merely owned returns to the room.
  for (auto it = room.objects.begin(); it != room.objects.end();) {
    Instantiated& info = it->second.info;
    // Objects made for the room outlive their creator. A player's own object goes as a whole, even
    // if others have taken over some of its views.
    if (!info.roomObject && info.creator == leaver) {
      sendRoom(room, Destroyed{info.firstViewId});
      it = room.objects.erase(it);
      continue;
    }
    // Owners are kept per view, and a view's id is the first id plus its index: in an object
    // starting at 2001, owners[2] belongs to view 2003.
    for (size_t i = 0; i < info.owners.size(); ++i) {
      if (info.owners[i] != leaver) continue;
      info.owners[i] = kRoomOwner;
      sendRoom(room, OwnershipChanged{info.firstViewId + static_cast<int32_t>(i), kRoomOwner, leaver});
    }
    ++it;
  }
  // Scene views are never removed by a leave; they only fall back to the room.
  for (auto& [id, v] : room.sceneViews) {
    if (v.owner != leaver) continue;
    v.owner = kRoomOwner;
    sendRoom(room, OwnershipChanged{id, kRoomOwner, leaver});
  }
}

// Sends the failure itself, so a handler only has to return on false.
bool ServerLogic::requireRoom(Session& s, Operation op) {
  if (s.room) return true;
  fail(s, op, ErrorCode::NotInRoom, "not in a room");
  return false;
}

// The pointer leads into the member list, so do not keep it past a join or leave. Null means that
// no such player is here.
ServerLogic::Member* ServerLogic::member(Room& room, int32_t number) {
  for (Member& m : room.members)
    if (m.number == number) return &m;
  return nullptr;
}

void ServerLogic::onRoomOptions(Session& s, const SetRoomOptions& m) {
  if (!requireRoom(s, Operation::SetRoomOptions)) return;
  Room& room = *s.room;
  // The mask says which fields the client meant to set; the others keep their values.
  if (m.mask & SetRoomOptions::kOpen) room.options.open = m.options.open;
  if (m.mask & SetRoomOptions::kVisible) room.options.visible = m.options.visible;
  // Lowering the limit removes nobody: five members with a new limit of 3 all stay, but no one
  // else can join.
  if (m.mask & SetRoomOptions::kMaxPlayers) room.options.maxPlayers = m.options.maxPlayers;
  touchLobby(s, room);
  log("room options: " + room.name + " open " + std::to_string(room.options.open) + " visible " +
      std::to_string(room.options.visible) + " max " + std::to_string(room.options.maxPlayers) + " by " + who(s));
  sendRoom(room, RoomOptionsChanged{room.options});
}

// Updates the room's properties (target 0) or one player's, all or nothing. The expected values
// allow a safe read-then-write: if two clients both expect a key to be absent and set it, the
// first succeeds and the second gets ValueMismatch.
void ServerLogic::onProperties(Session& s, const SetProperties& m) {
  if (!requireRoom(s, Operation::SetProperties)) return;
  Room& room = *s.room;
  engine::ValueMap* target = &room.props;
  if (m.target != 0) {
    Member* mem = member(room, m.target);
    if (!mem) {
      fail(s, Operation::SetProperties, ErrorCode::UnknownPlayer, "no player #" + std::to_string(m.target));
      return;
    }
    // A player's properties are that player's (its score, its choices): only the
    // player itself or the room's host may write them.
    if (m.target != s.number && room.host != s.number) {
      fail(s, Operation::SetProperties, ErrorCode::NotAllowed,
           "player #" + std::to_string(m.target) + "'s properties are written by that player or the host");
      return;
    }
    target = &sessions_.at(mem->session).props;
  }
  if (m.checkExpected) {
    for (const auto& [key, want] : m.expected) {
      auto it = target->find(key);
      // An expected null means the key must not exist. That is unambiguous because nulls are never
      // stored.
      const bool matches = want.isNull() ? it == target->end() : (it != target->end() && it->second == want);
      if (!matches) {
        fail(s, Operation::SetProperties, ErrorCode::ValueMismatch, "property " + key + " has changed");
        return;
      }
    }
  }
  // Changes are made on a copy, so an invalid third key does not leave the first two applied.
  engine::ValueMap next = *target;
  for (const auto& [key, value] : m.props) {
    if (key.empty() || key.size() > config_.maxRoomNameLength) {
      fail(s, Operation::SetProperties, ErrorCode::InvalidName, "invalid property key");
      return;
    }
    // Setting a key to null deletes it.
    if (value.isNull()) next.erase(key);
    else next[key] = value;
  }
  // Both limits apply to the merged result, so at the default cap of 64 keys an update may still
  // swap one key for another.
  if (next.size() > config_.maxPropertyKeys) {
    fail(s, Operation::SetProperties, ErrorCode::TooMany,
         "more than " + std::to_string(config_.maxPropertyKeys) + " properties");
    return;
  }
  if (encodedSize(next) > config_.maxPropertyBytes) {
    fail(s, Operation::SetProperties, ErrorCode::TooLarge,
         "properties larger than " + std::to_string(config_.maxPropertyBytes) + " bytes");
    return;
  }
  *target = std::move(next);
  // Only the changed keys are sent, nulls included, so that receivers can delete them as well. The
  // sender gets it too, which tells it that the update was accepted.
  sendRoom(room, PropertiesChanged{m.target, s.number, m.props});
}

void ServerLogic::onLoadLevel(Session& s, const LoadLevel& m) {
  if (!requireRoom(s, Operation::LoadLevel)) return;
  Room& room = *s.room;
  if (room.host != s.number) {
    fail(s, Operation::LoadLevel, ErrorCode::NotHost, "only the host loads the room's level");
    return;
  }
  if (m.level.empty()) {
    fail(s, Operation::LoadLevel, ErrorCode::InvalidName, "empty level name");
    return;
  }
  if (!checkName(s, m.level, config_.maxRoomNameLength, Operation::LoadLevel, "level name")) return;
  // Remembered for players who join later, since the snapshot in enterRoom includes it.
  room.level = m.level;
  // The old level's networked objects and scene views end with it.
  room.objects.clear();
  // No Destroyed messages are sent for what is cleared here; the level message below has to imply
  // it.
  room.sceneViews.clear();
  log("level: room " + room.name + " loads " + m.level);
  sendRoom(room, LevelLoad{m.level}, s.id);
}

void ServerLogic::onSceneViews(Session& s, const DeclareSceneViews& m) {
  if (!requireRoom(s, Operation::DeclareSceneViews)) return;
  Room& room = *s.room;
  if (room.host != s.number) {
    fail(s, Operation::DeclareSceneViews, ErrorCode::NotHost, "only the host declares scene views");
    return;
  }
  // All entries are checked before any is stored, so one bad view leaves the room unchanged.
  for (const SceneViewInfo& v : m.views) {
    if (v.viewId < 1 || v.viewId > kMaxSceneViewId || !validMode(v.mode)) {
      fail(s, Operation::DeclareSceneViews, ErrorCode::ViewIdInvalid,
           "scene view " + std::to_string(v.viewId) + " is invalid");
      return;
    }
  }
  // Only the mode is written. A view that already has an owner keeps it when it is declared again.
  for (const SceneViewInfo& v : m.views) room.sceneViews[v.viewId].mode = static_cast<OwnershipMode>(v.mode);
}

// Resolves a view id to its mode and to a pointer to its stored owner, so writing through the
// result changes the room itself. Low ids are scene views, with a null object; others are looked
// up among the instantiated objects.
bool ServerLogic::findView(Room& room, int32_t viewId, ViewRef& out) {
  if (viewId >= 1 && viewId <= kMaxSceneViewId) {
    SceneView& v = room.sceneViews[viewId];  // undeclared scene views are fixed and belong to the room
    out = {v.mode, &v.owner, nullptr};
    return true;
  }
  // Objects are keyed by their first view id, so the candidate is the last one starting at or
  // before this id. With objects at 2001 (three views) and 2010, id 2003 lands on the first at
  // index 2 and is found, while 2005 gives index 4 and is not.
  auto it = room.objects.upper_bound(viewId);
  if (it == room.objects.begin()) return false;
  --it;
  Instantiated& info = it->second.info;
  const int64_t index = static_cast<int64_t>(viewId) - info.firstViewId;
  if (index < 0 || index >= static_cast<int64_t>(info.modes.size())) return false;
  out = {static_cast<OwnershipMode>(info.modes[static_cast<size_t>(index)]), &info.owners[static_cast<size_t>(index)],
         &it->second};
  return true;
}

// Like findView, but reports the failure to the client. Use findView directly where a missing view
// should pass quietly.
bool ServerLogic::requireView(Session& s, Room& room, int32_t viewId, Operation op, ViewRef& out) {
  if (findView(room, viewId, out)) return true;
  fail(s, op, ErrorCode::UnknownView, "no view " + std::to_string(viewId));
  return false;
}

// Checks everything about the new object before storing it, and then tells the others. The sender
// has already created its copy, so each refusal must also tell it to remove that copy.
void ServerLogic::onInstantiate(Session& s, Instantiate&& m) {
  if (!requireRoom(s, Operation::Instantiate)) return;
  Room& room = *s.room;
  auto refuse = [&](ErrorCode code, const std::string& why) {
    fail(s, Operation::Instantiate, code, why);
    send(s.id, Destroyed{m.firstViewId});  // the sender made it already; it goes again
  };
  if (m.templateName.empty() || m.templateName.size() > config_.maxTemplateLength || !isCleanUtf8(m.templateName))
    return refuse(ErrorCode::InvalidName, "invalid template name");
  if (m.modes.empty() || m.modes.size() > config_.maxViewsPerObject)
    return refuse(ErrorCode::TooMany, "an instantiation has 1 to " + std::to_string(config_.maxViewsPerObject) +
                                          " views");
  if (!std::all_of(m.modes.begin(), m.modes.end(), validMode)) return refuse(ErrorCode::Malformed, "invalid mode");
  // Room objects outlast their creator, so only the host may add them.
  if (m.roomObject && room.host != s.number) return refuse(ErrorCode::NotHost, "only the host creates room objects");
  if (encodedSize(m.data) > config_.maxArgumentBytes) return refuse(ErrorCode::TooLarge, "instantiation data too large");
  if (room.objects.size() >= config_.maxObjectsPerRoom) return refuse(ErrorCode::TooMany, "too many objects in room");
  // Each player has its own block of ids, so clients can number objects without asking. If
  // kViewIdsPerPlayer were 1000, player #2 could use 2001 to 2999.
  const int64_t base = static_cast<int64_t>(s.number) * kViewIdsPerPlayer;
  const int64_t first = m.firstViewId;
  // Calculated in 64 bits, so a first id near the 32-bit limit cannot wrap around and pass the
  // range check.
  const int64_t last = first + static_cast<int64_t>(m.modes.size()) - 1;
  if (first <= base || last >= base + kViewIdsPerPlayer)
    return refuse(ErrorCode::ViewIdInvalid, "view ids outside the sender's range");
  // Stored objects never overlap, so checking the nearest neighbour on each side is enough. For
  // new views 2005 to 2007, an object starting at 2007 clashes, while one at 2001 with three views
  // ends at 2003 and does not.
  auto next = room.objects.lower_bound(m.firstViewId);
  if (next != room.objects.end() && next->first <= last) return refuse(ErrorCode::ViewIdInvalid, "view id in use");
  if (next != room.objects.begin()) {
    const Instantiated& prev = std::prev(next)->second.info;
    if (prev.firstViewId + static_cast<int64_t>(prev.modes.size()) > first)
      return refuse(ErrorCode::ViewIdInvalid, "view id in use");
  }
  Instantiated info;
  info.firstViewId = m.firstViewId;
  info.modes = std::move(m.modes);
  info.templateName = std::move(m.templateName);
  info.position = m.position;
  info.rotation = m.rotation;
  // Taken from the session, not from the message, so a client cannot name someone else as creator.
  info.creator = s.number;
  info.roomObject = m.roomObject;
  info.data = std::move(m.data);
  info.owners.assign(info.modes.size(), m.roomObject ? kRoomOwner : s.number);
  // Must come before the line below, which moves the info away.
  sendRoom(room, info, s.id);
  room.objects.emplace(info.firstViewId, NetObject{std::move(info)});
}

// The id of any view in the object will do, and the whole object goes. Scene views cannot be
// destroyed this way.
void ServerLogic::onDestroy(Session& s, const Destroy& m) {
  if (!requireRoom(s, Operation::Destroy)) return;
  Room& room = *s.room;
  ViewRef view;
  if (!findView(room, m.viewId, view) || !view.object) {
    fail(s, Operation::Destroy, ErrorCode::UnknownView, "no networked object with view " + std::to_string(m.viewId));
    return;
  }
  const Instantiated& info = view.object->info;
  // When views have different owners, the owner of the first one decides for the object.
  if (info.owners.front() != s.number && room.host != s.number) {
    fail(s, Operation::Destroy, ErrorCode::NotOwner, "only the owner or the host destroys an object");
    return;
  }
  // Copied because the erase destroys the info it is read from.
  const int32_t first = info.firstViewId;
  room.objects.erase(first);
  sendRoom(room, Destroyed{first}, s.id);
}

// Writes through the pointer that findView supplied, so players who join later see the new owner
// as well. The broadcast includes the client that asked, which is how it learns of its success.
void ServerLogic::setOwner(Room& room, int32_t viewId, ViewRef& view, int32_t newOwner) {
  const int32_t previous = *view.owner;
  *view.owner = newOwner;
  sendRoom(room, OwnershipChanged{viewId, newOwner, previous});
}

void ServerLogic::onRequestOwnership(Session& s, const RequestOwnership& m) {
  if (!requireRoom(s, Operation::RequestOwnership)) return;
  Room& room = *s.room;
  ViewRef view;
  if (!requireView(s, room, m.viewId, Operation::RequestOwnership, view)) return;
  if (*view.owner == s.number) return;  // already the owner
  switch (view.mode) {
    case OwnershipMode::Fixed:
      fail(s, Operation::RequestOwnership, ErrorCode::NotAllowed, "view " + std::to_string(m.viewId) + " is fixed");
      return;
    // Takeover needs no consent: the requester becomes owner at once, whoever had the view.
    case OwnershipMode::Takeover:
      setOwner(room, m.viewId, view, s.number);
      return;
    // The request is only passed on to whoever controls the view now. Nothing changes until that
    // client answers with a transfer.
    case OwnershipMode::Request: {
      const int32_t current = controller(room, *view.owner);
      if (current == s.number) {  // the host asking for a room object
        setOwner(room, m.viewId, view, s.number);
        return;
      }
      if (Member* owner = member(room, current)) send(owner->session, OwnershipRequested{m.viewId, s.number});
      return;
    }
  }
}

void ServerLogic::onTransferOwnership(Session& s, const TransferOwnership& m) {
  if (!requireRoom(s, Operation::TransferOwnership)) return;
  Room& room = *s.room;
  ViewRef view;
  if (!requireView(s, room, m.viewId, Operation::TransferOwnership, view)) return;
  if (view.mode == OwnershipMode::Fixed) {
    fail(s, Operation::TransferOwnership, ErrorCode::NotAllowed, "view " + std::to_string(m.viewId) + " is fixed");
    return;
  }
  // Asks for the controller instead of comparing owners, so that a view belonging to the room can
  // be handed on too.
  if (controller(room, *view.owner) != s.number) {
    fail(s, Operation::TransferOwnership, ErrorCode::NotOwner, "only the owner transfers a view");
    return;
  }
  // Giving a view back to the room is allowed; any other new owner must be a player who is
  // present.
  if (m.newOwner != kRoomOwner && !member(room, m.newOwner)) {
    fail(s, Operation::TransferOwnership, ErrorCode::UnknownPlayer, "no player #" + std::to_string(m.newOwner));
    return;
  }
  // Handing a view to its present owner changes nothing, so nobody is told.
  if (*view.owner == m.newOwner) return;
  setOwner(room, m.viewId, view, m.newOwner);
}

// Relays a call to the other members. The view has to exist, but the sender does not have to own
// it.
void ServerLogic::onRpc(Session& s, Rpc&& m) {
  if (!requireRoom(s, Operation::Rpc)) return;
  Room& room = *s.room;
  ViewRef view;
  if (!requireView(s, room, m.viewId, Operation::Rpc, view)) return;
  if (m.method.empty() || m.method.size() > config_.maxMethodLength || !isCleanUtf8(m.method)) {
    fail(s, Operation::Rpc, ErrorCode::InvalidName, "invalid method name");
    return;
  }
  // The target is only checked for range; it does not affect who receives the call.
  if (m.target > static_cast<uint8_t>(RpcTarget::Others)) {
    fail(s, Operation::Rpc, ErrorCode::Malformed, "invalid target");
    return;
  }
  if (encodedSize(m.args) > config_.maxArgumentBytes) {
    fail(s, Operation::Rpc, ErrorCode::TooLarge,
         m.method + " arguments larger than " + std::to_string(config_.maxArgumentBytes) + " bytes");
    return;
  }
  // A call to all has already run on its sender; everyone else gets it, stamped with the true sender.
  sendRoom(room, RpcCall{m.viewId, s.number, std::move(m.method), std::move(m.args)}, s.id);
}

// Relays frequent state updates from a view's controller. Updates that merely come too late are
// ignored without an error, because leaves and transfers make them normal; only an oversized one
// is reported.
void ServerLogic::onObserved(Session& s, ObservedState&& m) {
  if (!s.room) return;  // state racing a leave is dropped quietly
  Room& room = *s.room;
  ViewRef view;
  if (!findView(room, m.viewId, view)) return;
  if (controller(room, *view.owner) != s.number) return;  // a stale owner's state after a transfer
  if (m.state.size() > config_.maxObservedBytes) {
    fail(s, Operation::ObservedState, ErrorCode::TooLarge, "observed state too large");
    return;
  }
  sendRoom(room, ObservedStateFrom{m.viewId, s.number, std::move(m.state)}, s.id, Channel::Unsequenced);
}

}  // namespace net
