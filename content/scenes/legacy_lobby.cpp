// The legacy lobby scene: log in with a name, join any open room (or create
// one), and start the configured scene for the whole room once it is full.
#include "content/scenes/legacy_lobby.h"
#include "content/ui/builder.h"
#include "engine/core/engine.h"
#include "game/lobby/contagem.h"
#include "game/lobby/controle_legado.h"

namespace content {

using namespace engine;

// The Lobby component and its panels come first, because the network controller at the end copies
// a reference out of it and is the target of the three buttons.
void buildLobbyLegado(World& w) {
  Entity& c = canvas(w);
  fill(c, "Fundo", 0, palette::fundo);

  Entity& lobbyEntidade = w.create("Lobby", &c);
  auto& lobby = lobbyEntidade.add<game::Lobby>();
  Entity& login = panel(c, "PainelLogin", {0.5f, 0.5f}, {640, 320});
  Entity& nome = panel(login, "NomeJogador", {0.5f, 1}, {520, 60}, {0, -80}, Color::rgb(255, 255, 255, 40));
  InputField& campo = nome.add<InputField>();
  campo.characterLimit = 24;
  lobby.playerInputField = refTo(&campo);
  Button& entrar = button(login, "BotaoLogin", "LOGIN", {0.5f, 0}, {240, 64}, {0, 60}, palette::botaoVerde);
  // The status text hangs from the canvas rather than a panel, so switching between login and
  // lobby does not hide it.
  lobby.playerStatusText = refTo(&text(c, "Status", "Conectando...", {0.5f, 1}, {600, 50}, 26, {0, -40}));

  Entity& painelLobby = panel(c, "PainelLobby", {0.5f, 0.5f}, {640, 320});
  lobby.lobbyAguardar = refTo(&text(painelLobby, "Aguardar", "Aguardando jogadores...", {0.5f, 1}, {600, 50}, 28,
                                    {0, -50}));
  Entity& contagem = w.create("CountdownTimer", &painelLobby);
  Text& tempo = text(painelLobby, "TimeStart", "", {0.5f, 0.5f}, {600, 50}, 28);
  contagem.add<game::CountdownTimer>().Text = refTo(&tempo);
  // The countdown component and the lobby share this one text, so whatever either writes replaces
  // the other's.
  lobby.lobbyTimeStart = refTo(&tempo);
  Button& cancelar = button(painelLobby, "BotaoCancelar", "CANCELAR", {0.5f, 0}, {240, 64}, {-130, 50});
  lobby.lobbyBotaoCancelar = cancelar.entity().ref();
  Button& start = button(painelLobby, "BotaoStart", "START", {0.5f, 0}, {240, 64}, {130, 50}, palette::botaoVerde);
  // START is hidden at first; the controller receives its entity below so that it can show it.
  start.entity().setActive(false);
  lobby.painelLogin = login.ref();
  lobby.painelLobby = painelLobby.ref();

  Entity& controle = w.create("NetworkController", &c);
  auto& net = controle.add<game::NetworkController>();
  net.lobbyScript = refTo(&lobby);
  net.botaoStart = start.entity().ref();
  // This must equal the name under which the city scene is registered.
  net.nomeCena = "Level02";
  // Despite the field's name, this is the same input box as the player's name, so both components
  // read one typed text.
  net._roomName = lobby.playerInputField;
  // The buttons are bound only now because their target has just been created.
  entrar.onClick.bind(net, "BotaoLogin");
  cancelar.onClick.bind(net, "BotaoCancelar");
  start.onClick.bind(net, "StartGame");
}

}  // namespace content
