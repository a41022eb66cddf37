// The lobby against a real roomserver process on loopback: several game
// engines in this process, each with its own client, stepped in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "content/game_content.h"
#include "game/frontend/lobby_gancho.h"
#include "game/state/variaveis_globais.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "game/lobby/boneco_net_view.h"
#include "game/lobby/chat.h"
#include "game/lobby/contagem.h"
#include "game/lobby/criar_sala.h"
#include "game/lobby/dropdowns.h"
#include "game/lobby/lista_jogadores.h"
#include "game/lobby/lista_salas.h"
#include "tests/game_lobby/maquina.h"
#include "tests/net/net_test_support.h"

namespace {

using lobbytest::Maquina;
using lobbytest::rodar;
using lobbytest::rodarPor;

const std::string kLobby = "Canvas/Lobby";
const std::string kCriar = kLobby + "/CreateOrJoinRoomCanvas/CreateRoomMenu";
const std::string kJogadores = kLobby + "/CurrentRoomCanvas/PlayerListingsMenu";

struct LobbyRede : ::testing::Test {
  nettest::ServerProcess server;
  engine::LogCapture log;

  // A machine in the main menu, its room list shown, connected and in the lobby.
  std::unique_ptr<Maquina> entrar(const std::string& nick) {
    auto m = std::make_unique<Maquina>(server.port(), nick);
    m->comp<game::LoginCanvasMenu>(kLobby).Botao_TelaOnline();
    EXPECT_TRUE(rodar({m.get()}, [&] { return m->client().inLobby(); })) << nick << " never reached the lobby";
    return m;
  }
  static game::CreateRoomMenu& menu(Maquina& m) { return m.comp<game::CreateRoomMenu>(kLobby + "/CreateRoomMenuControle"); }
  static game::RoomListingMenu& salas(Maquina& m) { return m.comp<game::RoomListingMenu>(kLobby + "/RoomListingMenu"); }
  static game::PlayerListingMenu& jogadores(Maquina& m) { return m.comp<game::PlayerListingMenu>(kJogadores); }
  static engine::Button& botao(Maquina& m, const std::string& path) { return m.comp<engine::Button>(path); }

  // The row of a room in a machine's list, or null.
  static game::RoomListing* linha(Maquina& m, const std::string& sala) {
    for (const auto& r : salas(m)._listing)
      if (r.get() && r->RoomInfo.name == sala) return r.get();
    return nullptr;
  }
  static std::vector<std::string> linhas(Maquina& m) {
    std::vector<std::string> out;
    for (const auto& r : salas(m)._listing)
      if (r.get()) out.push_back(r->RoomInfo.name);
    return out;
  }

  // A creates a race room on circuit `id` through the race buttons, for the drop-down's players.
  static void criarCorrida(Maquina& a, int id, int modoOpcao = 1) {
    a.comp<game::LoginCanvasMenu>(kLobby).Botao_TelaCriarSala();
    a.comp<engine::Dropdown>(kCriar + "/Conteudo/DropdownModo").setValue(modoOpcao);
    a.frame(0.016f);
    ASSERT_TRUE(botao(a, kCriar + "/Conteudo/BotaoCriarCorrida").press());
    a.frame(0.016f);
    ASSERT_TRUE(botao(a, kCriar + "/ConteudoCorrida/Corrida" + std::to_string(id)).press());
  }
};

TEST_F(LobbyRede, AFreeRoamRoomLoadsTheCityOnItsCreatorAndOnEveryJoiner) {
  auto a = entrar("Ana");
  auto b = entrar("Bia");
  a->comp<game::LoginCanvasMenu>(kLobby).Botao_TelaCriarSala();
  ASSERT_TRUE(botao(*a, kCriar + "/BotaoCriar").press());
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return a->engine.sceneName() == "Level02"; }));
  ASSERT_TRUE(a->client().isHost());
  const std::string sala = a->client().roomName();
  EXPECT_EQ(sala.rfind("[FREE MODE] | Room", 0), 0u) << sala;
  EXPECT_EQ(a->client().roomOptions().maxPlayers, 64);

  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return linha(*b, sala) != nullptr; }));
  game::RoomListing& row = *linha(*b, sala);
  EXPECT_EQ(row.txtQtdPlayer->text, "1 / 64");
  engine::Entity& preview = b->world().create("ImagemPlayer");
  row.OnClick_Button();
  row.OnClick_Button();  // a second tap while the join is pending asks for nothing
  EXPECT_FALSE(preview.activeSelf());
  EXPECT_TRUE(salas(*b).entradaPendente);
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return b->engine.sceneName() == "Level02"; }));
  EXPECT_EQ(b->client().roomName(), sala);
  EXPECT_EQ(b->client().playerCount(), 2u);
}

TEST_F(LobbyRede, TheRoomListAddsAndRemovesRowsAsRoomsOpenFillHideAndEnd) {
  auto a = entrar("Ana");
  nettest::TestClient b("Bia"), c("Caio");
  ASSERT_TRUE(nettest::connect(b, server.port()));
  ASSERT_TRUE(nettest::connect(c, server.port()));
  auto pump = [&] { b.step(); c.step(); };
  const std::string sala = "Sala de Teste";
  auto listada = [&](bool sim) {
    return rodar({a.get()}, [&] { return (linha(*a, sala) != nullptr) == sim; }, 3.0, pump);
  };

  net::RoomOptions dois;
  dois.maxPlayers = 2;
  ASSERT_TRUE(b.client.createRoom(sala, dois));
  ASSERT_TRUE(listada(true)) << "opened";
  EXPECT_EQ(linha(*a, sala)->txtQtdPlayer->text, "1 / 2");
  ASSERT_TRUE(c.client.joinRoom(sala));
  ASSERT_TRUE(listada(false)) << "full";
  ASSERT_TRUE(c.client.leaveRoom());
  ASSERT_TRUE(listada(true)) << "a place again";
  ASSERT_TRUE(b.client.setRoomVisible(false));
  ASSERT_TRUE(listada(false)) << "hidden";
  ASSERT_TRUE(b.client.setRoomVisible(true));
  ASSERT_TRUE(listada(true)) << "shown again";
  ASSERT_TRUE(b.client.leaveRoom());
  ASSERT_TRUE(listada(false)) << "ended";
  rodarPor({a.get()}, 0.2, pump);
  EXPECT_TRUE(linhas(*a).empty());
  EXPECT_TRUE(a->em(kLobby + "/CreateOrJoinRoomCanvas/RoomListingsMenu/Conteudo").children().empty());
}

TEST_F(LobbyRede, ARaceRoomStartsOnceAndTheCountdownsExpireTogether) {
  auto a = entrar("Ana");
  auto b = entrar("Bia");
  criarCorrida(*a, 3);
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return a->client().inRoom(); }));
  const std::string sala = a->client().roomName();
  EXPECT_EQ(sala.rfind("[RACING] Circuit 4 | ID 3 | Sala ", 0), 0u) << sala;
  EXPECT_EQ(a->client().roomOptions().maxPlayers, 2);
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return linha(*b, sala) != nullptr; }));
  linha(*b, sala)->OnClick_Button();

  // Full with quick start off: START on both.
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] {
    return a->ativo(kJogadores + "/BotaoStart") && b->ativo(kJogadores + "/BotaoStart");
  }));
  EXPECT_EQ(a->comp<engine::Text>(kJogadores + "/TextMinhaSala").text, "2/2");
  EXPECT_FALSE(b->ativo(kJogadores + "/BotaoInicioRapido"));  // only the host sees quick start

  // B hears of the start 2 s late.
  b->client().holdRoomMessages(true);
  ASSERT_TRUE(botao(*a, kJogadores + "/BotaoStart").press());
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] {
    const auto& o = a->client().roomOptions();
    return !o.open && !o.visible && a->client().roomProperties().count("StartTime");
  }));
  const engine::Value inicio = a->client().roomProperties().at("StartTime");
  auto& ta = a->comp<game::CountdownTimer>(kLobby + "/CountdownTimer");
  auto& tb = b->comp<game::CountdownTimer>(kLobby + "/CountdownTimer");
  EXPECT_TRUE(ta.isTimerRunning);
  // A second tap and a late tap elsewhere change nothing: the first start stands.
  jogadores(*a).Botao_StartGame();
  jogadores(*b).Botao_StartGame();
  rodarPor({a.get()}, 2.0);
  b->client().holdRoomMessages(false);

  // Both machines step in every pass of the loop; each expiry is stamped with the wall clock.
  using Relogio = std::chrono::steady_clock;
  float primeiroDeB = -1;
  std::optional<Relogio::time_point> expiraA, expiraB;
  Relogio::time_point passoAnterior = Relogio::now();
  double maiorPasso = 0;
  ASSERT_TRUE(rodar(
      {a.get(), b.get()},
      [&] {
        const auto agora = Relogio::now();
        maiorPasso = std::max(maiorPasso, std::chrono::duration<double>(agora - passoAnterior).count());
        passoAnterior = agora;
        if (primeiroDeB < 0 && tb.isTimerRunning) primeiroDeB = tb.Restante(b->client().time());
        if (!expiraA && ta.expirou()) expiraA = agora;
        if (!expiraB && tb.expirou()) expiraB = agora;
        return expiraA && expiraB;
      },
      8.0));
  EXPECT_NEAR(primeiroDeB, 3.0f, 0.3f);
  const double entre = std::abs(std::chrono::duration<double>(*expiraA - *expiraB).count());
  EXPECT_LE(entre, std::max(1.0 / 60.0, maiorPasso)) << "the two countdowns expired " << entre << " s apart";
  EXPECT_EQ(a->client().roomProperties().at("StartTime"), inicio);
  EXPECT_EQ(b->client().roomProperties().at("StartTime"), inicio);

  // The host's race start reaches both, once.
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return a->ativo("Canvas/RacingManager") && b->ativo("Canvas/RacingManager"); }));
  EXPECT_TRUE(b->ativo("Canvas/BonecoNetView/Cenario"));
  EXPECT_FALSE(b->ativo(kLobby));
  EXPECT_EQ(b->comp<game::BonecoNetView>("Canvas/BonecoNetView").salaAtivada(), sala);
  EXPECT_EQ(b->engine.sceneName(), "MainMenu");  // races stay in the menu scene
}

TEST_F(LobbyRede, OnlyTheHostStartsARaceAndOnlyOnAnExistingCircuit) {
  auto a = entrar("Ana");
  auto b = entrar("Bia");
  // A race room whose id is no circuit, for three so it does not fill.
  game::CreateRoomMenu& m = menu(*a);
  m._roomName->setText("[RACING] Pista | ID 45 | Sala ABCDE");
  m.nomeCena = "Corrida";
  m.dropdownMenu->quantidade = 3;
  m.OnClick_CreateRoom();
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return a->client().inRoom(); }));
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return linha(*b, a->client().roomName()) != nullptr; }));
  linha(*b, a->client().roomName())->OnClick_Button();
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return a->client().playerCount() == 2 && b->client().inRoom(); }));

  // A call forged by a player who is not the host is refused everywhere, the sender included.
  ASSERT_TRUE(b->client().rpc(1, "AtivarRacingRPC", {}, net::RpcTarget::All));
  rodarPor({a.get(), b.get()}, 0.3);
  EXPECT_FALSE(a->ativo("Canvas/RacingManager"));
  EXPECT_FALSE(b->ativo("Canvas/RacingManager"));
  EXPECT_TRUE(log.contains("AtivarRacingRPC recusado"));

  // The host's start is refused on a circuit that does not exist: a notice and a log line.
  m.StartGame();
  rodarPor({a.get(), b.get()}, 0.3);
  EXPECT_FALSE(b->ativo("Canvas/RacingManager"));
  EXPECT_EQ(a->comp<engine::Text>(kCriar + "/TextInfo").text, "Invalid circuit");
  EXPECT_TRUE(log.contains("Corrida recusada"));
  // B's own view of the name refuses it too, whoever sends it.
  ASSERT_TRUE(a->client().rpc(1, "AtivarRacingRPC", {}, net::RpcTarget::All));
  rodarPor({a.get(), b.get()}, 0.3);
  EXPECT_FALSE(b->ativo("Canvas/RacingManager"));
}

TEST_F(LobbyRede, WhenTheHostLeavesTheNextPlayerHostsAndLosesTheRow) {
  auto a = entrar("Ana");
  auto b = entrar("Bia");
  criarCorrida(*a, 0);
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return a->client().inRoom(); }));
  a->client().setRoomMaxPlayers(3);  // room for one more, so nothing starts
  const std::string sala = a->client().roomName();
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return linha(*b, sala) != nullptr; }));
  linha(*b, sala)->OnClick_Button();
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return jogadores(*b)._listing.size() == 2 && jogadores(*a)._listing.size() == 2; }));
  EXPECT_FALSE(jogadores(*b).servidor) << "the race tag of the room's name makes it a race room";
  EXPECT_FALSE(b->ativo(kJogadores + "/BotaoInicioRapido"));

  ASSERT_TRUE(botao(*a, kJogadores + "/BotaoSair").press());
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return b->client().isHost(); }));
  rodar({a.get(), b.get()}, [&] { return jogadores(*b)._listing.size() == 1; }, 2.0);
  ASSERT_EQ(jogadores(*b)._listing.size(), 1u);
  EXPECT_EQ(jogadores(*b)._listing[0]->Player.nickname, "Bia");
  EXPECT_TRUE(b->ativo(kJogadores + "/BotaoInicioRapido"));
  // Leaving ends A's connection, which returns it to the menu through the loading screen.
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return a->engine.sceneName() == "Loading"; }));
  EXPECT_FALSE(a->client().isConnected());
}

TEST_F(LobbyRede, ThePlayerListSaysErroOutsideARoom) {
  auto a = entrar("Ana");
  a->comp<game::RoomCanvases>(kLobby).MostrarSalaAtual(true);
  rodarPor({a.get()}, 0.05);
  EXPECT_TRUE(a->client().isConnected());
  EXPECT_EQ(a->comp<engine::Text>(kJogadores + "/TextMinhaSala").text, "Erro");
}

TEST_F(LobbyRede, TheChatShowsTheTrueSenderAndMarkupAsText) {
  auto a = entrar("Ana");
  auto b = entrar("Bia<b>");
  criarCorrida(*a, 5);
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return a->client().inRoom(); }));
  a->client().setRoomMaxPlayers(3);
  const std::string sala = a->client().roomName();
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return linha(*b, sala) != nullptr; }));
  linha(*b, sala)->OnClick_Button();
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] { return a->client().playerCount() == 2 && b->client().inRoom(); }));

  const std::string kViewport = kLobby + "/Chat/Viewport";
  auto& chatB = b->comp<game::ChatOnline>(kLobby + "/ChatOnline");
  // B's player types and holds the send button for several frames: one message.
  b->comp<engine::InputField>(kLobby + "/Chat/Mensagem").setText("<color=red>oi</color>");
  b->engine.input.setButton("btnEviarMensagem", true);
  rodarPor({a.get(), b.get()}, 0.2);
  b->engine.input.setButton("btnEviarMensagem", false);
  // A call naming someone else still shows its true sender.
  chatB.SendMessageToChat("sou a Ana", "Ana", "<color=\"evil\">");
  const std::string linha1 = game::ChatOnline::LinhaChat("<color=red>oi</color>", "Bia<b>", chatB.corNome);
  const std::string linha2 = game::ChatOnline::LinhaChat("sou a Ana", "Bia<b>", "<color=red>");
  ASSERT_TRUE(rodar({a.get(), b.get()}, [&] {
    return a->comp<engine::Text>(kViewport).text == linha2 + linha1 && b->comp<engine::Text>(kViewport).text == linha2 + linha1;
  }, 3.0)) << a->comp<engine::Text>(kViewport).text;
  EXPECT_EQ(chatB.messageList.size(), 2u);
}

}  // namespace

namespace {

// The game's own main menu: the lobby joins the menu's places and connects when it starts.
TEST(LobbyNoMenu, TheMainMenuConnectsAndListsRooms) {
  nettest::ServerProcess server;
  engine::EngineConfig config;
  engine::Engine e(config);
  net::NetworkService rede(e);
  rede.settings = {"127.0.0.1", server.port(), lobbytest::kApp, lobbytest::kVersion};
  content::registerGameContent(e);
  game::VariaveisGlobais::nomePlayer = "Ana";
  e.loadScene("MainMenu");
  nettest::TestClient b("Bia");
  ASSERT_TRUE(nettest::connect(b, server.port()));
  ASSERT_TRUE(b.client.createRoom("[FREE MODE] | Room123"));
  auto passo = [&] {
    e.frame(0.016f);
    b.step();
  };
  game::RoomListingMenu* lista = nullptr;
  for (int i = 0; i < 400 && !(lista && !lista->_listing.empty()); ++i) {
    passo();
    lista = e.world().findObjectOfType<game::RoomListingMenu>();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_NE(lista, nullptr);
  ASSERT_EQ(lista->_listing.size(), 1u);
  EXPECT_EQ(lista->_listing[0]->RoomInfo.name, "[FREE MODE] | Room123");
  EXPECT_TRUE(rede.client().inLobby());
  EXPECT_EQ(rede.client().nickname(), "Ana");
  // The menu's own places hold the lobby: its switcher on "ControleLobby", the list in the menu's panel.
  EXPECT_NE(e.world().findPath("ControleLobby")->get<game::LoginCanvasMenu>(), nullptr);
  EXPECT_TRUE(lista->_listing[0]->entity().activeInHierarchy());
  EXPECT_TRUE(game::LobbyGancho::conectado && game::LobbyGancho::conectado());
  EXPECT_TRUE(e.world().findPath("CarregarImagemURL")->components().front()->enabled());  // the lobby's picture
}

}  // namespace
