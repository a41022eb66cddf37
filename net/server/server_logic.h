#pragma once
// The room server's rules, apart from the network: sessions, applications,
// the lobby, rooms, players, properties, networked objects, ownership and
// remote calls. It receives decoded messages stamped with the session they
// came from and leaves what to send (and whom to drop) in its outbox; the
// sender of everything it forwards is the session's own player number.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/protocol/messages.h"
#include "net/server/lobby_list.h"
#include "net/server/server_config.h"
#include "net/transport/enet_transport.h"

namespace net {

using SessionId = uint32_t;

struct Outgoing {
  std::vector<SessionId> to;
  Channel channel = Channel::Reliable;
  Bytes bytes;
};

struct Kick {
  SessionId session = 0;
  ErrorCode code = ErrorCode::Ok;
  std::string cause;
};

class ServerLogic {
 public:
  ServerLogic(const ServerConfig& config, std::function<double()> clock);

  void connected(SessionId id, std::string address);
  void disconnected(SessionId id, const std::string& cause);
  void receive(SessionId id, Message&& message);
  // Bytes that did not decode: the client is dropped with the cause.
  void receiveMalformed(SessionId id, const std::string& cause);
  // Refuses a message without handling it (rate limit); a reply is sent.
  void refuse(SessionId id, Operation op, ErrorCode code, const std::string& message);
  // Drops sessions that did not finish the handshake in time.
  void expireHandshakes();
  // Sends the lobby the room rows that changed.
  void flushLobbies();

  std::vector<Outgoing>& outbox() { return outbox_; }
  std::vector<Kick>& kicks() { return kicks_; }

  size_t sessionCount() const { return sessions_.size(); }
  size_t roomCount() const;
  size_t appCount() const { return apps_.size(); }

 private:
  struct Member {
    SessionId session = 0;
    int32_t number = 0;
  };
  struct NetObject {
    Instantiated info;  // owners kept current
  };
  struct SceneView {
    OwnershipMode mode = OwnershipMode::Fixed;
    int32_t owner = kRoomOwner;
  };
  struct Room {
    std::string name;
    RoomOptions options;
    std::vector<Member> members;  // ordered by number
    int32_t nextNumber = 1;
    int32_t host = 0;
    engine::ValueMap props;
    std::string level;
    std::map<int32_t, NetObject> objects;  // by first view id
    std::map<int32_t, SceneView> sceneViews;
  };
  struct App {
    std::map<std::string, std::unique_ptr<Room>> rooms;
    std::vector<SessionId> lobby;
    LobbyList list;
  };
  struct Session {
    SessionId id = 0;
    std::string address;
    bool ready = false;
    bool dropped = false;
    double connectedAt = 0;
    std::string appKey;
    std::string nickname;
    engine::ValueMap props;
    bool inLobby = false;
    Room* room = nullptr;  // owned by the session's App; cleared before the room ends
    int32_t number = 0;
  };
  // A view of a room: its mode and current owner, wherever it lives.
  struct ViewRef {
    OwnershipMode mode = OwnershipMode::Fixed;
    int32_t* owner = nullptr;
    NetObject* object = nullptr;  // null for scene views
  };

  template <class M>
  void send(SessionId to, const M& m, Channel ch = Channel::Reliable) {
    outbox_.push_back({{to}, ch, encode(Message(m))});
  }
  template <class M>
  void sendRoom(const Room& room, const M& m, SessionId except = 0, Channel ch = Channel::Reliable);
  void fail(Session& s, Operation op, ErrorCode code, const std::string& message);
  void drop(Session& s, ErrorCode code, const std::string& cause);
  void log(const std::string& line) const;

  void onHello(Session& s, const Hello& m);
  void onNickname(Session& s, const SetNickname& m);
  void onJoinLobby(Session& s);
  void onCreate(Session& s, std::string name, const RoomOptions& options, Operation op);
  void onJoin(Session& s, const std::string& name, Operation op);
  void onJoinRandom(Session& s);
  void onLeave(Session& s);
  void onRoomOptions(Session& s, const SetRoomOptions& m);
  void onProperties(Session& s, const SetProperties& m);
  void onLoadLevel(Session& s, const LoadLevel& m);
  void onSceneViews(Session& s, const DeclareSceneViews& m);
  void onInstantiate(Session& s, Instantiate&& m);
  void onDestroy(Session& s, const Destroy& m);
  void onRequestOwnership(Session& s, const RequestOwnership& m);
  void onTransferOwnership(Session& s, const TransferOwnership& m);
  void onRpc(Session& s, Rpc&& m);
  void onObserved(Session& s, ObservedState&& m);
  void dispatch(Session& s, Message&& m);

  bool checkName(Session& s, const std::string& name, size_t maxLength, Operation op, const char* what);
  bool requireRoom(Session& s, Operation op);
  void enterRoom(Session& s, Room& room, bool created);
  void leaveRoom(Session& s);
  void leaveLobby(Session& s);
  void pruneApp(const std::string& key);
  Member* member(Room& room, int32_t number);
  int32_t controller(const Room& room, int32_t owner) const { return owner == kRoomOwner ? room.host : owner; }
  bool findView(Room& room, int32_t viewId, ViewRef& out);
  // findView, or a refusal of `op` with UnknownView.
  bool requireView(Session& s, Room& room, int32_t viewId, Operation op, ViewRef& out);
  void setOwner(Room& room, int32_t viewId, ViewRef& view, int32_t newOwner);
  std::string who(const Session& s) const;
  App& app(const Session& s) { return apps_[s.appKey]; }
  void touchLobby(const Session& s, const Room& room) { apps_[s.appKey].list.touch(room.name); }

  const ServerConfig& config_;
  std::function<double()> clock_;
  std::unordered_map<SessionId, Session> sessions_;
  std::map<std::string, App> apps_;
  std::vector<Outgoing> outbox_;
  std::vector<Kick> kicks_;
  std::minstd_rand random_;
  uint64_t generatedNames_ = 0;
};

}  // namespace net
