// roomserver: the dedicated room server.
//   roomserver [--port P] [--bind ADDR] [limits...]
// Prints "listening on ADDR:PORT" once bound (port 0 picks a free one), a log
// line per room and player event, and stops cleanly on SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "net/server/room_server.h"

namespace {

// One row serves both the usage text and the parsing. Each row sets one of the two pointers, which
// lead straight into the config, so the config must outlive the table.
struct Flag {
  const char* name;
  const char* help;
  double* number = nullptr;
  size_t* size = nullptr;
};

void usage(const std::vector<Flag>& flags) {
  std::cout << "usage: roomserver [--port P] [--bind ADDR]";
  for (const Flag& f : flags) std::cout << " [" << f.name << " N]";
  std::cout << "\n";
  for (const Flag& f : flags) std::cout << "  " << f.name << ": " << f.help << "\n";
}

bool parseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // Empty text needs its own test, because strtod would return 0 with end on the terminator, just
  // as for a good number. The terminator test refuses "10k", while "1e3" is accepted as 1000.
  return !text.empty() && end && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  net::ServerConfig config;
  config.bindAddress = "0.0.0.0";
  std::vector<Flag> flags = {
      {"--max-clients", "connections served at once", nullptr, &config.maxClients},
      {"--max-nickname", "bytes of a nickname", nullptr, &config.maxNicknameLength},
      {"--max-room-name", "bytes of a room or level name", nullptr, &config.maxRoomNameLength},
      {"--max-properties", "property keys of one room or player", nullptr, &config.maxPropertyKeys},
      {"--max-property-bytes", "encoded bytes of one room's or player's properties", nullptr,
       &config.maxPropertyBytes},
      {"--max-argument-bytes", "encoded bytes of one remote call's arguments", nullptr, &config.maxArgumentBytes},
      {"--max-observed-bytes", "bytes of one observed-state update", nullptr, &config.maxObservedBytes},
      {"--max-objects", "networked objects per room", nullptr, &config.maxObjectsPerRoom},
      {"--message-rate", "messages per second per client, sustained", &config.messageRate, nullptr},
      {"--message-burst", "messages per client in a burst", &config.messageBurst, nullptr},
  };
  double port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      usage(flags);
      return 0;
    }
    // Past --help each flag takes a value, so this comes before the name is looked up: an unknown
    // flag in last place is reported as needing a value.
    if (i + 1 >= argc) {
      std::cerr << "roomserver: " << arg << " needs a value\n";
      return 2;
    }
    const std::string value = argv[++i];
    // Handled before the number parsing, since an address is not a number.
    if (arg == "--bind") {
      config.bindAddress = value;
      continue;
    }
    double n = 0;
    if (!parseNumber(value, n)) {
      std::cerr << "roomserver: " << arg << " takes a non-negative number, not " << value << "\n";
      return 2;
    }
    if (arg == "--port") {
      // Checked while still a double, because the later cast to uint16_t cannot hold more than
      // 65535.
      if (n > 65535) {
        std::cerr << "roomserver: port out of range\n";
        return 2;
      }
      port = n;
      continue;
    }
    bool known = false;
    for (Flag& f : flags) {
      if (arg != f.name) continue;
      known = true;
      if (f.number) *f.number = n;
      // The cast drops a fraction: 2.7 becomes 2. The rates go through the double pointer and keep
      // theirs.
      if (f.size) *f.size = static_cast<size_t>(n);
    }
    if (!known) {
      std::cerr << "roomserver: unknown flag " << arg << "\n";
      usage(flags);
      return 2;
    }
  }
  config.port = static_cast<uint16_t>(port);
  // Static, so the lambda can use it without a capture and copies of the log function share one
  // lock. The lock keeps lines whole when threads log at once.
  static std::mutex outMutex;
  config.log = [](const std::string& line) {
    std::lock_guard<std::mutex> lock(outMutex);
    // endl flushes, so a program reading through a pipe sees each line at once.
    std::cout << line << std::endl;
  };

  // The signals are taken by sigwait below, never by the server's thread.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before the server starts: new threads inherit the mask, and sigwait needs the
  // signals blocked. Unblocked, SIGTERM would end the process at once and skip the stop below.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  net::RoomServer server(config);
  std::string error;
  if (!server.start(&error)) {
    std::cerr << "roomserver: " << error << "\n";
    return 1;
  }
  // The port is asked of the server, not the config, which still holds 0 when a free one was
  // requested.
  config.log("listening on " + config.bindAddress + ":" + std::to_string(server.port()));
  int sig = 0;
  sigwait(&signals, &sig);
  config.log(std::string("stopping on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
  server.stop();
  const net::ServerStats st = server.stats();
  config.log("stopped: " + std::to_string(st.messagesIn) + " messages in, " + std::to_string(st.messagesOut) +
             " out, " + std::to_string(st.clientsDropped) + " clients dropped");
  return 0;
}
