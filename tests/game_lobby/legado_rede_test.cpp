// The legacy lobby against a real roomserver: join any open room, create one
// when none is free, and start the configured scene from the host only.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "game/lobby/controle_legado.h"
#include "tests/game_lobby/maquina.h"
#include "tests/net/net_test_support.h"

namespace {

using lobbytest::Maquina;
using lobbytest::rodar;
using lobbytest::rodarPor;

TEST(LobbyLegado, TwoPlayersMeetInARandomRoomAndOnlyTheHostStartsIt) {
  nettest::ServerProcess server;
  engine::LogCapture log;
  Maquina a(server.port(), "", "LobbyLegado");
  Maquina b(server.port(), "", "LobbyLegado");
  auto login = [](Maquina& m) { return m.comp<engine::Button>("Canvas/PainelLogin/BotaoLogin").press(); };

  ASSERT_TRUE(login(a));
  ASSERT_TRUE(rodar({&a, &b}, [&] { return a.client().inRoom(); }));
  // No open room: A made one named "Room" and four digits, and waits in it.
  const std::string sala = a.client().roomName();
  ASSERT_EQ(sala.size(), 8u) << sala;
  EXPECT_EQ(sala.rfind("Room", 0), 0u);
  EXPECT_TRUE(a.ativo("Canvas/PainelLobby"));
  EXPECT_FALSE(a.ativo("Canvas/PainelLobby/BotaoStart"));
  EXPECT_EQ(a.client().nickname().rfind("Player", 0), 0u);

  ASSERT_TRUE(login(b));
  ASSERT_TRUE(rodar({&a, &b}, [&] {
    return b.client().roomName() == sala && a.ativo("Canvas/PainelLobby/BotaoStart") &&
           b.ativo("Canvas/PainelLobby/BotaoStart") && a.client().roomProperties().count("StartTime") &&
           b.client().roomProperties().count("StartTime");
  }));
  EXPECT_FALSE(a.client().roomOptions().open);
  EXPECT_FALSE(a.client().roomOptions().visible);
  EXPECT_TRUE(b.ativo("Canvas/PainelLobby/TimeStart"));
  EXPECT_FALSE(b.ativo("Canvas/PainelLobby/BotaoCancelar"));

  // START on a player who is not the host loads nothing.
  ASSERT_TRUE(b.comp<engine::Button>("Canvas/PainelLobby/BotaoStart").press());
  EXPECT_TRUE(log.contains("StartGame: só o dono da sala inicia a partida"));
  // The host with no scene configured refuses.
  auto& controle = a.comp<game::NetworkController>("Canvas/NetworkController");
  controle.nomeCena.clear();
  ASSERT_TRUE(a.comp<engine::Button>("Canvas/PainelLobby/BotaoStart").press());
  EXPECT_TRUE(log.contains("StartGame: nenhuma cena configurada para iniciar"));
  rodarPor({&a, &b}, 0.3);
  EXPECT_EQ(a.engine.sceneName(), "LobbyLegado");
  EXPECT_EQ(b.engine.sceneName(), "LobbyLegado");

  controle.nomeCena = "Level02";
  ASSERT_TRUE(a.comp<engine::Button>("Canvas/PainelLobby/BotaoStart").press());
  ASSERT_TRUE(rodar({&a, &b}, [&] { return a.engine.sceneName() == "Level02" && b.engine.sceneName() == "Level02"; }));
}

}  // namespace
