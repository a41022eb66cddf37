#pragma once
// A networked entity's view: its id (scene-placed views carry a fixed id,
// 1..999, equal on every machine; instantiated ones get theirs from the
// service), its owner and ownership mode, remote calls by method name, and
// observed state (transform, rigid body, ObservedStream components) sent by
// the owner at `sendRate` and interpolated on the other machines.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "net/binding/network_callbacks.h"
#include "net/protocol/messages.h"

namespace engine {
class Entity;
}

namespace net {

class NetworkService;

// The observed state a view on `entity` sends: a flags byte, the pose (when
// `transform`), the rigid body's velocities (when `rigidbody` and the entity
// has one), then one blob per ObservedStream component. Also for tools that
// speak for a player through a bare Client.
Bytes writeObservedState(engine::Entity& entity, bool transform, bool rigidbody);

class NetworkView : public engine::Component {
 public:
  int32_t viewId = 0;
  OwnershipMode ownershipMode = OwnershipMode::Fixed;
  bool observeTransform = false;
  bool observeRigidbody = false;   // velocities of the entity's Rigidbody, when it has one
  float sendRate = 10.0f;          // observed-state updates a second (while the state changes)
  // An unchanged state is sent again this often (seconds), for updates lost on the way.
  static constexpr double kUnchangedStateInterval = 1.0;
  float interpolationSpeed = 15.0f;  // remote copies move toward the state by clamp01(k * dt)

  int32_t owner() const;          // kRoomOwner for room objects
  int32_t creator() const { return creator_; }
  // Owned here: by the local player, or a room object on the host; offline, always.
  bool isMine() const;
  bool isSceneView() const { return viewId >= 1 && viewId <= kMaxSceneViewId && !instantiated_; }
  bool isRoomObject() const { return roomObject_; }
  bool networked() const { return viewId != 0; }

  // A call to all runs here at once, inside this call, then on every other
  // machine; a call to the others runs only there. Receivers are the
  // components of this entity offering `method` (disabled ones included).
  bool rpc(const std::string& method, RpcTarget target, const engine::ValueArray& args = {});
  bool requestOwnership();
  bool transferOwnership(int32_t player);

  void onCreate() override;
  void onDestroy() override;
  void update() override;
  void lateUpdate() override;

  // Called by the service.
  void deliverCall(const std::string& method, const engine::ValueArray& args, int32_t sender);
  void receiveState(const Bytes& state);

 private:
  friend class NetworkService;
  NetworkService* service() const;
  Bytes writeState();

  int32_t owner_ = kRoomOwner;
  int32_t creator_ = 0;
  bool instantiated_ = false;
  bool roomObject_ = false;
  bool registered_ = false;
  double nextSend_ = 0;
  Bytes lastSent_;
  double lastSentAt_ = -1e9;
  bool hasTarget_ = false;
  engine::Vec3 targetPosition_;
  engine::Quat targetRotation_;
  engine::Vec3 targetVelocity_;
};

}  // namespace net
