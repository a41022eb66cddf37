/*
 * Keeps a local picture of the room (players, properties, views, level) over an ENet connection
 * and turns what the server sends into events. service() does the network work and mostly just
 * queues decoded messages; dispatch() later applies each one and calls the handler, so callbacks
 * run there and not in the network loop. A lost or refused connection clears the picture straight
 * from service(). The order is connect, then the server's Welcome, which sets ready_, then a join;
 * requests made too early return false. A true result means that a request was sent, and the
 * answer comes as an event.
 */
#include "net/client/client.h"

#include <algorithm>

namespace net {

namespace {
constexpr double kConnectTimeoutSeconds = 5;
// A few quick round trips right after connecting, then a steady trickle.
constexpr int kQuickTimeRequests = 5;
constexpr double kQuickTimeInterval = 0.2;
constexpr double kSteadyTimeInterval = 2.0;

// Picks the event for a failed join-or-create: InvalidName, for example, is reported as
// CreateRoomFailed, while a code not listed here becomes JoinRoomFailed.
bool creationFailure(ErrorCode c) { return c == ErrorCode::RoomExists || c == ErrorCode::InvalidName; }
}  // namespace

Client::Client() = default;

Client::~Client() {
  // The peer lives inside the host's memory, so it goes first. A reset sends nothing, so the
  // server is not told.
  if (peer_) enet_peer_reset(peer_);
  if (host_enet_) enet_host_destroy(host_enet_);
}

double Client::localNow() const {
  // The steady clock does not jump when the system time is changed, which the server time estimate
  // relies on.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

double Client::time() const { return clock_.valid() ? clock_.serverTime(localNow()) : 0.0; }

template <class M>
bool Client::send(const M& m, Channel ch) {
  if (!peer_ || !transportUp_ || closing_) return false;
  return sendPacket(peer_, ch, encode(Message(m)));
}

// Returns false only when a connection already exists or is still closing. Other failures return
// true and arrive as a Disconnected event, so the game handles a bad address and an unanswered
// attempt in the same place.
bool Client::connect(const std::string& host, uint16_t port, const std::string& appId, const std::string& appVersion) {
  if (peer_) return false;
  ++generation_;
  resetSession();
  closing_ = false;
  appId_ = appId;
  appVersion_ = appVersion;
  if (!host_enet_) {
    // No address and one peer make a host that only connects outwards, once at a time. It is kept
    // for later connects.
    host_enet_ = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (host_enet_) {
      host_enet_->maximumPacketSize = DecodeLimits{}.maxMessageSize;
      host_enet_->maximumWaitingData = 16 * DecodeLimits{}.maxMessageSize;
    }
  }
  ENetAddress address{};
  if (!runtime_.ok() || !host_enet_ || enet_address_set_host(&address, host.c_str()) != 0) {
    queueDisconnected(DisconnectCause::InvalidAddress, ErrorCode::Ok, "cannot resolve " + host);
    return true;
  }
  address.port = port;
  peer_ = enet_host_connect(host_enet_, &address, kChannelCount, 0);
  if (!peer_) {
    queueDisconnected(DisconnectCause::ConnectFailed, ErrorCode::Ok, "no connection slot");
    return true;
  }
  // ENet counts in milliseconds, so 5 becomes 5000 as the upper limit for an unanswered attempt;
  // the zeros select ENet's defaults.
  enet_peer_timeout(peer_, 0, 0, static_cast<enet_uint32>(kConnectTimeoutSeconds * 1000));
  return true;
}

// With the transport up, the peer stays until ENet reports the end, so service() must keep
// running: the Disconnected event comes from there, and connect() returns false until then. An
// attempt still in progress is dropped at once, and its event is queued after the clearing so that
// it survives.
void Client::disconnect() {
  if (!peer_) return;
  ++generation_;
  if (transportUp_ && !closing_) {
    closing_ = true;
    enet_peer_disconnect(peer_, 0);
    enet_host_flush(host_enet_);
    queue_.clear();  // nothing more from this connection is delivered
    held_.clear();
    return;
  }
  if (!transportUp_) {
    enet_peer_reset(peer_);
    peer_ = nullptr;
    queue_.clear();
    held_.clear();
    queueDisconnected(DisconnectCause::ClientDisconnect, ErrorCode::Ok, "disconnected by the game");
  }
}

void Client::clearRoom() {
  joining_ = false;
  inRoom_ = false;
  roomName_.clear();
  roomOptions_ = {};
  roomProps_.clear();
  players_.clear();
  localNumber_ = host_ = 0;
  level_.clear();
  objects_.clear();
  held_.clear();  // what waited belonged to the room
  for (auto it = views_.begin(); it != views_.end();) it = it->second.scene ? std::next(it) : views_.erase(it);
  // Player numbers mean nothing outside their room, so the scene views that stay go back to the
  // room owner.
  for (auto& [id, v] : views_) v.owner = kRoomOwner;
}

// Forgets what the server told us, but keeps nickname_ and sceneViews_, which come from this
// machine and are sent again in the next session.
void Client::resetSession() {
  transportUp_ = false;
  ready_ = false;
  inLobby_ = false;
  roomList_.clear();
  clearRoom();
  clock_ = TimeEstimate{};
  timeRequestsSent_ = 0;
}

void Client::queueDisconnected(DisconnectCause cause, ErrorCode code, std::string message) {
  queue_.push_back(Event{event::Disconnected{cause, code, std::move(message)}});
}

void Client::service() {
  if (!host_enet_) return;
  ENetEvent ev;
  // A timeout of zero makes this a poll: it drains what has arrived and does not hold up the
  // frame.
  while (host_enet_ && enet_host_service(host_enet_, &ev, 0) > 0) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // Must come before the Hello below, because send() refuses everything while this is false.
        transportUp_ = true;
        // ENet's own timeouts from here on (a dead server is noticed within seconds).
        enet_peer_timeout(peer_, 0, 2000, 8000);
        openThrottle(peer_);
        queue_.push_back(Event{event::Connected{}});
        send(Hello{kMagic, kProtocolVersion, appId_, appVersion_});
        break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        // Both flags are copied before the reset wipes them, since they decide the cause. With no
        // reason code from the server, an attempt that was never up is ConnectFailed, and one that
        // was up is ConnectionLost.
        const bool wasUp = transportUp_;
        const bool byUs = closing_;
        peer_ = nullptr;
        resetSession();
        closing_ = false;
        if (byUs) {
          queueDisconnected(DisconnectCause::ClientDisconnect, ErrorCode::Ok, "disconnected by the game");
        } else if (ev.data != 0) {
          // The server's reason travels with the disconnect too (its refusal may not have arrived).
          const auto code = static_cast<ErrorCode>(ev.data);
          queueDisconnected(code == ErrorCode::ServerShutdown ? DisconnectCause::ServerShutdown
                                                              : DisconnectCause::ServerRefused,
                            code, std::string("closed by the server: ") + errorName(code));
        } else if (!wasUp) {
          queueDisconnected(DisconnectCause::ConnectFailed, ErrorCode::Ok, "the server did not answer");
        } else {
          queueDisconnected(DisconnectCause::ConnectionLost, ErrorCode::Ok, "the connection was lost");
        }
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        // The span only borrows the packet's memory, so decoding has to finish before the packet
        // is destroyed.
        Decoded d = decode(std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength));
        enet_packet_destroy(ev.packet);
        if (closing_ || !peer_) break;
        if (!d.message || isClientMessage(messageType(*d.message))) {
          // The server speaks nonsense: stop listening to it.
          const std::string why = d.message ? "a client message from the server" : d.error;
          enet_peer_reset(peer_);
          peer_ = nullptr;
          resetSession();
          // Messages queued ahead of the bad one go as well, which leaves Disconnected as the only
          // entry in the queue.
          queue_.clear();
          held_.clear();
          queueDisconnected(DisconnectCause::ProtocolError, ErrorCode::Malformed, why);
          break;
        }
        if (auto* r = std::get_if<Refused>(&*d.message)) {
          // The server is done with this connection: end it here, with its cause.
          const auto code = static_cast<ErrorCode>(r->code);
          // ENet raises no disconnect event after this call, so the cleanup and the event have to
          // be made here.
          enet_peer_disconnect_now(peer_, 0);
          peer_ = nullptr;
          resetSession();
          queueDisconnected(code == ErrorCode::ServerShutdown ? DisconnectCause::ServerShutdown
                                                              : DisconnectCause::ServerRefused,
                            code, r->message);
          break;
        }
        if (auto* t = std::get_if<TimeReply>(&*d.message)) {
          // Handled on arrival and not queued, because time spent waiting for dispatch() would be
          // taken for travel time.
          clock_.addSample(t->clientTime, t->serverTime, localNow());
          break;
        }
        if (auto* w = std::get_if<Welcome>(&*d.message)) {
          // Time requests start only once the clock is valid, so the first estimate has to come
          // from the Welcome. The zero below makes the first request due at once. The Welcome
          // itself is still queued, for apply().
          clock_.seed(w->serverTime, localNow());
          nextTimeRequest_ = 0;
        }
        queue_.push_back(Item{std::move(*d.message)});
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  if (transportUp_ && clock_.valid() && !closing_) {
    const double now = localNow();
    if (now >= nextTimeRequest_) {
      send(TimeRequest{now}, Channel::Unsequenced);
      ++timeRequestsSent_;
      // The counter is raised first, so requests one to four are each followed by a 0.2 s gap and
      // the fifth by 2 s: five samples in about 0.8 s, then one every two seconds.
      nextTimeRequest_ = now + (timeRequestsSent_ < kQuickTimeRequests ? kQuickTimeInterval : kSteadyTimeInterval);
    }
  }
  // Sends out what was queued above without waiting for the next call.
  if (host_enet_) enet_host_flush(host_enet_);
}

// Tells what may wait while a level loads. Connection events, JoinedRoom and LeftRoom are not in
// the list, so they get through during a hold.
bool Client::isRoomMessage(const Item& item) {
  if (const Event* e = std::get_if<Event>(&item))
    return std::holds_alternative<event::RemoteCall>(*e) || std::holds_alternative<event::LoadLevel>(*e);
  switch (messageType(std::get<Message>(item))) {
    case MsgType::PlayerJoined: case MsgType::PlayerLeft: case MsgType::PlayerRenamed: case MsgType::HostChanged:
    case MsgType::RoomOptionsChanged: case MsgType::PropertiesChanged: case MsgType::LevelLoad:
    case MsgType::Instantiated: case MsgType::Destroyed: case MsgType::OwnershipRequested:
    case MsgType::OwnershipChanged: case MsgType::RpcCall: case MsgType::ObservedStateFrom:
      return true;
    default:
      return false;
  }
}

void Client::dispatch(const std::function<void(const Event&)>& handler) {
  if (!hold_ && !held_.empty()) {
    // Released: what waited comes first, in its order.
    for (auto& item : queue_) held_.push_back(std::move(item));
    // With a and b held and c queued, held_ is now a, b, c; the swap makes that the queue.
    queue_.swap(held_);
    held_.clear();
  }
  // Only what is queued now; what the handler causes comes in a later dispatch.
  std::deque<Item> batch;
  batch.swap(queue_);
  while (!batch.empty()) {
    Item item = std::move(batch.front());
    batch.pop_front();
    // hold_ is read for each item, so a hold begun inside a callback already covers the rest of
    // this batch.
    if (hold_ && isRoomMessage(item)) {
      if (const Message* m = std::get_if<Message>(&item); m && std::holds_alternative<ObservedStateFrom>(*m))
        continue;  // stale by the time the level has loaded
      held_.push_back(std::move(item));
      continue;
    }
    // connect() and disconnect() both raise the number. If it moved during the callback, the
    // remaining items belong to the old connection and are dropped, while events queued in the
    // meantime stay in queue_ for the next dispatch.
    const uint64_t generation = generation_;
    deliver(std::move(item), handler);
    if (generation != generation_) batch.clear();  // the game disconnected inside a callback
  }
}

std::vector<Event> Client::dispatch() {
  std::vector<Event> out;
  // All the state changes have been applied by the time the caller reads the list. A player who
  // joined and left in one batch has both events but is no longer found by player().
  dispatch([&](const Event& e) { out.push_back(e); });
  return out;
}

void Client::deliver(Item&& item, const std::function<void(const Event&)>& handler) {
  if (Event* e = std::get_if<Event>(&item)) {
    handler(*e);
    return;
  }
  apply(std::move(std::get<Message>(item)), handler);
}

// Branches that change the client's state do so before they emit, so a handler that asks the
// client sees the new situation. A return inside the visitor ends this one message only.
void Client::apply(Message&& msg, const std::function<void(const Event&)>& emit) {
  std::visit(
      [&](auto&& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Welcome>) {
          ready_ = true;
          // A nickname set before the session was ready has only been stored so far, so it is sent
          // now.
          if (!nickname_.empty()) send(SetNickname{nickname_});
          emit(event::ConnectedToMaster{});
        } else if constexpr (std::is_same_v<T, OpFailed>) {
          const auto op = static_cast<Operation>(m.op);
          const auto code = static_cast<ErrorCode>(m.code);
          const bool roomOp = op == Operation::CreateRoom || op == Operation::JoinRoom ||
                              op == Operation::JoinOrCreateRoom || op == Operation::JoinRandomRoom;
          // AlreadyInRoom does not say that a join under way has failed, so the flag is left for
          // JoinedRoom or LeftRoom to clear through clearRoom().
          if (roomOp && code != ErrorCode::AlreadyInRoom) joining_ = false;
          if (op == Operation::CreateRoom || (op == Operation::JoinOrCreateRoom && creationFailure(code)))
            emit(event::CreateRoomFailed{code, m.message});
          else if (op == Operation::JoinRoom || op == Operation::JoinOrCreateRoom)
            emit(event::JoinRoomFailed{code, m.message});
          else if (op == Operation::JoinRandomRoom)
            emit(event::JoinRandomFailed{code, m.message});
          else
            emit(event::OperationFailed{op, code, m.message});
        } else if constexpr (std::is_same_v<T, LobbyJoined>) {
          inLobby_ = true;
          roomList_.clear();
          emit(event::JoinedLobby{});
        } else if constexpr (std::is_same_v<T, RoomList>) {
          // The message holds changes, not the full list: roomList_ adds them up, while the event
          // passes on just the changes.
          for (const RoomListEntry& r : m.rooms) {
            if (r.removed) roomList_.erase(r.name);
            else roomList_[r.name] = r;
          }
          emit(event::RoomListUpdate{std::move(m.rooms)});
        } else if constexpr (std::is_same_v<T, JoinedRoom>) {
          clearRoom();
          inLobby_ = false;
          roomList_.clear();
          inRoom_ = true;
          roomName_ = m.name;
          roomOptions_ = m.options;
          roomProps_ = std::move(m.roomProps);
          localNumber_ = m.localNumber;
          host_ = m.hostNumber;
          nextViewIndex_ = 1;
          players_.clear();
          for (PlayerInfo& p : m.players)
            players_[p.number] = Player{p.number, std::move(p.nickname), std::move(p.props), p.number == localNumber_};
          // Entries are created even for views whose scene is not loaded here yet, so the owner is
          // already known when the scene registers them.
          for (const SceneViewInfo& v : m.sceneViews) {
            ViewState& st = views_[v.viewId];
            st.viewId = v.viewId;
            st.scene = true;
            st.mode = static_cast<OwnershipMode>(v.mode);
            st.owner = v.owner;
          }
          level_ = m.level;
          // The level the room had when we joined: the callbacks below may already set a
          // new one (a creator's host loading its level), which must not be loaded twice.
          const std::string joinedLevel = m.level;
          if (m.created) emit(event::CreatedRoom{});
          emit(event::JoinedRoom{});
          // Declares the views registered so far; a host's later ones go out singly from
          // registerSceneView().
          if (isHost()) declareSceneViews();
          if (autoSync_ && !joinedLevel.empty()) emit(event::LoadLevel{joinedLevel});
        } else if constexpr (std::is_same_v<T, LeftRoom>) {
          clearRoom();
          emit(event::LeftRoom{});
          // The same event as after the Welcome, so one handler can start the next join in both
          // cases.
          if (ready_) emit(event::ConnectedToMaster{});
        } else if constexpr (std::is_same_v<T, PlayerJoined>) {
          Player p{m.player.number, std::move(m.player.nickname), std::move(m.player.props), false};
          players_[p.number] = p;
          emit(event::PlayerEntered{std::move(p)});
        } else if constexpr (std::is_same_v<T, PlayerLeft>) {
          auto it = players_.find(m.number);
          if (it == players_.end()) return;
          // Moved out before the erase, so the event still carries the name and properties of the
          // player who left.
          Player p = std::move(it->second);
          players_.erase(it);
          emit(event::PlayerLeft{std::move(p)});
        } else if constexpr (std::is_same_v<T, PlayerRenamed>) {
          auto it = players_.find(m.number);
          if (it != players_.end()) it->second.nickname = m.nickname;
          emit(event::PlayerRenamed{m.number, m.nickname});
        } else if constexpr (std::is_same_v<T, HostChanged>) {
          host_ = m.number;
          // Views registered while another machine was host were not declared from here, so the
          // new host sends its whole list.
          if (isHost()) declareSceneViews();
          emit(event::HostSwitched{m.number});
        } else if constexpr (std::is_same_v<T, RoomOptionsChanged>) {
          roomOptions_ = m.options;
          emit(event::RoomOptionsChanged{m.options});
        } else if constexpr (std::is_same_v<T, PropertiesChanged>) {
          // Target 0 is the room, any other number a player. A null value deletes its key, and the
          // event still contains that null, so a handler can tell a removal from a change.
          engine::ValueMap* target = &roomProps_;
          if (m.target != 0) {
            auto it = players_.find(m.target);
            if (it == players_.end()) return;
            target = &it->second.props;
          }
          for (const auto& [k, v] : m.changed) {
            if (v.isNull()) target->erase(k);
            else (*target)[k] = v;
          }
          if (m.target == 0) emit(event::RoomPropertiesChanged{std::move(m.changed), m.sender});
          else emit(event::PlayerPropertiesChanged{m.target, std::move(m.changed), m.sender});
        } else if constexpr (std::is_same_v<T, LevelLoad>) {
          level_ = m.level;
          // The old level's objects and scene views end with it.
          for (auto it = views_.begin(); it != views_.end();) it = it->second.scene ? std::next(it) : views_.erase(it);
          objects_.clear();
          if (autoSync_) emit(event::LoadLevel{m.level});
        } else if constexpr (std::is_same_v<T, Instantiated>) {
          addViews(m);
          emit(event::Instantiated{std::move(m)});
        } else if constexpr (std::is_same_v<T, Destroyed>) {
          removeObject(m.viewId);
          emit(event::Destroyed{m.viewId});
        } else if constexpr (std::is_same_v<T, OwnershipRequested>) {
          emit(event::OwnershipRequest{m.viewId, m.requester});
        } else if constexpr (std::is_same_v<T, OwnershipChanged>) {
          auto it = views_.find(m.viewId);
          if (it != views_.end()) it->second.owner = m.owner;
          emit(event::OwnershipTransferred{m.viewId, m.owner, m.previous});
        } else if constexpr (std::is_same_v<T, RpcCall>) {
          emit(event::RemoteCall{m.viewId, m.sender, std::move(m.method), std::move(m.args)});
        } else if constexpr (std::is_same_v<T, ObservedStateFrom>) {
          emit(event::ObservedState{m.viewId, m.sender, std::move(m.state)});
        }
      },
      std::move(msg));
}

// An object is recorded as its first id and a count: first id 41 with three modes gives views 41,
// 42 and 43. A view beyond the end of the owners list falls to the creator.
void Client::addViews(const Instantiated& info) {
  objects_[info.firstViewId] = info.modes.size();
  for (size_t i = 0; i < info.modes.size(); ++i) {
    const int32_t id = info.firstViewId + static_cast<int32_t>(i);
    views_[id] = ViewState{id, static_cast<OwnershipMode>(info.modes[i]),
                           i < info.owners.size() ? info.owners[i] : info.creator, info.creator, false};
  }
}

// Acts only on an object's first id. An id from the middle, or one already removed, changes
// nothing, so a second removal does no harm.
void Client::removeObject(int32_t firstViewId) {
  auto it = objects_.find(firstViewId);
  if (it == objects_.end()) return;
  for (size_t i = 0; i < it->second; ++i) views_.erase(firstViewId + static_cast<int32_t>(i));
  objects_.erase(it);
}

void Client::declareSceneViews() {
  DeclareSceneViews d;
  for (const auto& [id, mode] : sceneViews_) d.views.push_back({id, static_cast<uint8_t>(mode), kRoomOwner});
  if (!d.views.empty()) send(d);
}

void Client::setNickname(const std::string& nickname) {
  nickname_ = nickname;
  if (ready_) send(SetNickname{nickname});
}

bool Client::joinLobby() { return ready_ && send(JoinLobby{}); }

bool Client::createRoom(const std::string& name, const RoomOptions& options) {
  if (!ready_ || inRoom_ || joining_) return false;
  // Stays true until an answer comes, which blocks a second request in between. If the send fails
  // it is false again, and the game may retry at once.
  joining_ = send(CreateRoom{name, options});
  return joining_;
}

bool Client::joinRoom(const std::string& name) {
  if (!ready_ || inRoom_ || joining_) return false;
  joining_ = send(JoinRoom{name});
  return joining_;
}

bool Client::joinOrCreateRoom(const std::string& name, const RoomOptions& options) {
  if (!ready_ || inRoom_ || joining_) return false;
  joining_ = send(JoinOrCreateRoom{name, options});
  return joining_;
}

bool Client::joinRandomRoom() {
  if (!ready_ || inRoom_ || joining_) return false;
  joining_ = send(JoinRandomRoom{});
  return joining_;
}

bool Client::leaveRoom() { return inRoom_ && send(LeaveRoom{}); }

// The mask names the field that is meant; the other fields of the options just hold their
// defaults.
bool Client::sendRoomOptions(uint8_t mask, const RoomOptions& o) {
  return inRoom_ && send(SetRoomOptions{mask, o});
}
bool Client::setRoomOpen(bool open) {
  RoomOptions o;
  o.open = open;
  return sendRoomOptions(SetRoomOptions::kOpen, o);
}
bool Client::setRoomVisible(bool visible) {
  RoomOptions o;
  o.visible = visible;
  return sendRoomOptions(SetRoomOptions::kVisible, o);
}
bool Client::setRoomMaxPlayers(uint8_t maxPlayers) {
  RoomOptions o;
  o.maxPlayers = maxPlayers;
  return sendRoomOptions(SetRoomOptions::kMaxPlayers, o);
}

bool Client::sendProperties(int32_t target, const engine::ValueMap& props,
                            const std::optional<engine::ValueMap>& expected) {
  if (!inRoom_) return false;
  // Whether a condition was given travels as its own flag, since no condition and an empty one
  // would otherwise look alike.
  return send(SetProperties{target, props, expected.has_value(), expected.value_or(engine::ValueMap{})});
}
bool Client::setRoomProperties(const engine::ValueMap& props, const std::optional<engine::ValueMap>& expected) {
  return sendProperties(0, props, expected);
}
bool Client::setPlayerProperties(int32_t number, const engine::ValueMap& props,
                                 const std::optional<engine::ValueMap>& expected) {
  // Number 0 would address the room's properties, so it is refused here.
  return number != 0 && sendProperties(number, props, expected);
}

std::vector<Player> Client::players() const {
  std::vector<Player> out;
  out.reserve(players_.size());
  for (const auto& [n, p] : players_) out.push_back(p);
  return out;
}

std::optional<Player> Client::player(int32_t number) const {
  auto it = players_.find(number);
  if (it == players_.end()) return std::nullopt;
  return it->second;
}

// With sync off nothing is sent and only this machine loads. The load is queued, not called
// directly, so it reaches the handler through dispatch() like one ordered by the server.
bool Client::loadLevel(const std::string& level) {
  if (!isHost() || level.empty()) return false;
  if (autoSync_) {
    if (!send(LoadLevel{level})) return false;
    level_ = level;
    for (auto it = views_.begin(); it != views_.end();) it = it->second.scene ? std::next(it) : views_.erase(it);
    objects_.clear();
  }
  queue_.push_back(Event{event::LoadLevel{level}});
  return true;
}

int32_t Client::instantiate(const std::string& templateName, engine::Vec3 position, engine::Quat rotation,
                            const std::vector<OwnershipMode>& modes, bool roomObject, const engine::ValueArray& data) {
  if (!inRoom_ || modes.empty() || (roomObject && !isHost())) return 0;
  // Keeps the ids inside this player's block. If a block had 1000 ids and the next index were 990,
  // five views would pass, but twenty would reach 1010, in the next player's range. Destroying
  // gives no index back, so the limit covers the whole stay in the room.
  if (nextViewIndex_ + static_cast<int32_t>(modes.size()) >= kViewIdsPerPlayer) return 0;
  Instantiate m;
  // With a block of 1000, player 3 at index 7 would get 3007. Separate blocks let each machine
  // choose ids without asking the server.
  m.firstViewId = localNumber_ * kViewIdsPerPlayer + nextViewIndex_;
  for (OwnershipMode mode : modes) m.modes.push_back(static_cast<uint8_t>(mode));
  m.templateName = templateName;
  m.position = position;
  m.rotation = rotation;
  m.roomObject = roomObject;
  m.data = data;
  if (!send(m)) return 0;
  nextViewIndex_ += static_cast<int32_t>(modes.size());
  // The views are recorded without waiting for the server, so the caller can use them on return.
  // This happens only after a successful send; a failed one uses up no ids.
  Instantiated info;
  info.firstViewId = m.firstViewId;
  info.modes = m.modes;
  info.creator = localNumber_;
  info.roomObject = roomObject;
  info.owners.assign(modes.size(), roomObject ? kRoomOwner : localNumber_);
  addViews(info);
  return m.firstViewId;
}

bool Client::destroy(int32_t viewId) {
  if (!inRoom_) return false;
  // Finds the object that contains the id. With objects starting at 41 (three views) and 50, id 42
  // finds 50 and steps back to 41; id 45 also lands on 41 but lies past 43, so it is refused.
  auto it = objects_.upper_bound(viewId);
  if (it == objects_.begin()) return false;
  --it;
  if (viewId >= it->first + static_cast<int32_t>(it->second)) return false;
  const int32_t first = it->first;
  if (!isMine(first) && !isHost() && owner(first) != localNumber_) return false;
  if (!send(Destroy{first})) return false;
  removeObject(first);
  return true;
}

void Client::registerSceneView(int32_t viewId, OwnershipMode mode) {
  if (viewId < 1 || viewId > kMaxSceneViewId) return;
  sceneViews_[viewId] = mode;
  // The owner is left alone, so a view already listed by JoinedRoom keeps the owner the server
  // gave it.
  ViewState& st = views_[viewId];
  st.viewId = viewId;
  st.scene = true;
  st.mode = mode;
  if (isHost()) send(DeclareSceneViews{{SceneViewInfo{viewId, static_cast<uint8_t>(mode), kRoomOwner}}});
}

void Client::unregisterSceneView(int32_t viewId) {
  sceneViews_.erase(viewId);
  auto it = views_.find(viewId);
  if (it != views_.end() && it->second.scene) views_.erase(it);
}

std::optional<ViewState> Client::view(int32_t viewId) const {
  auto it = views_.find(viewId);
  if (it == views_.end()) return std::nullopt;
  return it->second;
}

int32_t Client::owner(int32_t viewId) const {
  auto it = views_.find(viewId);
  // An unknown id gives the same answer as a room object; view() tells the two apart.
  return it == views_.end() ? kRoomOwner : it->second.owner;
}

bool Client::isMine(int32_t viewId) const {
  auto it = views_.find(viewId);
  if (it == views_.end()) return false;
  if (!inRoom_) return it->second.scene;  // offline, the local scene is this machine's
  return it->second.owner == localNumber_ || (it->second.owner == kRoomOwner && isHost());
}

bool Client::requestOwnership(int32_t viewId) {
  auto it = views_.find(viewId);
  if (!inRoom_ || it == views_.end() || it->second.owner == localNumber_) return false;
  // The local owner does not change here, only when OwnershipChanged arrives. The same holds for
  // transferOwnership().
  return send(RequestOwnership{viewId});
}

bool Client::transferOwnership(int32_t viewId, int32_t newOwner) {
  if (!inRoom_ || !isMine(viewId)) return false;
  return send(TransferOwnership{viewId, newOwner});
}

bool Client::rpc(int32_t viewId, const std::string& method, const engine::ValueArray& args, RpcTarget target,
                 LocalCopy local) {
  if (!inRoom_) return false;
  // Sent first, so a failed send leaves no local copy behind. The queued copy runs in a later
  // dispatch(); callers that have already run the method pass Skip.
  if (!send(Rpc{viewId, method, static_cast<uint8_t>(target), args})) return false;
  if (target == RpcTarget::All && local == LocalCopy::Queue)
    queue_.push_back(Event{event::RemoteCall{viewId, localNumber_, method, args}});
  return true;
}

bool Client::sendObservedState(int32_t viewId, const Bytes& state) {
  if (!inRoom_ || !isMine(viewId)) return false;
  return send(ObservedState{viewId, state}, Channel::Unsequenced);
}

Client::Traffic Client::traffic() const {
  // The totals belong to the host, which outlives single connections, so they run on across
  // reconnects.
  if (!host_enet_) return {};
  return {host_enet_->totalSentData, host_enet_->totalSentPackets, host_enet_->totalReceivedData,
          host_enet_->totalReceivedPackets};
}

}  // namespace net
