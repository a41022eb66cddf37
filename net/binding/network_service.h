#pragma once
// The room service in the frame: an engine System that pumps the client in
// the frame's network dispatch and hands what arrived to the scene —
// callbacks to components, networked instantiations and destroys, remote
// calls, ownership and observed state to their views, and the room's level
// to the scene loader (room messages wait while it loads). The connection
// outlives scene loads. It can also run an embedded room server for local play.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "net/binding/network_view.h"
#include "net/client/client.h"
#include "net/server/room_server.h"

namespace net {

class NetworkService : public engine::System {
 public:
  struct Settings {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    std::string appId = "opencity";
    std::string appVersion = "1";
  };

  // Adds itself to the engine's systems; it must not outlive the engine.
  explicit NetworkService(engine::Engine& engine);
  ~NetworkService() override;
  NetworkService(const NetworkService&) = delete;
  NetworkService& operator=(const NetworkService&) = delete;

  static NetworkService* of(engine::Engine& engine) { return engine.system<NetworkService>(); }

  Settings settings;
  Client& client() { return client_; }
  const Client& client() const { return client_; }
  engine::Engine& engine() const { return engine_; }

  // A room server inside this process on 127.0.0.1 (port 0: any free one);
  // the settings then point at it.
  bool startEmbeddedServer(uint16_t port = 0, std::string* error = nullptr);
  bool embeddedServerRunning() const { return server_ && server_->running(); }
  bool connectUsingSettings();

  // Networked instantiate: made here at once (its views take consecutive
  // ids, in scene order) and on every other machine of the room, including
  // later joiners. Room objects belong to the room and only the host makes
  // them. Offline, a plain local instantiate.
  engine::Entity* instantiate(const std::string& templateName, engine::Vec3 position, const engine::Quat& rotation,
                              bool roomObject = false, const engine::ValueArray& data = {});
  // The owner or the host removes a networked instance everywhere.
  bool destroy(engine::Entity& instance);
  // Host only: the room's level, loaded here and, with scene sync on, everywhere.
  bool loadLevel(const std::string& scene);

  NetworkView* view(int32_t viewId) const;

  void networkDispatch(engine::Engine&) override;
  void sceneStarted(engine::Engine&, const std::string&) override;

 private:
  friend class NetworkView;
  // Ids for the views of an instantiation being built.
  struct Pending {
    int32_t nextId = 0;
    int32_t creator = 0;
    bool roomObject = false;
    std::vector<int32_t> owners;
    std::vector<engine::Ref<NetworkView>> views;
  };
  void attach(NetworkView& v);
  void detach(NetworkView& v);
  void handle(const Event& e);
  void broadcast(const std::function<void(NetworkCallbacks&)>& call);
  void toViewEntity(int32_t viewId, const std::function<void(NetworkCallbacks&, NetworkView&)>& call);
  engine::Entity* build(const std::string& templateName, engine::Vec3 position, const engine::Quat& rotation,
                        Pending pending, std::vector<engine::Ref<NetworkView>>& views);

  engine::Engine& engine_;
  Client client_;
  std::unique_ptr<RoomServer> server_;
  std::optional<Pending> pending_;
  std::map<int32_t, engine::Ref<NetworkView>> views_;
  std::map<int32_t, engine::Ref<engine::Entity>> instances_;  // first view id -> instance root
  bool loading_ = false;
};

}  // namespace net
