#pragma once
// The room server: ENet on one UDP port, served by a thread of its own. The
// dedicated roomserver program and the game's embedded server both use it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "net/server/server_config.h"

namespace net {

struct ServerStats {
  uint64_t messagesIn = 0;   // decoded messages received
  uint64_t messagesOut = 0;  // messages sent, counted once per recipient
  uint64_t refused = 0;      // packets dropped by the rate limit or the decoder
  uint64_t clientsDropped = 0;
};

class RoomServer {
 public:
  explicit RoomServer(ServerConfig config);
  ~RoomServer();  // stops
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Binds and starts serving; false (with the cause in `error`) when the
  // address cannot be bound.
  bool start(std::string* error = nullptr);
  // Tells every client the server is going away and stops the thread.
  void stop();
  bool running() const { return running_; }
  // The bound port (the ephemeral one when the configured port was 0).
  uint16_t port() const { return port_; }
  ServerStats stats() const;

 private:
  struct Impl;
  void run();

  ServerConfig config_;
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopping_{false};
  uint16_t port_ = 0;
  std::atomic<uint64_t> in_{0}, out_{0}, refused_{0}, dropped_{0};
};

}  // namespace net
