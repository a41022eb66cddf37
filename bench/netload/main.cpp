// netload: load on a real roomserver process over loopback.
//   netload [--rooms 100] [--players 8] [--rate 20] [--seconds 10] [--threads 8] [--rtt-samples 20000]
// Starts the server, puts rooms x players clients in rooms, has each send
// `rate` messages a second (remote calls and observed state, alternating)
// and prints messages in and out per second, delivery latency (p50, p99)
// and the server's CPU time; then the raw ENet round trip for comparison.
// Bounded in count and time; stops by itself.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/client/client.h"

namespace {

using Clock = std::chrono::steady_clock;
// One steady origin for the whole process: a stamp taken on a sending thread can be subtracted
// from a reading on a receiving thread. Stamps are never negative, which leaves -1 free to mean
// "no stamp".
const auto kEpoch = Clock::now();
int64_t nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - kEpoch).count(); }
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Options {
  int rooms = 100;
  int players = 8;
  double rate = 20;
  double seconds = 10;
  int threads = 8;
  int rttSamples = 20000;
};

Options parse(int argc, char** argv) {
  Options o;
  // Arguments are read as flag and value pairs. A last flag without a value is ignored, and an
  // unknown flag is skipped together with its value. Text that is not a number reads as 0 and is
  // then raised to the lower limit, so "--rooms abc" gives 1 room.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string f = argv[i];
    const double v = std::atof(argv[i + 1]);
    if (f == "--rooms") o.rooms = std::clamp(static_cast<int>(v), 1, 500);
    else if (f == "--players") o.players = std::clamp(static_cast<int>(v), 1, 16);
    else if (f == "--rate") o.rate = std::clamp(v, 0.1, 200.0);
    else if (f == "--seconds") o.seconds = std::clamp(v, 1.0, 120.0);
    else if (f == "--threads") o.threads = std::clamp(static_cast<int>(v), 1, 32);
    else if (f == "--rtt-samples") o.rttSamples = std::clamp(static_cast<int>(v), 0, 1000000);
  }
  return o;
}

// Owns the server process for the length of the run: the constructor starts it and waits for its
// port, the destructor stops it, prints its closing line and deletes the log. The log file is the
// only channel back from the child.
class Server {
 public:
  Server() {
    logPath_ = "/tmp/netload-server-" + std::to_string(getpid()) + ".log";
    pid_ = fork();
    if (pid_ == 0) {
      FILE* f = std::freopen(logPath_.c_str(), "w", stdout);
      (void)f;
      // Port 0 lets the system pick a free port, which the parent then learns from the log.
      execl(ROOMSERVER_PATH, ROOMSERVER_PATH, "--port", "0", "--bind", "127.0.0.1", "--max-clients", "4000",
            "--message-rate", "1000", "--message-burst", "2000", static_cast<char*>(nullptr));
      // Reached only if execl failed. _exit leaves without running the exit handlers or flushing
      // the stdio buffers copied from the parent.
      _exit(127);
    }
    const auto until = Clock::now() + std::chrono::seconds(10);
    // Reads the log again from its start every 5 ms until the listening line appears; the number
    // begins after the 23 characters of the prefix. After 10 s the port stays 0, which main takes
    // as a failed start.
    while (Clock::now() < until && port_ == 0) {
      std::ifstream in(logPath_);
      std::string line;
      while (std::getline(in, line))
        if (line.rfind("listening on 127.0.0.1:", 0) == 0) port_ = static_cast<uint16_t>(std::atoi(line.c_str() + 23));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ~Server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Waiting for the exit comes before reading the log, so that whatever the server writes
      // while stopping is already in it. This also reaps the child.
      waitpid(pid_, nullptr, 0);
    }
    std::ifstream in(logPath_);
    std::string line, last;
    while (std::getline(in, line))
      if (line.rfind("stopped:", 0) == 0) last = line;
    if (!last.empty()) std::printf("server: %s\n", last.c_str());
    std::remove(logPath_.c_str());
  }
  uint16_t port() const { return port_; }
  // User + system CPU seconds of the server process so far.
  double cpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The second field is the program name in parentheses and may itself hold spaces or
    // parentheses, so the search is for the last one. Splitting two characters after it starts at
    // field 3.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Fields 14 and 15 are user and system time in clock ticks. With 100 ticks a second, 180 and
    // 70 add up to 2.5 s.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::atof(field.c_str());
      if (i == 15) stime = std::atof(field.c_str());
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

 private:
  pid_t pid_ = -1;
  uint16_t port_ = 0;
  std::string logPath_;
};

// One simulated player. During the load a Sim is touched by a single thread only, so its fields
// need no lock.
struct Sim {
  net::Client client;
  double nextSend = 0;
  bool observedNext = false;
  int32_t view = 0;
};

// Pumps a set of clients until `done` or the deadline.
template <class F>
bool pump(std::vector<std::unique_ptr<Sim>>& sims, F done, double limit) {
  // Events are thrown away here, so callers test client state in `done` instead. It is checked
  // after each full pass, and a `done` that is always false turns the call into a plain timed wait
  // that keeps the connections serviced.
  const auto until = Clock::now() + std::chrono::duration<double>(limit);
  while (Clock::now() < until) {
    for (auto& s : sims) {
      s->client.service();
      s->client.dispatch([](const net::Event&) {});
    }
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return false;
}

double percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  // The index is capped at the last element: 200 values at 0.99 give index 198, and a single value
  // gives index 0. nth_element reorders the caller's vector but keeps its contents, so it can be
  // called again for another percentile.
  const size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
  return v[k];
}

// Client and server hosts share this one thread and are serviced in turn, so the figure has no
// thread switch or message codec in it. Samples go one at a time: the next is sent only after the
// echo of the last.
void rawEnetRoundTrip(int samples) {
  if (samples <= 0) return;
  net::EnetRuntime runtime;
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = 0;
  ENetHost* server = enet_host_create(&address, 1, 2, 0, 0);
  ENetAddress bound{};
  // The socket was bound to port 0, so the real port has to be read back before connecting.
  enet_socket_get_address(server->socket, &bound);
  ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
  ENetPeer* peer = enet_host_connect(client, &bound, 2, 0);
  ENetEvent ev;
  bool up = false;
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (!up && Clock::now() < until) {
    // The handshake needs both ends to run, hence the server is serviced as well although its
    // event is not used.
    enet_host_service(server, &ev, 1);
    if (enet_host_service(client, &ev, 1) > 0 && ev.type == ENET_EVENT_TYPE_CONNECT) up = true;
  }
  std::vector<double> rtt;
  const auto stop = Clock::now() + std::chrono::seconds(20);
  for (int i = 0; up && i < samples && Clock::now() < stop; ++i) {
    const int64_t sent = nowNs();
    enet_peer_send(peer, 0, enet_packet_create(&sent, sizeof sent, ENET_PACKET_FLAG_RELIABLE));
    // Flushing sends the packet now instead of at the next service call; the echo below does the
    // same.
    enet_host_flush(client);
    bool back = false;
    while (!back && Clock::now() < stop) {
      while (enet_host_service(server, &ev, 0) > 0) {
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          // enet_packet_create copies the data, so the received packet can be destroyed right
          // after.
          enet_peer_send(ev.peer, 0, enet_packet_create(ev.packet->data, ev.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
          enet_packet_destroy(ev.packet);
          enet_host_flush(server);
        }
      }
      while (enet_host_service(client, &ev, 0) > 0) {
        if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
          back = true;
          enet_packet_destroy(ev.packet);
        }
      }
    }
    rtt.push_back(static_cast<double>(nowNs() - sent) / 1e6);
  }
  enet_host_destroy(client);
  enet_host_destroy(server);
  const size_t n = rtt.size();
  const double p50 = percentile(rtt, 0.5), p99 = percentile(rtt, 0.99);
  std::printf("raw ENet round trip (one thread, loopback, reliable): %zu samples, p50 %.3f ms, p99 %.3f ms\n", n, p50,
              p99);
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  Server server;
  if (server.port() == 0) {
    std::fprintf(stderr, "netload: the server did not start\n");
    return 1;
  }
  std::printf("netload: %d rooms x %d players, %.1f messages/s each, %.0f s, %d client threads, port %u\n", o.rooms,
              o.players, o.rate, o.seconds, o.threads, server.port());

  // Everyone connects; hosts create their rooms; the rest join.
  std::vector<std::unique_ptr<Sim>> sims;
  // Clients are laid out room by room, the host first: with 8 players, client 17 is in room 2 (17
  // / 8) at seat 1 (17 % 8).
  for (int i = 0; i < o.rooms * o.players; ++i) {
    sims.push_back(std::make_unique<Sim>());
    sims.back()->client.setNickname("p" + std::to_string(i));
    sims.back()->client.connect("127.0.0.1", server.port(), "netload", "1");
  }
  auto all = [&](auto pred) { return std::all_of(sims.begin(), sims.end(), [&](auto& s) { return pred(*s); }); };
  if (!pump(sims, [&] { return all([](Sim& s) { return s.client.isConnected(); }); }, 30)) {
    std::fprintf(stderr, "netload: not every client connected\n");
    return 1;
  }
  for (int r = 0; r < o.rooms; ++r) sims[static_cast<size_t>(r * o.players)]->client.createRoom("load-" + std::to_string(r));
  // The rooms have to exist before the others ask to join them by name.
  pump(sims, [&] {
    for (int r = 0; r < o.rooms; ++r)
      if (!sims[static_cast<size_t>(r * o.players)]->client.inRoom()) return false;
    return true;
  }, 30);
  for (int i = 0; i < o.rooms * o.players; ++i)
    if (i % o.players) sims[static_cast<size_t>(i)]->client.joinRoom("load-" + std::to_string(i / o.players));
  // Each client must itself count the full room, not just the host.
  if (!pump(sims, [&] { return all([&](Sim& s) { return s.client.playerCount() == static_cast<size_t>(o.players); }); }, 30)) {
    std::fprintf(stderr, "netload: not every room filled\n");
    return 1;
  }
  for (auto& s : sims)
    s->view = s->client.instantiate("Player", {}, {}, {net::OwnershipMode::Fixed});
  // Half a second of servicing lets the new objects spread before the load addresses them.
  pump(sims, [] { return false; }, 0.5);

  // The load: each thread drives its share of the clients.
  std::atomic<bool> measuring{false}, stop{false};
  struct Tally {
    uint64_t sent = 0, received = 0;
    std::vector<double> latencyMs;
  };
  // Sized before any thread starts, so the references taken to its elements stay valid. Each
  // thread writes only its own tally, and they are read after the join.
  std::vector<Tally> tallies(static_cast<size_t>(o.threads));
  std::vector<std::thread> threads;
  const double interval = 1.0 / o.rate;
  for (int t = 0; t < o.threads; ++t) {
    threads.emplace_back([&, t] {
      Tally& tally = tallies[static_cast<size_t>(t)];
      std::vector<Sim*> mine;
      // Every o.threads-th client, beginning at t: with 8 threads, thread 1 drives clients 1, 9,
      // 17 and so on.
      for (size_t i = static_cast<size_t>(t); i < sims.size(); i += static_cast<size_t>(o.threads)) mine.push_back(sims[i].get());
      const auto start = Clock::now();
      // Spreads the first sends over one interval to avoid bursts. At 20 messages a second and 100
      // clients on a thread, they start 0.5 ms apart.
      for (size_t k = 0; k < mine.size(); ++k) mine[k]->nextSend = interval * static_cast<double>(k) / static_cast<double>(mine.size());
      while (!stop) {
        const double now = seconds(start, Clock::now());
        for (Sim* s : mine) {
          if (now >= s->nextSend) {
            // Advances from the planned time, not from now, so a late pass is made up by sending
            // on the following passes and the average rate holds.
            s->nextSend += interval;
            const int64_t stamp = nowNs();
            if (s->observedNext) {
              // The stamp fills the first 8 of 32 bytes, where the receiver copies it back out.
              net::Bytes state(32, 0);
              std::memcpy(state.data(), &stamp, sizeof stamp);
              s->client.sendObservedState(s->view, state);
            } else {
              s->client.rpc(s->view, "Load", {engine::Value(stamp)}, net::RpcTarget::Others);
            }
            s->observedNext = !s->observedNext;
            if (measuring) ++tally.sent;
          }
          s->client.service();
          s->client.dispatch([&](const net::Event& e) {
            int64_t stamp = -1;
            if (auto* call = std::get_if<net::event::RemoteCall>(&e); call && call->method == "Load")
              stamp = call->args.empty() ? -1 : call->args[0].asInt64(-1);
            if (auto* st = std::get_if<net::event::ObservedState>(&e); st && st->state.size() >= sizeof(int64_t))
              std::memcpy(&stamp, st->state.data(), sizeof stamp);
            // Drops events that carry no stamp and those arriving outside the window. Latency runs
            // up to this dispatch, so it includes the time spent waiting for the loop to come
            // round to the client.
            if (stamp < 0 || !measuring) return;
            ++tally.received;
            tally.latencyMs.push_back(static_cast<double>(nowNs() - stamp) / 1e6);
          });
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // warm up
  const double cpu0 = server.cpuSeconds();
  const auto t0 = Clock::now();
  measuring = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  measuring = false;
  const double wall = seconds(t0, Clock::now());
  // Read before `stop` is set, so the server is still under full load for the whole span.
  const double cpu = server.cpuSeconds() - cpu0;
  stop = true;
  for (auto& th : threads) th.join();

  uint64_t sent = 0, received = 0;
  std::vector<double> lat;
  for (auto& t : tallies) {
    sent += t.sent;
    received += t.received;
    lat.insert(lat.end(), t.latencyMs.begin(), t.latencyMs.end());
  }
  const double p50 = percentile(lat, 0.5), p99 = percentile(lat, 0.99);
  // With the defaults 100 x 8 x 20 = 16000 messages a second are expected in. Each goes to the 7
  // others in its room, so 112000 are expected out.
  std::printf("messages in (sent to the server): %.0f/s (expected %.0f/s)\n", static_cast<double>(sent) / wall,
              o.rooms * o.players * o.rate);
  std::printf("messages out (delivered to clients): %.0f/s (expected %.0f/s)\n",
              static_cast<double>(received) / wall, o.rooms * o.players * (o.players - 1) * o.rate);
  std::printf("delivery latency: p50 %.3f ms, p99 %.3f ms (%zu samples)\n", p50, p99, lat.size());
  // The share is of a single core, so a server busy on several threads can pass 100%.
  std::printf("server CPU: %.2f s in %.2f s wall (%.0f%% of one core)\n", cpu, wall, 100.0 * cpu / wall);
  for (auto& s : sims) s->client.disconnect();
  // Keeps servicing briefly so the disconnects can go out before the clients are destroyed.
  pump(sims, [] { return false; }, 0.3);
  sims.clear();
  rawEnetRoundTrip(o.rttSamples);
  return 0;
}
