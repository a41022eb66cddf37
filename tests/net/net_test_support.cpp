/*
 * Starts the server program as a child process and drives clients or a bare ENet peer against it.
 * The child prints into a temporary file, which the constructor polls for the port that tests hand
 * to connect or RawPeer. Clients advance in these helpers only while pumpUntil steps them, and a
 * RawPeer only while one of its service loops runs. The polling loops have steady-clock deadlines,
 * so a silent server ends a wait instead of hanging the test.
 */
#include "net_test_support.h"

#include <arpa/inet.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace nettest {

namespace {
using Clock = std::chrono::steady_clock;
}

// port_ stays 0 when the temporary file cannot be made, the child ends early or no address line
// appears within ten seconds, so callers check port() first. Port 0 on the command line lets the
// system pick a free one.
ServerProcess::ServerProcess(std::vector<std::string> extraFlags) {
  char tmpl[] = "/tmp/roomserver-test-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd < 0) return;
  logPath_ = tmpl;
  std::vector<std::string> args = {ROOMSERVER_PATH, "--port", "0", "--bind", "127.0.0.1"};
  for (auto& f : extraFlags) args.push_back(f);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(fd, STDOUT_FILENO);
    dup2(fd, STDERR_FILENO);
    // These pointers refer to the strings in args, which must stay unchanged until execv replaces
    // the process.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and stdio buffers inherited from
    // the test process.
    _exit(127);
  }
  close(fd);
  const auto until = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < until) {
    const std::string text = log();
    const auto at = text.find("listening on 127.0.0.1:");
    // The newline shows that the whole number has been written; without this check 54321 could be
    // read as 543.
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      port_ = static_cast<uint16_t>(std::atoi(text.c_str() + at + std::string("listening on 127.0.0.1:").size()));
      return;
    }
    int status = 0;
    // The child is reaped here, so its pid is dropped and stop() cannot signal a later process
    // with the same number.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ServerProcess::~ServerProcess() {
  stop();
  if (!logPath_.empty()) std::remove(logPath_.c_str());
}

void ServerProcess::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > until) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid_ = -1;
  }
}

std::string ServerProcess::log() const {
  std::ifstream in(logPath_);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool pumpUntil(const Clients& clients, const std::function<bool()>& done, double seconds) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    for (TestClient* c : clients) c->step();
    if (done()) return true;
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void pumpFor(const Clients& clients, double seconds) { pumpUntil(clients, [] { return false; }, seconds); }

bool connect(TestClient& c, uint16_t port, const std::string& app, const std::string& version) {
  if (!c.client.connect("127.0.0.1", port, app, version)) return false;
  return pumpUntil({&c}, [&] { return c.client.isConnected() || c.last<net::event::Disconnected>(); }) &&
         c.client.isConnected();
}

bool meet(const Clients& clients, const std::string& room, net::RoomOptions options) {
  if (!clients.front()->client.createRoom(room, options)) return false;
  if (!pumpUntil(clients, [&] { return clients.front()->client.inRoom(); })) return false;
  // Each join completes before the next starts, so players enter in vector order; the ownership
  // tests count on ids 1, 2 and 3.
  for (size_t i = 1; i < clients.size(); ++i) {
    if (!clients[i]->client.joinRoom(room)) return false;
    if (!pumpUntil(clients, [&] { return clients[i]->client.inRoom(); })) return false;
  }
  return pumpUntil(clients, [&] {
    for (TestClient* c : clients)
      if (c->client.playerCount() != clients.size()) return false;
    return true;
  });
}

RawPeer::RawPeer(uint16_t port) {
  host_ = enet_host_create(nullptr, 1, net::kChannelCount, 0, 0);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = port;
  peer_ = enet_host_connect(host_, &address, net::kChannelCount, 0);
  const auto until = Clock::now() + std::chrono::seconds(3);
  while (!connected_ && Clock::now() < until) service(5);
}

RawPeer::~RawPeer() {
  // A reset drops the peer without telling the server; after a disconnect event ENet has already
  // reset it.
  if (peer_ && !disconnected) enet_peer_reset(peer_);
  if (host_) enet_host_destroy(host_);
}

void RawPeer::send(const net::Bytes& bytes, net::Channel ch) {
  if (!peer_ || disconnected) return;
  net::sendPacket(peer_, ch, bytes);
  enet_host_flush(host_);
}

void RawPeer::service(int ms) {
  ENetEvent ev;
  if (enet_host_service(host_, &ev, static_cast<enet_uint32>(ms)) <= 0) return;
  // Only the first event is waited for; the rest of the queue is drained without blocking.
  do {
    if (ev.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
    if (ev.type == ENET_EVENT_TYPE_DISCONNECT) disconnected = true;
    if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
      net::Decoded d = net::decode(std::span<const uint8_t>(ev.packet->data, ev.packet->dataLength));
      if (d.message) received.push_back(std::move(*d.message));
      enet_packet_destroy(ev.packet);
    }
  } while (enet_host_check_events(host_, &ev) > 0);
}

void RawPeer::serviceFor(double seconds) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < until) service(1);
}

bool RawPeer::waitForDisconnect(double seconds) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (!disconnected && Clock::now() < until) service(5);
  return disconnected;
}

const net::Refused* RawPeer::refusal() const {
  // The result points into received, so a later service call that appends a message can invalidate
  // it.
  for (const auto& m : received)
    if (auto* r = std::get_if<net::Refused>(&m)) return r;
  return nullptr;
}

void sendGarbageDatagram(uint16_t port, const net::Bytes& bytes) {
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  close(s);
}

}  // namespace nettest
