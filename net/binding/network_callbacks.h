#pragma once
// The room service's callbacks, for components: a component that also derives
// from NetworkCallbacks hears what happened, from the frame's network
// dispatch, while it is enabled on an active entity. Ownership callbacks
// reach the components on the view's own entity.
#include <string>
#include <vector>

#include "net/client/client_events.h"
#include "net/protocol/wire.h"

namespace net {

class NetworkView;

class NetworkCallbacks {
 public:
  virtual ~NetworkCallbacks() = default;
  virtual void onConnected() {}
  virtual void onConnectedToMaster() {}
  virtual void onJoinedLobby() {}
  virtual void onRoomListUpdate(const std::vector<RoomListEntry>& /*rooms*/) {}
  virtual void onCreatedRoom() {}
  virtual void onJoinedRoom() {}
  virtual void onCreateRoomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
  virtual void onJoinRoomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
  virtual void onJoinRandomFailed(ErrorCode /*code*/, const std::string& /*message*/) {}
  virtual void onOperationFailed(Operation /*op*/, ErrorCode /*code*/, const std::string& /*message*/) {}
  virtual void onLeftRoom() {}
  virtual void onDisconnected(DisconnectCause /*cause*/, const std::string& /*message*/) {}
  virtual void onPlayerEnteredRoom(const Player& /*player*/) {}
  virtual void onPlayerLeftRoom(const Player& /*player*/) {}
  virtual void onMasterClientSwitched(int32_t /*newHost*/) {}
  virtual void onRoomPropertiesUpdate(const engine::ValueMap& /*changed*/) {}
  virtual void onPlayerPropertiesUpdate(int32_t /*player*/, const engine::ValueMap& /*changed*/) {}
  // On the view's entity only.
  virtual void onOwnershipRequest(NetworkView& /*view*/, int32_t /*requester*/) {}
  virtual void onOwnershipTransfered(NetworkView& /*view*/, int32_t /*previousOwner*/) {}
};

// A component whose state a NetworkView sends with its observed state
// (animator parameters, for example): written by the owner, read elsewhere.
class ObservedStream {
 public:
  virtual ~ObservedStream() = default;
  virtual void writeObserved(Writer& w) = 0;
  virtual void readObserved(Reader& r) = 0;
};

}  // namespace net
