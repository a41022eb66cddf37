// The lobby panels of the main menu.
#include "content/scenes/lobby_panels.h"

#include "content/ui/builder.h"
#include "engine/core/engine.h"
#include "game/lobby/boneco_net_view.h"
#include "game/lobby/botao_corrida.h"
#include "game/lobby/chat.h"
#include "game/lobby/contagem.h"
#include "game/lobby/criar_sala.h"
#include "game/lobby/dropdowns.h"
#include "game/lobby/lista_jogadores.h"
#include "game/lobby/lista_salas.h"
#include "game/lobby/nomes_sala.h"
#include "net/binding/network_view.h"

namespace content {

using namespace engine;

namespace {

constexpr int kVistaCorrida = 1;  // scene view ids, equal on every machine
constexpr int kVistaChat = 2;

// The group stretches over its parent, so children placed in it anchor to the parent's full area,
// and hiding the group hides them as one.
Entity& grupo(Entity& parent, const std::string& name) {
  Entity& e = parent.world().create(name, &parent);
  e.add<RectTransform>().stretch();
  return e;
}

// An input field is a panel with an InputField on it; limite caps the characters typed and dica is
// the hint in the field.
InputField& campo(Entity& parent, const std::string& name, const std::string& dica, Vec2 anchor, Vec2 size,
                  Vec2 offset, int limite) {
  Entity& e = panel(parent, name, anchor, size, offset, Color::rgb(255, 255, 255, 40));
  InputField& f = e.add<InputField>();
  f.placeholder = dica;
  f.characterLimit = limite;
  return f;
}

Dropdown& lista(Entity& parent, const std::string& name, std::vector<std::string> opcoes, Vec2 anchor, Vec2 offset) {
  Entity& e = panel(parent, name, anchor, {260, 50}, offset, Color::rgb(255, 255, 255, 40));
  Dropdown& d = e.add<Dropdown>();
  d.options = std::move(opcoes);
  return d;
}

// The menu's place for a panel when it has one (by name, under `menu`), else a new panel in `grupo`.
Entity& lugar(Entity& menu, Entity& grupo, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset = {}) {
  if (Entity* e = menu.child(name)) return *e;
  return panel(grupo, name, anchor, size, offset);
}

// The place's button of a name when it has one, else a new button.
Button& botaoEm(Entity& parent, const std::string& name, const std::string& rotulo, Vec2 anchor, Vec2 size,
                Vec2 offset, Color color = palette::botao) {
  if (Entity* e = parent.child(name))
    if (auto* b = e->get<Button>()) {
      // A button the menu already has keeps its own label, place, size and colour, and the
      // matching arguments are ignored. It is only made clickable. An entity of that name without
      // a Button falls through to a new button.
      b->interactable = true;
      return *b;
    }
  return button(parent, name, rotulo, anchor, size, offset, color);
}

// Follows the names one child level at a time and gives null at the first one missing, so callers
// can test a whole path at once. An empty list gives the starting entity.
Entity* caminho(Entity& de, std::initializer_list<const char*> nomes) {
  Entity* at = &de;
  for (const char* n : nomes)
    if (!(at = at->child(n))) return nullptr;
  return at;
}

// A row of the room list: name, mode and occupancy; a tap joins.
game::RoomListing& linhaSala(Entity& content) {
  // The row's place comes from the number of children before it is added, so this must run ahead
  // of panel(). With two rows present y is -140 and the third is placed at -175; a 70 step for a
  // height of 60 leaves a gap of 10. Rows already there are not moved, so removing one from the
  // middle leaves its place open.
  const float y = -70.0f * static_cast<float>(content.children().size());
  Entity& e = panel(content, "Sala", {0.5f, 1}, {760, 60}, {0, y - 35});
  Button& b = e.add<Button>();
  game::RoomListing& row = e.add<game::RoomListing>();
  b.onClick.bind(row, "OnClick_Button");
  row._text = refTo(&text(e, "Nome", "", {0, 0.5f}, {560, 50}, 24, {290, 0}));
  row.txtQtdPlayer = refTo(&text(e, "Jogadores", "", {1, 0.5f}, {160, 50}, 24, {-90, 0}));
  return row;
}

game::PlayerListing& linhaJogador(Entity& content) {
  // Same scheme as the room rows with a 50 step: the first row is placed at -25, the third at
  // -125.
  const float y = -50.0f * static_cast<float>(content.children().size());
  Entity& e = panel(content, "Jogador", {0.5f, 1}, {560, 44}, {0, y - 25});
  game::PlayerListing& row = e.add<game::PlayerListing>();
  row._text = refTo(&text(e, "Nome", "", {0.5f, 0.5f}, {540, 40}, 24));
  return row;
}

}  // namespace

// Uses the menu's own panels and buttons where they are found by name and builds replacements
// where they are not, so the menu's parts must be in place before this call. The components refer
// to one another, so each is created with its panel and the remaining references are filled in at
// the end.
void buildLobbyPanels(World& w, Entity& parent) {
  Entity& lobby = grupo(parent, "Lobby");
  // The panel switcher sits where the menu expects it ("ControleLobby"), else on the lobby.
  Entity* controle = w.findPath("ControleLobby");
  // The switcher and the canvas registry go on the same entity, whichever of the two is chosen.
  auto& login = (controle ? *controle : lobby).add<game::LoginCanvasMenu>();
  auto& canvases = (controle ? *controle : lobby).add<game::RoomCanvases>();

  Entity& espera = lugar(parent, lobby, "CanvasEspera", {0.5f, 0.5f}, {520, 120});
  // Text is added only to an empty panel, so a waiting panel the menu has already filled keeps its
  // contents.
  if (espera.children().empty()) text(espera, "Texto", "Conectando...", {0.5f, 0.5f}, {500, 100}, 30);
  Entity* botoesMenu = caminho(parent, {"CanvasPrincipal", "Botoes"});
  // The two cases use different entity names, but the rest of the function works through the
  // reference, so the click handler and the later wiring are the same for both.
  Button& online = botoesMenu ? botaoEm(*botoesMenu, "BotaoOnline", "ONLINE", {0.5f, 1}, {360, 90}, {0, -45})
                              : button(lobby, "BotaoCanvasPrincipal", "ONLINE", {1, 1}, {220, 70}, {-130, -50});
  online.onClick.bind(login, "Botao_TelaOnline");

  Entity& log = panel(lobby, "LoobyInformacoes", {0, 0}, {420, 160}, {220, 90}, Color::rgb(0, 0, 0, 120));
  auto& info = log.add<game::LoobyInformacoes>();
  info.loginCanvasMenu = refTo(&login);
  info.text = text(log, "Log", "", {0.5f, 0.5f}, {400, 150}, 16).entity().ref();
  info.nomePlayerUI = refTo(&text(lobby, "NomeJogador", "", {0, 1}, {360, 50}, 28, {190, -40}));

  // Create or join: the room list and the creation panel.
  Entity& createOrJoin = grupo(lobby, "CreateOrJoinRoomCanvas");
  Entity& salas = lugar(parent, createOrJoin, "RoomListingsMenu", {0.5f, 0.5f}, {820, 520}, {0, -40});
  // The list hears the lobby's updates while its panel is hidden too.
  auto& listaSalas = w.create("RoomListingMenu", &lobby).add<game::RoomListingMenu>();
  listaSalas._content = grupo(salas, "Conteudo").ref();
  // The list is given the row builder itself, not a template name, so the row's look and its click
  // binding stay together in linhaSala.
  listaSalas._roomListing = linhaSala;
  listaSalas.roomLintingsMenu = salas.ref();
  Button& criarSala = botoesMenu ? botaoEm(*botoesMenu, "BotaoCriarSala", "CRIAR SALA", {0.5f, 1}, {360, 90},
                                           {0, -150})
                                 : button(createOrJoin, "BotaoCreateRoom", "CRIAR SALA", {0.5f, 0}, {300, 64},
                                          {0, 40}, palette::botaoVerde);
  criarSala.onClick.bind(login, "Botao_TelaCriarSala");

  Entity& criar = lugar(parent, createOrJoin, "CreateRoomMenu", {0.5f, 0.5f}, {820, 520}, {0, -40});
  // The creation panel's component connects when the menu starts, so it lives beside the panels.
  auto& menu = w.create("CreateRoomMenuControle", &lobby).add<game::CreateRoomMenu>();
  // The panel has two full-size layers, this one for the room's settings and ConteudoCorrida for
  // the circuits, so either can be shown without touching the panel around them.
  Entity& conteudo = grupo(criar, "Conteudo");
  menu.conteudo = conteudo.ref();
  menu._roomName = refTo(&campo(conteudo, "NomeSala", "Nome da sala", {0.5f, 1}, {600, 56}, {0, -60}, 48));
  menu.toggle = refTo(&toggle(conteudo, "ModoLivre", "MODO LIVRE", {0.5f, 1}, {300, 50}, {0, -130}));
  // The mode drop-down: the menu's own ("TipoJogo", its texts translated by the menu) when it has one.
  Entity* tipoJogo = criar.child("TipoJogo");
  Dropdown* modoMenu = tipoJogo ? tipoJogo->get<Dropdown>() : nullptr;
  // The option texts apply only to the drop-down built here. The menu's own stays directly under
  // the panel, outside conteudo, so hiding conteudo does not hide it.
  Dropdown& modoControle =
      modoMenu ? *modoMenu : lista(conteudo, "DropdownModo", {"MODO LIVRE", "CORRIDA"}, {0.5f, 1}, {-150, -200});
  auto& modo = modoControle.entity().add<game::DropdownMenu>();
  Dropdown& qtdControle = lista(conteudo, "DropdownQtd", {"2", "4", "6", "8"}, {0.5f, 1}, {150, -200});
  auto& qtd = qtdControle.entity().add<game::DropdownMenu>();
  // The callback holds an engine reference and resolves it on each change, so nothing is called
  // once the component can no longer be found. The new index is dropped, and the component is only
  // told that something changed.
  qtdControle.onValueChanged.add([q = refTo(&qtd)](int) {
    if (auto* d = q.get()) d->MudarOpcao();
  });
  // The starting state is free mode: the player count and the race button are hidden, and the
  // plain create button shows.
  qtdControle.entity().setActive(false);
  modo.dropdownqtd = qtdControle.entity().ref();
  // The mode list calls a different method from the count list, though both carry the same
  // component type.
  modoControle.onValueChanged.add([m = refTo(&modo)](int) {
    if (auto* d = m.get()) d->MudarOpcaoTexto();
  });
  Button& livre = botaoEm(criar, "BotaoCriar", "CRIAR", {0.5f, 0}, {260, 64}, {-150, 60}, palette::botaoVerde);
  livre.onClick.bind(menu, "Botao_CrearPartidaLivre");
  Button& corrida = button(conteudo, "BotaoCriarCorrida", "CORRIDA", {0.5f, 0}, {260, 64}, {150, 60});
  corrida.onClick.bind(menu, "Botao_CriarCorrida");
  corrida.entity().setActive(false);
  // Both drop-down components get the same pair of create buttons, so a change in either one can
  // switch between them.
  modo.btnCrearSala = qtd.btnCrearSala = livre.entity().ref();
  modo.btnCrearCorrida = qtd.btnCrearCorrida = corrida.entity().ref();
  // The menu is given the player-count component here, not the mode one; the player list further
  // down gets the same.
  menu.dropdownMenu = refTo(&qtd);
  menu.textInfo = refTo(&text(criar, "TextInfo", "", {0.5f, 0}, {700, 40}, 22, {0, 16}));

  // Race selection: one button per circuit (the race content gives the titles).
  Entity& selecao = grupo(criar, "ConteudoCorrida");
  menu.conteudoCorrida = selecao.ref();
  for (int id = 0; id < game::kCircuitos; ++id) {
    // Seven buttons fill a row: the remainder picks the column and the whole division the row. Id
    // 0 lands at (-330, 200), id 6 at (330, 200), id 7 starts the next row at (-330, 120), and id
    // 9 is at (-110, 120).
    const float x = -330.0f + 110.0f * static_cast<float>(id % 7);
    const float y = 200.0f - 80.0f * static_cast<float>(id / 7);
    // The label counts from 1 while idCircuito keeps counting from 0, so the button marked 8
    // carries id 7.
    const std::string n = std::to_string(id + 1);
    Button& b = button(selecao, "Corrida" + std::to_string(id), n, {0.5f, 0.5f}, {100, 70}, {x, y});
    auto& bc = b.entity().add<game::BotaoCorrida>();
    bc.idCircuito = id;
    bc.cena = "Corrida";
    bc.tituloBR = "Circuito " + n;
    bc.tituloES = "Circuito " + n;
    bc.tituloEN = "Circuit " + n;
    // The title text is the button's own label, found below it, so there is no second text to keep
    // in step.
    bc.titulo = refTo(b.entity().getInChildren<Text>(true));
    bc._createRoomMenu = refTo(&menu);
    bc.conteudoCorrida = selecao.ref();
    // This copies the reference held by the menu, so the toggle must be assigned before the loop
    // runs.
    bc.btnModoServidor = menu.toggle;
    b.onClick.bind(bc, "Click_BotaoCorrida");
  }
  // The circuit layer starts hidden, leaving the settings layer on show when the panel opens.
  selecao.setActive(false);
  criar.setActive(true);

  // The current room: its player list and the start of its match.
  // The menu's player-list place is the current-room panel itself.
  Entity* lugarJogadores = parent.child("PlayerListingsMenu");
  Entity& atual = lugarJogadores ? *lugarJogadores : grupo(lobby, "CurrentRoomCanvas");
  // With the menu's place, atual and jogadores are the same entity; otherwise jogadores is a panel
  // inside the group. Code that shows or hides the room should use atual, which covers both cases.
  Entity& jogadores = lugarJogadores ? atual : panel(atual, "PlayerListingsMenu", {0.5f, 0.5f}, {620, 520}, {0, -40});
  auto& listaJogadores = jogadores.add<game::PlayerListingMenu>();
  listaJogadores._content = grupo(jogadores, "Conteudo").ref();
  listaJogadores._playerListing = linhaJogador;
  listaJogadores._createRoomMenu = refTo(&menu);
  listaJogadores.textMinhaSala = refTo(&text(jogadores, "TextMinhaSala", "", {1, 1}, {140, 40}, 24, {-80, -30}));
  listaJogadores.textNomeMenu = refTo(&text(jogadores, "TextNomeMenu", "", {0.5f, 1}, {440, 40}, 24, {-60, -30}));
  Button& start = botaoEm(jogadores, "BotaoStart", "START", {0.5f, 0}, {220, 64}, {-120, 40}, palette::botaoVerde);
  start.onClick.bind(listaJogadores, "Botao_StartGame");
  Button& sair = button(jogadores, "BotaoSair", "SAIR", {0.5f, 0}, {220, 64}, {120, 40});
  sair.onClick.bind(listaJogadores, "Botao_SairDaSala");
  listaJogadores.botaoStart = start.entity().ref();
  listaJogadores.botaoSair = sair.entity().ref();
  listaJogadores.botaoInicioRapido =
      toggle(jogadores, "BotaoInicioRapido", "INÍCIO RÁPIDO", {0.5f, 0}, {300, 44}, {0, 120}).entity().ref();
  // The create button lives outside this panel, so the list needs its own reference to reach it.
  listaJogadores.botaoCreateRoom = criarSala.entity().ref();
  listaJogadores.dropdownMenu = refTo(&qtd);
  listaJogadores.canvasEspera = espera.ref();
  // Hidden only after its contents are built and wired; the list component sits inside, so it is
  // inactive along with the panel.
  atual.setActive(false);

  Entity& contagem = grupo(lobby, "CountdownTimer");
  contagem.add<game::CountdownTimer>().Text = refTo(&text(contagem, "Texto", "", {0.5f, 0.5f}, {700, 60}, 34));

  // The race: the view through which the host starts it, its scenery and the race manager.
  Entity& racing = w.create("RacingManager", &parent);
  racing.setActive(false);
  Entity& boneco = w.create("BonecoNetView", &parent);
  boneco.add<net::NetworkView>().viewId = kVistaCorrida;
  auto& bnv = boneco.add<game::BonecoNetView>();
  bnv._createRoomMenu = refTo(&menu);
  // The scenery is a child with its own switch, so it can stay hidden while the network view above
  // it remains active.
  Entity& cenario = w.create("Cenario", &boneco);
  cenario.setActive(false);
  bnv.cenario = cenario.ref();

  // The room chat.
  Entity& chat = panel(lobby, "Chat", {1, 0}, {440, 300}, {-230, 160}, Color::rgb(0, 0, 0, 140));
  auto& chatUI = chat.add<game::ChatUI>();
  Text& linhas = text(chat, "Viewport", "", {0.5f, 1}, {420, 230}, 18, {0, -120});
  linhas.alignment = TextAnchor::UpperLeft;
  chatUI.viewport = linhas.entity().ref();
  chatUI.textViewport = refTo(&linhas);
  chatUI.inputField =
      refTo(&campo(chat, "Mensagem", "Mensagem", {0.5f, 0}, {420, 50}, {0, 30}, game::kLimiteMensagem));
  // The panel starts hidden, but the network half of the chat is created below on the lobby and
  // not inside it, so it does not go inactive with the panel.
  chat.setActive(false);
  Button& botaoChat = button(lobby, "BotaoChat", "CHAT", {1, 0}, {140, 60}, {-80, 40});
  // The chat button refers to the panel's entity rather than to ChatUI, which is what it needs to
  // show or hide the whole panel.
  botaoChat.entity().add<game::ChatBotao>().chatUI = chat.ref();
  botaoChat.onClick.bind(*botaoChat.entity().get<game::ChatBotao>(), "Botao_Chat");
  Entity& chatRede = w.create("ChatOnline", &lobby);
  chatRede.add<net::NetworkView>().viewId = kVistaChat;
  auto& chatOnline = chatRede.add<game::ChatOnline>();
  chatOnline._chatUI = refTo(&chatUI);
  // The chat shares the name text of the information panel, so that reference has to be set before
  // this line.
  chatOnline.nickName = info.nomePlayerUI;

  menu.canvasEspera = espera.ref();
  menu.botaoCanvasPrincipal = online.entity().ref();
  menu.canvasMainMenu = lobby.ref();
  menu.racingManager = racing.ref();
  menu.loobyInformacoesScript = refTo(&info);
  menu.nomeJogador = refTo(&login);
  // The menu and the race view point at each other, so one of the two links can only be made after
  // both exist.
  menu._bonecoNetView = refTo(&bnv);

  Entity* principal = parent.child("CanvasPrincipal");
  // Without a main canvas in the menu, the lobby group itself stands in as the screen to return
  // to.
  login.CanvasPrincipal = principal ? principal->ref() : lobby.ref();
  login.createOrJoinRoomCanvas = createOrJoin.ref();
  login.createRoomMenu = criar.ref();
  login.roomLintingsMenu = salas.ref();
  login.CurrentRoomCanvas = atual.ref();
  login.botaoCreateRoom = criarSala.entity().ref();
  menu.FirtsInitialize(canvases);
  listaSalas.FirtsInitialize(canvases);
  canvases._createOrJoinRoomCanvas = createOrJoin.ref();
  canvases._currentRoomCanvas = atual.ref();
}

}  // namespace content
