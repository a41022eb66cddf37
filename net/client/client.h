#pragma once
// The client of the room service, used from the game's main thread. service()
// pumps the network; dispatch() delivers what happened, in order, and applies
// it to the state this client shows (room, players, properties, views): no
// callback ever runs inside the call that caused it. While a level loads
// (holdRoomMessages(true)) room messages wait and are delivered once released.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "net/client/client_events.h"
#include "net/client/time_estimate.h"
#include "net/protocol/messages.h"
#include "net/transport/enet_transport.h"

namespace net {

enum class LocalCopy : uint8_t { Queue, Skip };

struct ViewState {
  int32_t viewId = 0;
  OwnershipMode mode = OwnershipMode::Fixed;
  int32_t owner = kRoomOwner;
  int32_t creator = 0;
  bool scene = false;
};

class Client {
 public:
  Client();
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // ---- connection ----
  // Starts connecting; the outcome arrives as Connected then ConnectedToMaster,
  // or Disconnected with a cause. False when already connected or connecting.
  bool connect(const std::string& host, uint16_t port, const std::string& appId, const std::string& appVersion);
  void disconnect();
  bool isConnected() const { return ready_; }  // connected to the master: ready for matchmaking
  bool isConnecting() const { return peer_ != nullptr && !ready_; }
  void service();
  void dispatch(const std::function<void(const Event&)>& handler);
  std::vector<Event> dispatch();  // the same, collecting the events

  void setNickname(const std::string& nickname);
  const std::string& nickname() const { return nickname_; }
  // With automatic scene sync on, the host's loadLevel() carries every member along.
  void setAutomaticallySyncScene(bool on) { autoSync_ = on; }
  bool automaticallySyncScene() const { return autoSync_; }
  // Room messages wait while held (a level is loading) and come once released.
  void holdRoomMessages(bool hold) { hold_ = hold; }
  bool holdingRoomMessages() const { return hold_; }

  // Network time in seconds since the server started; 0 until connected.
  double time() const;
  double roundTrip() const { return clock_.roundTrip(); }

  // ---- lobby and rooms ----
  bool joinLobby();
  bool inLobby() const { return inLobby_; }
  // Rows of every listed room as the lobby last reported them.
  const std::map<std::string, RoomListEntry>& roomList() const { return roomList_; }
  bool createRoom(const std::string& name, const RoomOptions& options = {});
  bool joinRoom(const std::string& name);
  bool joinOrCreateRoom(const std::string& name, const RoomOptions& options = {});
  bool joinRandomRoom();
  bool leaveRoom();
  bool inRoom() const { return inRoom_; }
  const std::string& roomName() const { return roomName_; }
  const RoomOptions& roomOptions() const { return roomOptions_; }
  bool setRoomOpen(bool open);
  bool setRoomVisible(bool visible);
  bool setRoomMaxPlayers(uint8_t maxPlayers);
  const engine::ValueMap& roomProperties() const { return roomProps_; }
  // Writes go to the server, which sends the changed keys to every member,
  // this one included; with `expected`, the write succeeds only if each
  // expected key still holds its value (null: is still absent).
  bool setRoomProperties(const engine::ValueMap& props, const std::optional<engine::ValueMap>& expected = {});
  bool setPlayerProperties(int32_t number, const engine::ValueMap& props,
                           const std::optional<engine::ValueMap>& expected = {});

  // ---- players ----
  int32_t localNumber() const { return localNumber_; }
  int32_t hostNumber() const { return host_; }
  bool isHost() const { return inRoom_ && host_ == localNumber_; }
  std::vector<Player> players() const;  // ordered by number
  std::optional<Player> player(int32_t number) const;
  size_t playerCount() const { return players_.size(); }

  // ---- scene sync ----
  // Host only. Queues LoadLevel for this client and, with scene sync on,
  // records the level in the room so that members and later joiners load it.
  bool loadLevel(const std::string& level);

  // ---- networked objects and views ----
  // Creates `modes.size()` views with consecutive ids, owned by this player or,
  // for a room object (host only), by the room. Returns the first view id, or 0.
  int32_t instantiate(const std::string& templateName, engine::Vec3 position, engine::Quat rotation,
                      const std::vector<OwnershipMode>& modes, bool roomObject = false,
                      const engine::ValueArray& data = {});
  // The first view id the next instantiate() will take.
  int32_t nextViewId() const { return localNumber_ * kViewIdsPerPlayer + nextViewIndex_; }
  // The owner or the host removes an instantiated object (by any of its views).
  bool destroy(int32_t viewId);
  // Scene-placed views carry fixed ids (1..kMaxSceneViewId), equal everywhere;
  // the host tells the server their ownership modes.
  void registerSceneView(int32_t viewId, OwnershipMode mode);
  void unregisterSceneView(int32_t viewId);
  std::optional<ViewState> view(int32_t viewId) const;
  bool isMine(int32_t viewId) const;
  int32_t owner(int32_t viewId) const;  // kRoomOwner for room objects
  bool requestOwnership(int32_t viewId);
  bool transferOwnership(int32_t viewId, int32_t newOwner);
  // A call to all also runs here: queued for the next dispatch (LocalCopy::Queue)
  // or left to the caller, who runs it at once (LocalCopy::Skip).
  bool rpc(int32_t viewId, const std::string& method, const engine::ValueArray& args, RpcTarget target,
           LocalCopy local = LocalCopy::Queue);
  bool sendObservedState(int32_t viewId, const Bytes& state);

  // ENet datagrams this client's host sent and received since it was first
  // used: every message with ENet's protocol headers, acknowledgements, pings
  // and time probes included; not the UDP and IP headers.
  struct Traffic {
    uint64_t sentBytes = 0, sentDatagrams = 0, receivedBytes = 0, receivedDatagrams = 0;
  };
  Traffic traffic() const;

 private:
  using Item = std::variant<Message, Event>;
  template <class M>
  bool send(const M& m, Channel ch = Channel::Reliable);
  bool sendRoomOptions(uint8_t mask, const RoomOptions& o);
  bool sendProperties(int32_t target, const engine::ValueMap& props, const std::optional<engine::ValueMap>& expected);
  double localNow() const;
  void resetSession();
  void clearRoom();
  void queueDisconnected(DisconnectCause cause, ErrorCode code, std::string message);
  static bool isRoomMessage(const Item& item);
  void deliver(Item&& item, const std::function<void(const Event&)>& handler);
  void apply(Message&& m, const std::function<void(const Event&)>& emit);
  void addViews(const Instantiated& info);
  void removeObject(int32_t firstViewId);
  void declareSceneViews();

  EnetRuntime runtime_;
  ENetHost* host_enet_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool transportUp_ = false;
  bool ready_ = false;
  bool closing_ = false;
  std::string appId_, appVersion_;
  std::string nickname_;
  bool autoSync_ = false;
  bool hold_ = false;
  std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
  TimeEstimate clock_;
  double nextTimeRequest_ = 0;
  int timeRequestsSent_ = 0;

  uint64_t generation_ = 0;  // changes on connect() and disconnect()
  std::deque<Item> queue_;
  std::deque<Item> held_;

  bool inLobby_ = false;
  std::map<std::string, RoomListEntry> roomList_;
  bool joining_ = false;
  bool inRoom_ = false;
  std::string roomName_;
  RoomOptions roomOptions_;
  engine::ValueMap roomProps_;
  int32_t localNumber_ = 0;
  int32_t host_ = 0;
  std::map<int32_t, Player> players_;
  std::string level_;
  std::map<int32_t, ViewState> views_;
  std::map<int32_t, OwnershipMode> sceneViews_;  // registered by the local scene
  std::map<int32_t, size_t> objects_;            // first view id -> view count
  int32_t nextViewIndex_ = 1;
};

}  // namespace net
