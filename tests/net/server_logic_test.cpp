// The server's rules without a network: what it keeps after clients go.
#include <gtest/gtest.h>

#include "net/server/server_logic.h"

namespace {

TEST(ServerLogic, NothingIsKeptForApplicationsNobodyUsesAnyMore) {
  net::ServerConfig config;
  config.log = [](const std::string&) {};
  double now = 0;
  net::ServerLogic logic(config, [&] { return now; });
  // Many clients, each naming an application of its own, each leaving something behind while connected.
  for (net::SessionId id = 1; id <= 50; ++id) {
    logic.connected(id, "test");
    logic.receive(id, net::Hello{net::kMagic, net::kProtocolVersion, "app" + std::to_string(id), "1"});
    logic.receive(id, net::JoinLobby{});
    logic.receive(id, net::JoinRoom{"missing"});
    if (id % 2) logic.receive(id, net::CreateRoom{"r", {}});
  }
  EXPECT_EQ(logic.appCount(), 50u);
  EXPECT_EQ(logic.roomCount(), 25u);
  for (net::SessionId id = 1; id <= 50; ++id) logic.disconnected(id, "gone");
  EXPECT_EQ(logic.sessionCount(), 0u);
  EXPECT_EQ(logic.roomCount(), 0u);
  EXPECT_EQ(logic.appCount(), 0u);
  logic.outbox().clear();
}

TEST(ServerLogic, AnApplicationStaysWhileItsLobbyOrRoomsAreInUse) {
  net::ServerConfig config;
  config.log = [](const std::string&) {};
  net::ServerLogic logic(config, [] { return 0.0; });
  for (net::SessionId id = 1; id <= 2; ++id) {
    logic.connected(id, "test");
    logic.receive(id, net::Hello{net::kMagic, net::kProtocolVersion, "city", "1"});
  }
  logic.receive(1, net::CreateRoom{"sala", {}});
  logic.receive(2, net::JoinLobby{});
  logic.receive(1, net::LeaveRoom{});  // the room ends; the lobby is still watched
  EXPECT_EQ(logic.appCount(), 1u);
  logic.receive(2, net::LeaveLobby{});
  EXPECT_EQ(logic.appCount(), 0u);
}

}  // namespace
