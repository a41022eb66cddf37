// The main menu: money, XP and level, the menu buttons, the game services,
// and the places of the lobby panels (which join with the online lobby).
#include "content/scenes/menu_widgets.h"
#include "content/scenes/lobby_panels.h"
#include "content/scenes/scenes.h"
#include "content/ui/builder.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "game/frontend/menu_principal.h"
#include "game/frontend/qualidade.h"
#include "game/frontend/resolucao_dinamica.h"
#include "game/frontend/servicos.h"
#include "game/frontend/traducoes.h"
#include "game/state/progresso.h"

namespace content {

using namespace engine;

namespace {
// Assembles the menu's widgets first and the components that drive them afterwards, joining the
// two with references and button bindings. Captions go to MainMenuTraducao, the player's totals to
// MainMenu, the switchable panels to MenuManager and the records view to JanelaServicos. The lobby
// panels are made hidden, and buildLobbyPanels runs once they exist. label() reaches a button's
// caption through its child "Text", so it works only on buttons built with that child.
Text& label(Button& b) { return *b.entity().child("Text")->get<Text>(); }

// An empty lobby panel: its texts are set by the menu's translation; the lobby fills in the rest.
Entity& lobbyPanel(Entity& c, const std::string& name) {
  Entity& p = panel(c, name, {0.5f, 0.45f}, {900, 520});
  // Hidden at creation; the texts and buttons added to the panel afterwards stay hidden with it
  // until the panel is activated.
  p.setActive(false);
  return p;
}
}  // namespace

void buildMainMenu(World& w) {
  Camera& camera = stage(w);
  Entity& c = canvas(w);

  // The main panel: the player's totals, the tip and the menu buttons.
  Entity& principal = w.create("CanvasPrincipal", &c);
  principal.add<RectTransform>().stretch();
  // The width of 0 is deliberate: once the anchors below span the parent's width, the size only
  // adds to that span, so the bar matches the screen exactly. The offset of -45 is half the height
  // of 90 and keeps the bar inside the top edge.
  Entity& barra = panel(principal, "Barra", {0.5f, 1.0f}, {0, 90}, {0, -45});
  {
    auto* rt = barra.get<RectTransform>();  // the whole width of any screen
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
  }
  // The left group is placed by centre offsets from the bar's left edge: a 140 wide text at 80
  // covers 10 to 150. Widening one of these texts means moving its neighbours.
  Text& nivel = text(barra, "Level", "", {0.0f, 0.5f}, {140, 70}, 34, {80, 0});
  nivel.bold = true;
  nivel.color = palette::destaque;
  Text& xp = text(barra, "XP", "", {0.0f, 0.5f}, {260, 70}, 30, {270, 0});
  Text& moeda = text(barra, "Moeda", "<b>Z$</b>", {0.0f, 0.5f}, {80, 70}, 32, {440, 0});
  moeda.color = palette::destaque;
  Text& dinheiro = text(barra, "Dinheiro", "", {0.0f, 0.5f}, {200, 70}, 32, {580, 0});
  dinheiro.alignment = TextAnchor::MiddleLeft;
  // These four count from the right edge in steps of 150 for a width of 140, which leaves gaps of
  // 10; the last one, at -80, ends 10 short of the edge.
  Button& home = button(barra, "BotaoHome", "Início", {1.0f, 0.5f}, {140, 70}, {-530, 0});
  Button& atualizar = button(barra, "BotaoAtualizar", "Atualizar", {1.0f, 0.5f}, {140, 70}, {-380, 0});
  Button& config = button(barra, "BotaoConfiguracao", "Config.", {1.0f, 0.5f}, {140, 70}, {-230, 0});
  Button& conquistas = button(barra, "BotaoConquistas", "Conquistas", {1.0f, 0.5f}, {140, 70}, {-80, 0});
  for (Button* b : {&home, &atualizar, &config, &conquistas}) label(*b).fontSize = 22;

  Text& dica = text(principal, "Dica", "", {0.5f, 0.0f}, {1100, 50}, 26, {0, 40});
  dica.color = Color::rgb(220, 230, 250);

  Entity& botoes = w.create("Botoes", &principal);
  botoes.add<RectTransform>().set({0.0f, 0.5f}, {380, 420}, {220, -10});
  // The column hangs from the top of its 420 high container: centres at -45, -150, -255 and -360
  // are 105 apart, so buttons 90 high have gaps of 15 and the last one ends at -405.
  Button& online = button(botoes, "BotaoOnline", "", {0.5f, 1.0f}, {360, 90}, {0, -45}, palette::botaoVerde);
  Button& criar = button(botoes, "BotaoCriarSala", "", {0.5f, 1.0f}, {360, 90}, {0, -150});
  Button& placar = button(botoes, "BotaoLeaderboard", "", {0.5f, 1.0f}, {360, 90}, {0, -255});
  Button& freeXp = button(botoes, "BotaoFreeXP", "", {0.5f, 1.0f}, {360, 90}, {0, -360}, Color::rgb(230, 150, 0));
  online.interactable = false;  // the lobby switches these on
  criar.interactable = false;
  freeXp.interactable = false;  // the rewarded video comes with the ads

  Entity& social = w.create("Social", &principal);
  social.add<RectTransform>().set({1.0f, 0.0f}, {420, 90}, {-220, 110});
  // Steps of 105 for a width of 100 fill the row of 420: the first button covers 0 to 100 and the
  // last 315 to 415.
  Button& discord = button(social, "BotaoDiscord", "Discord", {0.0f, 0.5f}, {100, 80}, {50, 0});
  Button& facebook = button(social, "BotaoFacebook", "Face", {0.0f, 0.5f}, {100, 80}, {155, 0});
  Button& instagram = button(social, "BotaoInstagram", "Insta", {0.0f, 0.5f}, {100, 80}, {260, 0});
  Button& evento = button(social, "BotaoEvento", "Eventos", {0.0f, 0.5f}, {100, 80}, {365, 0});
  for (Button* b : {&discord, &facebook, &instagram, &evento}) label(*b).fontSize = 22;

  // This text and the Fps text hang on the canvas itself rather than on CanvasPrincipal, so hiding
  // the main panel leaves them on screen.
  Text& debug = text(c, "ServicosStatus", "", {1.0f, 0.0f}, {360, 30}, 18, {-190, 20});
  debug.color = Color::rgb(170, 180, 200);
  Text& fpsText = text(c, "Fps", "", {0.0f, 0.0f}, {300, 30}, 18, {160, 20});
  fpsText.color = Color::rgb(170, 180, 200);

  // The lobby's panels, empty until the lobby joins them.
  Entity& loginCanvas = lobbyPanel(c, "LoginCanvas");
  Entity& salas = lobbyPanel(c, "RoomListingsMenu");
  Text& salaDisponivel = text(salas, "SalaDisponivel", "", {0.5f, 0.93f}, {860, 50}, 30);
  Button& atualizarLista = button(salas, "BotaoAtualizarLista", "", {1.0f, 0.0f}, {300, 70}, {-170, 50});
  Entity& imagemLobby = w.create("ImagemLobby", &salas);
  // 400 by 225 is a 16:9 frame; a downloaded picture of another shape would have to be stretched
  // or fitted into it.
  imagemLobby.add<RectTransform>().set({0.0f, 0.5f}, {400, 225}, {220, 40});
  RawImage& imagem = imagemLobby.add<RawImage>();
  Text& tituloModo = text(salas, "Titulo", "", {0.5f, 0.78f}, {420, 50}, 32, {200, 0});
  Text& nomePartida = text(salas, "NomePartida", "", {0.5f, 0.66f}, {420, 40}, 26, {200, 0});
  Text& descricao = text(salas, "DescricaoPartida", "", {0.5f, 0.42f}, {420, 160}, 22, {200, 0});
  Button& inicioRapido = button(salas, "BotaoInicioRapido", "", {0.0f, 0.0f}, {340, 70}, {190, 50});
  Entity& jogadores = lobbyPanel(c, "PlayerListingsMenu");
  Text& jogadoresSala = text(jogadores, "JogadoresSala", "", {0.5f, 0.93f}, {860, 50}, 30);
  Button& start = button(jogadores, "BotaoStart", "", {0.5f, 0.0f}, {300, 80}, {0, 60}, palette::botaoVerde);
  Entity& criarSala = lobbyPanel(c, "CreateRoomMenu");
  Text& detalhes = text(criarSala, "Detalhes", "", {0.5f, 0.93f}, {860, 50}, 30);
  Text& detalhesNome = text(criarSala, "DetalhesNome", "", {0.0f, 0.78f}, {300, 40}, 24, {170, 0});
  Text& detalhesModo = text(criarSala, "DetalhesModoJogo", "", {0.0f, 0.62f}, {300, 40}, 24, {170, 0});
  // The two blank options fix the number of choices before any wording is known; the drop-down is
  // handed to MainMenuTraducao below. It shares the row of its label, which covers 20 to 320 while
  // the drop-down covers 340 to 700.
  Dropdown& tipoJogo = dropdown(criarSala, "TipoJogo", {"", ""}, {0.0f, 0.62f}, {360, 60}, {520, 0});
  Text& detalhesNum = text(criarSala, "DetalhesNumJogadores", "", {0.0f, 0.46f}, {300, 40}, 24, {170, 0});
  Text& escolhaPista = text(criarSala, "TituloEscolhaPista", "", {0.5f, 0.3f}, {860, 40}, 24);
  Button& criarBotao = button(criarSala, "BotaoCriar", "", {0.5f, 0.0f}, {300, 80}, {0, 60}, palette::botaoVerde);
  Entity& personagem = lobbyPanel(c, "SelectPlayerCanvas");
  Entity& espera = lobbyPanel(c, "CanvasEspera");
  Text& mensagemEspera = text(espera, "MensagemEspera", "", {0.5f, 0.5f}, {860, 120}, 32);
  Text& telaLoading = text(espera, "TelaLoading", "", {0.5f, 0.2f}, {860, 50}, 26);
  Entity& video = lobbyPanel(c, "JanelaVideo");
  Text& janelaTitulo = text(video, "Titulo", "", {0.5f, 0.85f}, {860, 60}, 34);
  Text& janelaDescricao = text(video, "Descricao", "", {0.5f, 0.5f}, {860, 140}, 28);

  // The game services' view: what this device recorded.
  Entity& vista = panel(c, "ServicosVista", {0.5f, 0.5f}, {760, 540});
  Text& vistaTitulo = text(vista, "Titulo", "", {0.5f, 0.9f}, {720, 60}, 32);
  vistaTitulo.color = palette::destaque;
  Text& vistaLinhas = text(vista, "Linhas", "", {0.5f, 0.5f}, {680, 320}, 26);
  vistaLinhas.alignment = TextAnchor::UpperLeft;
  Button& fechar = button(vista, "BotaoFechar", "OK", {0.5f, 0.0f}, {240, 80}, {0, 60}, palette::botaoVerde);
  // Switched off only after its children are built; JanelaServicos gets the reference with which
  // to show it.
  vista.setActive(false);

  Entity& lobby = w.create("ControleLobby");  // the lobby's LoginCanvasMenu joins here
  // Receives only the world and the canvas, so whatever it needs from the panels above it has to
  // look up through them. Keep this call after the panels and the ControleLobby entity, and treat
  // their names as part of the contract.
  buildLobbyPanels(w, c);

  // The game services: the first main menu's instance survives every later load.
  auto& servicos = w.create("ServicosManager").add<game::ServicosManager>();
  servicos.txtDebug = refTo(&debug);
  // Sits on an entity of its own, outside the panel it controls, so the component stays active
  // while the panel is hidden.
  auto& janela = w.create("JanelaServicos").add<game::JanelaServicos>();
  janela.painel = vista.ref();
  janela.titulo = refTo(&vistaTitulo);
  janela.linhas = refTo(&vistaLinhas);
  fechar.onClick.bind(janela, "Fechar");

  auto& menu = w.create("MainMenu").add<game::MainMenu>();
  menu.txtDinheiro = refTo(&dinheiro);
  menu.txtXP = refTo(&xp);
  menu.txtLevel = refTo(&nivel);
  // MainMenu is linked to the instance created in this scene, the same one the leaderboard and
  // achievements buttons are bound to below.
  menu._servicosManager = refTo(&servicos);
  placar.onClick.bind(servicos, "MostrarPlacar");
  conquistas.onClick.bind(servicos, "MostrarConquista");

  auto& manager = w.create("MenuManager").add<game::MenuManager>();
  // MenuManager takes entities rather than components, because a panel is switched as a whole,
  // children included. Each reference must go to the field of the matching panel: two swapped
  // lines would still compile, as the types are the same.
  manager.loginCanvas = loginCanvas.ref();
  manager.canvasPrincipal = principal.ref();
  manager.createRoomMenu = criarSala.ref();
  manager.roomLintingsMenu = salas.ref();
  manager.playerListingsMenu = jogadores.ref();
  manager.selectPlayerCanvas = personagem.ref();
  manager.canvasEspera = espera.ref();
  manager.controleLobby = lobby.ref();
  home.onClick.bind(manager, "Botao_Home");
  atualizar.onClick.bind(manager, "Botao_AtualizarLista");
  // The refresh button in the room list shares its handler with the one in the top bar, so a
  // change to that handler affects both.
  atualizarLista.onClick.bind(manager, "Botao_AtualizarLista");
  config.onClick.bind(manager, "Botao_Configuracao");
  discord.onClick.bind(manager, "Botao_Discord");
  facebook.onClick.bind(manager, "Botao_Facebook");
  instagram.onClick.bind(manager, "Botao_Instagram");
  evento.onClick.bind(manager, "Botao_Evento");

  auto& tr = w.create("MainMenuTraducao").add<game::MainMenuTraducao>();
  tr.txtDica = refTo(&dica);
  // For buttons the translation gets the caption's Text, not the Button, so it can set the wording
  // without touching the click binding or the interactable flag.
  tr.botaoOnline = refTo(&label(online));
  tr.botaoCriarSala = refTo(&label(criar));
  tr.botaoLeaderboard = refTo(&label(placar));
  tr.botaoFreeXP = refTo(&label(freeXp));
  tr.janelaTitulo = refTo(&janelaTitulo);
  tr.janelaDiscricao = refTo(&janelaDescricao);
  tr.txtSalaDisponivel = refTo(&salaDisponivel);
  tr.txtBotaoAtualizarLista = refTo(&label(atualizarLista));
  tr.txtTitulo = refTo(&tituloModo);
  tr.txtNomePartida = refTo(&nomePartida);
  tr.txtDescricaoPartida = refTo(&descricao);
  tr.txtJogadoresSala = refTo(&jogadoresSala);
  tr.txtBtnInicioRapido = refTo(&label(inicioRapido));
  tr.txtBtnStart = refTo(&label(start));
  tr.txtDetalhes = refTo(&detalhes);
  tr.txtDetalhesNome = refTo(&detalhesNome);
  tr.txtDetalhesModoJogo = refTo(&detalhesModo);
  tr.txtDetalhesNumJogaroes = refTo(&detalhesNum);
  tr.txtBtnCriar = refTo(&label(criarBotao));
  tr.dropdownTipoJogo = refTo(&tipoJogo);
  tr.txtMensagemEspera = refTo(&mensagemEspera);
  tr.txtTelaLoading = refTo(&telaLoading);
  tr.txtTituloEscolhaPista = refTo(&escolhaPista);
  tr.imagemLooby = refTo(&imagem);

  // The lobby's picture, downloaded once the lobby is connected (the lobby enables it).
  auto& imagemUrl = w.create("CarregarImagemURL").add<game::CarregarImagemURL>();
  imagemUrl.setEnabled(false);
  imagemUrl.imagem = refTo(&imagem);
  // The quick start button goes along with the picture, so the component can reach both while it
  // handles the download.
  imagemUrl.botao = refTo(&inicioRapido);

  auto& avaliar = w.create("AvaliarApp").add<game::AvaliarApp>();
  // The rating screen uses the same component with its two texts set and this flag left alone;
  // here the flag is set and no texts are given.
  avaliar.estaMainMenu = true;

  // The chosen character on the stage.
  Entity& marca = w.create("PosicaoPersonagem");
  marca.transform().setLocalPosition({0.9f, 0, 1.8f});
  marca.transform().setLocalRotation(Quat::euler(0, 200, 0));
  auto& modelo = w.create("ModeloPlayerMenu").add<game::ModeloPlayerMenu>();
  // Fills the list with "ModeloMenu0" to "ModeloMenu3", the names under which
  // registerCharacterModels adds its templates. The prefix and the numbering must stay the same in
  // both places, and the position in the list is the character index.
  for (int i = 0; i < kPersonagens; ++i) modelo.modelos.push_back("ModeloMenu" + std::to_string(i));
  // The marker only supplies a place and a rotation: right of the centre, turned 200 degrees, so
  // slightly past facing the camera.
  modelo.posicao = marca.ref();

  w.create("Fixar60").add<game::Fixar60>();  // frame-rate target and an awake screen from the menu on
  // Both graphics components live on the camera's entity and hold the same camera, so changes they
  // make to its settings meet on one object.
  auto& qualidade = camera.entity().add<game::QualidadeGrafica>();
  qualidade.cam = refTo(&camera);
  auto& resolucao = camera.entity().add<game::ResolucaoDinamica>();
  resolucao.cam = refTo(&camera);
  // The small Fps text in the lower left corner is the output handed to the dynamic resolution
  // component.
  resolucao.res = refTo(&fpsText);

  music(w, c);
}

}  // namespace content
