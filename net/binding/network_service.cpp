/*
 * Connects the room client to the game world: it numbers and registers network views, makes and
 * destroys shared instances, and turns client events into component callbacks. In each network
 * step networkDispatch() services the client and passes its events to handle(), which updates the
 * state here and then calls the components. Views enter views_ through attach(), with ids from
 * pending_ while build() is making an instance, or with their own id for scene views. instances_
 * holds the root of each shared instance under its first view id, the key by which it is later
 * destroyed.
 */
#include "net/binding/network_service.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace net {

namespace ev = event;

NetworkService::NetworkService(engine::Engine& engine) : engine_(engine) { engine_.addSystem(this); }

// Leaves the engine first, so no further frame step reaches this object. As no frame will service
// the client any more, it is serviced once here after the disconnect, and the embedded server
// stops after that.
NetworkService::~NetworkService() {
  engine_.removeSystem(this);
  client_.disconnect();
  client_.service();
  if (server_) server_->stop();
}

bool NetworkService::startEmbeddedServer(uint16_t port, std::string* error) {
  // A second call changes nothing, even when it names another port.
  if (embeddedServerRunning()) return true;
  ServerConfig config;
  config.bindAddress = "127.0.0.1";
  config.port = port;
  config.log = [](const std::string& line) { engine::log("roomserver: " + line); };
  server_ = std::make_unique<RoomServer>(config);
  if (!server_->start(error)) {
    server_.reset();
    return false;
  }
  // The settings change only once the server has started, so a failed start leaves the earlier
  // target in place. The port is read back from the server rather than taken from the argument.
  settings.host = "127.0.0.1";
  settings.port = server_->port();
  return true;
}

bool NetworkService::connectUsingSettings() {
  return client_.connect(settings.host, settings.port, settings.appId, settings.appVersion);
}

// Null for an unknown id and also for a view that no longer exists.
NetworkView* NetworkService::view(int32_t viewId) const {
  auto it = views_.find(viewId);
  return it == views_.end() ? nullptr : it->second.get();
}

// Three cases: a view made inside build() takes its identity from pending_, a scene view brings
// its own id and is announced to the client, and any other view stays unregistered.
void NetworkService::attach(NetworkView& v) {
  if (pending_) {
    // Views are numbered in the order they attach: with a first id of 1001, the second view gets
    // 1002 and takes owners[1]. Sender and receiver therefore agree only if the template's views
    // attach in the same order on both. Where the owner list is too short, or empty as in
    // instantiate(), the owner is the room for a room object and otherwise the creator.
    const size_t index = pending_->views.size();
    v.viewId = pending_->nextId++;
    v.instantiated_ = true;
    v.creator_ = pending_->creator;
    v.roomObject_ = pending_->roomObject;
    v.owner_ = index < pending_->owners.size() ? pending_->owners[index]
                                              : (pending_->roomObject ? kRoomOwner : pending_->creator);
    pending_->views.push_back(engine::refTo(&v));
  } else if (v.isSceneView()) {
    client_.registerSceneView(v.viewId, v.ownershipMode);
  } else {
    return;  // a view outside the room's reach (made by a plain local instantiate)
  }
  if (NetworkView* other = view(v.viewId); other && other != &v)
    engine::log("NetworkView: id " + std::to_string(v.viewId) + " is used twice (" + other->entity().path() + ", " +
                v.entity().path() + ")");
  // On a duplicate id the later view takes the entry.
  views_[v.viewId] = engine::refTo(&v);
  v.registered_ = true;
}

void NetworkService::detach(NetworkView& v) {
  if (!v.registered_) return;
  auto it = views_.find(v.viewId);
  // The entry goes only if it still points to this view; after a duplicate id it may belong to the
  // other one.
  if (it != views_.end() && it->second.is(&v)) views_.erase(it);
  if (v.isSceneView()) client_.unregisterSceneView(v.viewId);
  v.registered_ = false;
}

// pending_ is set only while the engine instantiates, which is how attach() tells shared views
// from plain local ones. The views collected there are handed out before it is reset; leaving it
// set would give ids to unrelated views made later.
engine::Entity* NetworkService::build(const std::string& templateName, engine::Vec3 position,
                                      const engine::Quat& rotation, Pending pending,
                                      std::vector<engine::Ref<NetworkView>>& views) {
  pending_ = std::move(pending);
  engine::Entity* root = engine_.instantiate(templateName, position, rotation);
  views = std::move(pending_->views);
  pending_.reset();
  return root;
}

engine::Entity* NetworkService::instantiate(const std::string& templateName, engine::Vec3 position,
                                            const engine::Quat& rotation, bool roomObject,
                                            const engine::ValueArray& data) {
  // Outside a room this is a plain local instantiate: no ids are taken and nothing enters
  // instances_.
  if (!client_.inRoom()) return engine_.instantiate(templateName, position, rotation);
  if (roomObject && !client_.isHost()) {
    engine::log("instantiate " + templateName + ": only the host makes room objects");
    return nullptr;
  }
  if (!engine_.templates.has(templateName)) {
    engine::log("instantiate: unknown template " + templateName);
    return nullptr;
  }
  // The id is read before the build, since the views need theirs while they attach, and the client
  // can be told only afterwards, when the views' ownership modes are known. The comparison with
  // `first` further down confirms that the client used the same id.
  const int32_t first = client_.nextViewId();
  Pending p;
  p.nextId = first;
  p.creator = client_.localNumber();
  p.roomObject = roomObject;
  std::vector<engine::Ref<NetworkView>> views;
  engine::Entity* root = build(templateName, position, rotation, std::move(p), views);
  if (!root) return nullptr;
  std::vector<OwnershipMode> modes;
  for (const auto& v : views)
    if (NetworkView* nv = v.get()) modes.push_back(nv->ownershipMode);
  // Without views there is no id to address the entity by, so it is neither announced nor kept in
  // instances_.
  if (modes.empty()) {
    engine::log("instantiate " + templateName + ": the template has no NetworkView; made here only");
    return root;
  }
  if (client_.instantiate(templateName, position, rotation, modes, roomObject, data) != first) {
    engine::log("instantiate " + templateName + ": the service refused it; made here only");
    // Its views give back the ids they took: the next instance gets them, and this one stays local.
    for (const auto& v : views)
      if (NetworkView* nv = v.get()) {
        // detach() must come before the id is cleared, because it finds the entry in views_ by
        // that id.
        detach(*nv);
        nv->viewId = 0;
      }
    return root;
  }
  // The same key that handle() uses for instances made by others, so destroy() works for both.
  instances_[first] = root->ref();
  return root;
}

// Works for the root of a shared instance only; a child, or an entity made here only, gives false
// and is left alone.
bool NetworkService::destroy(engine::Entity& instance) {
  for (auto it = instances_.begin(); it != instances_.end(); ++it) {
    if (!it->second.is(&instance)) continue;
    // The client is asked first: if it refuses, the instance stays both in the world and in the
    // table.
    if (!client_.destroy(it->first)) return false;
    instances_.erase(it);
    engine_.world().destroy(instance);
    return true;
  }
  return false;
}

// Only passes the request on; the scene itself is loaded in handle() when the LoadLevel event
// arrives.
bool NetworkService::loadLevel(const std::string& scene) { return client_.loadLevel(scene); }

void NetworkService::broadcast(const std::function<void(NetworkCallbacks&)>& call) {
  // Targets are fixed before the first call: what a callback creates hears the next event.
  std::vector<engine::Ref<engine::Component>> targets;
  for (const auto& e : engine_.world().entities()) {
    if (!e->activeInHierarchy() || e->destroyed()) continue;
    for (const auto& c : e->components())
      if (c->isActiveAndEnabled() && dynamic_cast<NetworkCallbacks*>(c.get())) targets.push_back(engine::Ref(c));
  }
  for (const auto& t : targets) {
    engine::Component* c = t.get();
    // An earlier callback may have destroyed or disabled this component since the list was made.
    // The cast below needs no null test, as it already succeeded when the component was listed.
    if (!c || !c->isActiveAndEnabled()) continue;
    call(*dynamic_cast<NetworkCallbacks*>(c));
  }
}

// Like broadcast(), but limited to the components on the view's own entity, not its children. An
// unknown view or an inactive entity gets no callback.
void NetworkService::toViewEntity(int32_t viewId, const std::function<void(NetworkCallbacks&, NetworkView&)>& call) {
  NetworkView* v = view(viewId);
  if (!v || !v->entity().activeInHierarchy()) return;
  // Held as a reference and checked before each call, because a callback may destroy the view that
  // the next one would receive.
  const engine::Ref<NetworkView> keep = engine::refTo(v);
  std::vector<engine::Ref<engine::Component>> targets;
  for (const auto& c : v->entity().components())
    if (c->isActiveAndEnabled() && dynamic_cast<NetworkCallbacks*>(c.get())) targets.push_back(engine::Ref(c));
  for (const auto& t : targets) {
    engine::Component* c = t.get();
    NetworkView* still = keep.get();
    if (c && still && c->isActiveAndEnabled()) call(*dynamic_cast<NetworkCallbacks*>(c), *still);
  }
}

void NetworkService::networkDispatch(engine::Engine&) {
  // Callbacks run from this step, so game code hears network events at one fixed point of the
  // frame.
  client_.service();
  client_.dispatch([this](const Event& e) { handle(e); });
}

void NetworkService::sceneStarted(engine::Engine&, const std::string&) {
  // A scene that starts without a LoadLevel event from the room leaves the message hold untouched.
  if (!loading_) return;
  loading_ = false;
  client_.holdRoomMessages(false);  // the new scene's views exist now
}

void NetworkService::handle(const Event& e) {
  // The branch is chosen at compile time for each event type. A type without a branch does nothing
  // and gives no error, so a new event needs its own branch here.
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, ev::Connected>) broadcast([](NetworkCallbacks& c) { c.onConnected(); });
        else if constexpr (std::is_same_v<T, ev::ConnectedToMaster>)
          broadcast([](NetworkCallbacks& c) { c.onConnectedToMaster(); });
        else if constexpr (std::is_same_v<T, ev::JoinedLobby>) broadcast([](NetworkCallbacks& c) { c.onJoinedLobby(); });
        else if constexpr (std::is_same_v<T, ev::RoomListUpdate>)
          broadcast([&](NetworkCallbacks& c) { c.onRoomListUpdate(x.rooms); });
        else if constexpr (std::is_same_v<T, ev::CreatedRoom>) broadcast([](NetworkCallbacks& c) { c.onCreatedRoom(); });
        else if constexpr (std::is_same_v<T, ev::JoinedRoom>) broadcast([](NetworkCallbacks& c) { c.onJoinedRoom(); });
        else if constexpr (std::is_same_v<T, ev::CreateRoomFailed>)
          broadcast([&](NetworkCallbacks& c) { c.onCreateRoomFailed(x.code, x.message); });
        else if constexpr (std::is_same_v<T, ev::JoinRoomFailed>)
          broadcast([&](NetworkCallbacks& c) { c.onJoinRoomFailed(x.code, x.message); });
        else if constexpr (std::is_same_v<T, ev::JoinRandomFailed>)
          broadcast([&](NetworkCallbacks& c) { c.onJoinRandomFailed(x.code, x.message); });
        else if constexpr (std::is_same_v<T, ev::OperationFailed>)
          broadcast([&](NetworkCallbacks& c) { c.onOperationFailed(x.op, x.code, x.message); });
        else if constexpr (std::is_same_v<T, ev::LeftRoom>) {
          // Emptied before the callbacks run, so destroy() already refuses the old instances
          // there. The entities themselves are not destroyed at this point.
          instances_.clear();
          broadcast([](NetworkCallbacks& c) { c.onLeftRoom(); });
        } else if constexpr (std::is_same_v<T, ev::Disconnected>) {
          instances_.clear();
          broadcast([&](NetworkCallbacks& c) { c.onDisconnected(x.cause, x.message); });
        } else if constexpr (std::is_same_v<T, ev::PlayerEntered>)
          broadcast([&](NetworkCallbacks& c) { c.onPlayerEnteredRoom(x.player); });
        else if constexpr (std::is_same_v<T, ev::PlayerLeft>)
          broadcast([&](NetworkCallbacks& c) { c.onPlayerLeftRoom(x.player); });
        else if constexpr (std::is_same_v<T, ev::HostSwitched>)
          broadcast([&](NetworkCallbacks& c) { c.onMasterClientSwitched(x.host); });
        else if constexpr (std::is_same_v<T, ev::RoomPropertiesChanged>)
          broadcast([&](NetworkCallbacks& c) { c.onRoomPropertiesUpdate(x.changed); });
        else if constexpr (std::is_same_v<T, ev::PlayerPropertiesChanged>)
          broadcast([&](NetworkCallbacks& c) { c.onPlayerPropertiesUpdate(x.player, x.changed); });
        else if constexpr (std::is_same_v<T, ev::LoadLevel>) {
          // A failed load returns before the hold is set; otherwise room messages would wait for a
          // scene start that does not come.
          if (!engine_.loadScene(x.level)) {
            engine::log("room level " + x.level + " is not a scene of this game");
            return;
          }
          instances_.clear();
          loading_ = true;
          // Calls and state for views of the new scene would otherwise arrive before those views
          // are registered and be dropped. sceneStarted() lifts the hold.
          client_.holdRoomMessages(true);  // until the new scene has started
        } else if constexpr (std::is_same_v<T, ev::Instantiated>) {
          Pending p;
          // The ids and owners come from the event, so the copy here gets the same numbers as the
          // creator's.
          p.nextId = x.info.firstViewId;
          p.creator = x.info.creator;
          p.roomObject = x.info.roomObject;
          p.owners = x.info.owners;
          std::vector<engine::Ref<NetworkView>> views;
          engine::Entity* root = build(x.info.templateName, x.info.position, x.info.rotation, std::move(p), views);
          if (!root) return;
          // A mismatch is logged but the instance is kept; views beyond the sender's count have
          // ids that the sender did not announce.
          if (views.size() != x.info.modes.size())
            engine::log("instantiate " + x.info.templateName + ": " + std::to_string(views.size()) +
                        " views here, " + std::to_string(x.info.modes.size()) + " on the sender");
          instances_[x.info.firstViewId] = root->ref();
        } else if constexpr (std::is_same_v<T, ev::Destroyed>) {
          // Only the first view id of an instance is a key here; an id that is not found is
          // ignored.
          auto it = instances_.find(x.viewId);
          if (it == instances_.end()) return;
          if (engine::Entity* root = it->second.get()) engine_.world().destroy(*root);
          instances_.erase(it);
        } else if constexpr (std::is_same_v<T, ev::OwnershipRequest>) {
          toViewEntity(x.viewId, [&](NetworkCallbacks& c, NetworkView& v) { c.onOwnershipRequest(v, x.requester); });
        } else if constexpr (std::is_same_v<T, ev::OwnershipTransferred>) {
          // The owner is written before the callbacks, so they see the new one. It is also written
          // when the entity is inactive and toViewEntity() calls nobody.
          if (NetworkView* v = view(x.viewId)) v->owner_ = x.owner;
          toViewEntity(x.viewId, [&](NetworkCallbacks& c, NetworkView& v) { c.onOwnershipTransfered(v, x.previous); });
        } else if constexpr (std::is_same_v<T, ev::RemoteCall>) {
          NetworkView* v = view(x.viewId);
          // The call is dropped, not stored for a view that may appear later.
          if (!v) {
            engine::log("remote call " + x.method + ": no view " + std::to_string(x.viewId) + " here");
            return;
          }
          v->deliverCall(x.method, x.args, x.sender);
        } else if constexpr (std::is_same_v<T, ev::ObservedState>) {
          // State for a view that is not here is dropped without a log line, unlike a remote call.
          if (NetworkView* v = view(x.viewId)) v->receiveState(x.state);
        } else if constexpr (std::is_same_v<T, ev::PlayerRenamed> || std::is_same_v<T, ev::RoomOptionsChanged>) {
          // State only: the client's player list and room options already show it.
        }
      },
      e);
}

}  // namespace net
