#pragma once
// Support for the service tests: a real roomserver process on an ephemeral
// loopback port, clients pumped until a condition holds, and a raw ENet peer
// that can send any bytes.
#include <enet/enet.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "net/client/client.h"
#include "net/protocol/messages.h"
#include "net/transport/enet_transport.h"

namespace nettest {

inline constexpr const char* kApp = "city-test";
inline constexpr const char* kVersion = "1";

// The roomserver program, started with --port 0 on 127.0.0.1 and the given
// extra flags; stopped with SIGTERM at the end.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> extraFlags = {});
  ~ServerProcess();
  // SIGTERM, then waits for the process to end (idempotent).
  void stop();
  uint16_t port() const { return port_; }
  std::string log() const;  // what the server printed so far
  bool logContains(const std::string& text) const { return log().find(text) != std::string::npos; }

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string logPath_;
};

// A client with the events it received, in order.
struct TestClient {
  net::Client client;
  std::vector<net::Event> events;
  std::string name;

  explicit TestClient(std::string nickname) : name(std::move(nickname)) { client.setNickname(name); }
  void step() {
    client.service();
    client.dispatch([&](const net::Event& e) { events.push_back(e); });
  }
  template <class T>
  const T* last() const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (auto* e = std::get_if<T>(&*it)) return e;
    return nullptr;
  }
  template <class T>
  std::vector<T> all() const {
    std::vector<T> out;
    for (const auto& e : events)
      if (auto* x = std::get_if<T>(&e)) out.push_back(*x);
    return out;
  }
  template <class T>
  size_t count() const { return all<T>().size(); }
};

using Clients = std::vector<TestClient*>;

// Steps every client until `done` holds; false after `seconds`.
bool pumpUntil(const Clients& clients, const std::function<bool()>& done, double seconds = 3.0);
// Steps every client for a while (to show that something does not happen).
void pumpFor(const Clients& clients, double seconds);

// Connects and waits for the master; false on failure.
bool connect(TestClient& c, uint16_t port, const std::string& app = kApp, const std::string& version = kVersion);
// a creates `room`, the others join it, in order; all wait until everyone is in.
bool meet(const Clients& clients, const std::string& room, net::RoomOptions options = {});

// A bare ENet peer that speaks whatever it is told to.
class RawPeer {
 public:
  explicit RawPeer(uint16_t port);
  ~RawPeer();
  bool connected() const { return connected_; }
  void send(const net::Bytes& bytes, net::Channel ch = net::Channel::Reliable);
  void sendMessage(const net::Message& m) { send(net::encode(m)); }
  // Services until the server disconnects this peer or `seconds` pass; gives
  // the messages received meanwhile.
  bool waitForDisconnect(double seconds = 3.0);
  // Services until a message of type T arrives.
  template <class T>
  const T* waitFor(double seconds = 3.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      for (const auto& m : received)
        if (auto* x = std::get_if<T>(&m)) return x;
      service(5);
    }
    return nullptr;
  }
  const net::Refused* refusal() const;
  // Services for a while, collecting what arrives.
  void serviceFor(double seconds);
  std::vector<net::Message> received;
  bool disconnected = false;

 private:
  void service(int ms);
  net::EnetRuntime runtime_;
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
};

// Sends one UDP datagram of raw bytes to the server port (not ENet at all).
void sendGarbageDatagram(uint16_t port, const net::Bytes& bytes);

}  // namespace nettest
