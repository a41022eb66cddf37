/*
 * Fills the main menu, settings, reward and pause texts in the player's language. Each start()
 * hands escrever() a table of text elements with their Portuguese, Spanish and English strings,
 * and porIdioma() picks one per row. The main menu also mirrors some captions onto partner
 * elements, and TraduzirTelaCorrida() later replaces part of its texts for a race. The reward
 * screen does more than translate: its start() draws the prize and credits it to the totals in
 * VariaveisGlobais.
 */
#include "game/frontend/traducoes.h"

#include "engine/core/engine.h"
#include "engine/math/scalar.h"
#include "game/frontend/configuracao.h"
#include "game/frontend/idioma.h"
#include "game/state/variaveis_globais.h"

namespace game {

namespace {
// One text element and its three texts.
struct Linha {
  // Points at the component's own reference field, not at the text, so building a row does not
  // require the element to exist. The rows are used only while escrever() runs, and the component
  // outlives that call.
  engine::Ref<engine::Text>* alvo;
  const char* pt;
  const char* es;
  const char* en;
};

// Rows whose element is not there are skipped, so a scene may leave some of them out. The list
// only refers to a temporary array that ends with the call, so it must not be kept for later.
void escrever(std::initializer_list<Linha> linhas) {
  for (const Linha& l : linhas)
    if (engine::Text* t = l.alvo->get()) t->text = porIdioma(l.pt, l.es, l.en);
}

// A second caption that copies the one just written to its partner.
void copiar(const engine::Ref<engine::Text>& de, const engine::Ref<engine::Text>& para) {
  // Copies what the first element holds at this moment, so it has to run after that element has
  // been written. If either one is missing, nothing changes.
  const engine::Text* a = de.get();
  if (engine::Text* b = para.get(); a && b) b->text = a->text;
}
}  // namespace

// --- main menu ---

void MainMenuTraducao::onCreate() {
  // Replaces whatever list the component held. Only the Portuguese branch of start() draws from
  // it; the other languages have one fixed tip each.
  dicas = {"Ganhe $ e XP participando de corridas", "Crie salas de Corrida para ganhar $ e XP"};
}

void MainMenuTraducao::start() {
  if (engine::Text* t = txtDica.get()) {
    switch (idiomaAtual()) {
      case engine::Language::Portuguese:
        // The index relies on range() leaving out its upper bound: two tips must give 0 or 1. The
        // empty test comes first because an empty list has no valid index.
        if (!dicas.empty()) t->text = dicas[static_cast<size_t>(engine().random.range(0, static_cast<int>(dicas.size())))];
        break;
      case engine::Language::Spanish:
        t->text = "Si no hay habitaciones disponibles, cree y notifique en el grupo Discord.";
        break;
      case engine::Language::English: t->text = "If no rooms are available, create and call in the Discord group."; break;
    }
  }
  escrever({
      {&txtSalaDisponivel, "ENTRE EM UMA SALA PARA JOGAR", "ÚNETE A UNA SALA PARA JUGAR", "JOIN A ROOM TO PLAY"},
      {&txtBotaoAtualizarLista, "Atualizar Lista", "Actualizar lista", "Update List"},
      {&txtTitulo, "MODO LIVRE", "MODO DE LIBERTAD", "FREE MODE"},
      {&txtNomePartida, "DAV OV IDEVEZAR", "DAV OV IDEVEZAR", "DAV OV IDEVEZAR"},
      {&txtDescricaoPartida,
       "Um cidade para você aproveitar belas praias e lugares paradisiacos. Mas tome cuidado ao entrar em locais "
       "tomados por bandidos.",
       "Una ciudad para que disfrutes de hermosas playas y lugares paradisíacos. Pero tenga cuidado al entrar en "
       "lugares ocupados por bandidos.",
       "A city for you to enjoy beautiful beaches and heavenly places. But be careful when entering places taken by "
       "bandits."},
      {&txtJogadoresSala, "JOGADORES NA SALA", "JUGADORES EN LA HABITACIÓN", "PLAYERS IN THE ROOM"},
      {&txtBtnInicioRapido, "Iniciar imediatamente", "Comience de inmediato", "Start immediately"},
      {&txtBtnStart, "INICIAR", "EMPEZAR", "START"},
      {&txtDetalhes, "DETALHES", "DETALLES", "DETAILS"},
      {&txtDetalhesNome, "NOME", "NOMBRE", "NAME"},
      {&txtDetalhesModoJogo, "MODO DE JOGO", "MODO DE JUEGO", "GAME MODE"},
      {&txtDetalhesNumJogaroes, "Nº MAX. JOGADORES", "Nº MAX. JUGADORES", "Nº MAX. PLAYERS"},
      {&txtBtnCriar, "CRIAR", "CREAR", "CREATE"},
      {&txtMensagemEspera, "Conectando com Servidor...", "Conectando con el servidor.\nPor favor espere...",
       "Connecting with server.\nPlease wait..."},
      {&botaoOnline, "ONLINE", "EN LÍNEA", "ONLINE"},
      {&botaoCriarSala, "CRIAR SALA", "CREAR SALA DE JUEGO", "CREATE ROOM"},
      {&botaoLeaderboard, "PLACAR", "CLASIFICACIÓN", "LEADERBOARD"},
      {&botaoFreeXP, "DINHEIRO GRÁTIS ($)", "DINERO GRATIS ($)", "FREE MONEY ($)"},
      {&janelaTitulo, "RECEBA UMA RECOMPENSA", "OBTENER UNA RECOMPENSA", "GET A REWARD"},
      {&janelaDiscricao, "Assista o vídeo até o final para ganhar\n$500", "Mira el video hasta el final y obtén\n$500",
       "Watch the video until the end and get\n$500"},
      {&txtTelaLoading, "Carregando...", "Caregando...", "Loading..."},
      {&txtTituloEscolhaPista, "ESCOLHA A PISTA PARA CORRER", "ELIGE EL CIRCUITO", "CHOOSE THE CIRCUIT"},
  });
  // These come after escrever() because the captions are read back from the elements, not from the
  // table. In Spanish, botaoOnline holds "EN LÍNEA" by now and its partner gets the same.
  copiar(botaoOnline, botaoOnlineFake);
  copiar(botaoCriarSala, botaoCriarSalaFake);
  copiar(botaoLeaderboard, botaoLeaderboardFake);
  copiar(botaoFreeXP, botaoFreeXPFake);
  if (engine::Dropdown* d = dropdownTipoJogo.get()) {
    // Grown to two entries so that the writes to 0 and 1 stay in range. Options beyond the second
    // are kept as they are.
    if (d->options.size() < 2) d->options.resize(2);
    d->options[0] = porIdioma("MODO LIVRE", "MODO LIBRE", "FREE MODE");
    d->options[1] = porIdioma("CORRIDA", "CORRERA", "RACING");
  }
}

// Overwrites three of the texts that start() wrote, and leaves the rest of the menu alone. It has
// to run after start(), which would otherwise put the free-mode title and description back.
void MainMenuTraducao::TraduzirTelaCorrida() {
  if (engine::RawImage* r = imagemLooby.get()) r->texture = novaImagemLobby;
  escrever({
      {&txtTitulo, "CORRIDA ILEGAL", "CARRERA ILEGAL", "RACE"},
      {&txtNomePartida, "DICA PARA NOVATOS", "CONSEJO PARA PRINCIPIANTES", "TIP FOR BEGINNERS"},
      {&txtDescricaoPartida,
       "As corridas podem ser urbanas, locais improvisados ou na zona rural. Por isso, conheça bem cada uma delas, "
       "pratique e você vai se dar bem!",
       "Las carreras pueden ser urbanas, improvisadas o en el campo. ¡Conozca bien a cada uno, practique y se llevará "
       "bien!",
       "Races can be urban, makeshift locations or in the countryside. So know each one well, practice and you will "
       "get along!"},
  });
}

const engine::MethodTable* MainMenuTraducao::methods() const {
  // The string is the name BotaoCorrida invokes when a circuit is chosen, so the two must stay the
  // same; the C++ method itself is not called directly from there.
  static const engine::MethodTable t =
      engine::MethodTable::of<MainMenuTraducao>({{"TraduzirTelaCorrida", &MainMenuTraducao::TraduzirTelaCorrida}});
  return &t;
}

// --- settings ---

void MenuConfiguracaoTraducao::start() {
  escrever({
      {&txtTitulo, "MENU CONFIGURAÇÃO", "MENÚ DE CONFIGURACIÓN", "CONFIGURATION"},
      {&txtAjuda,
       "QUALIDADE GRÁFICA\n\nBAIXA: para aparelho antigos.\nMEDIA: desempenho satisfatório.\nALTA: sombras, melhor "
       "iluminação e cores, visão de objetos do cenário e do horizonte mais distante.\nMUITO ALTA: 1.5x da distancia "
       "de visão anterior + anti-serrilhado.\nULTRA: qualidade maxima.",
       "CALIDAD GRÁFICA\n\nBAJO: para dispositivos más antiguos\nMEDIOS: desempeño satisfactorio\nALTO: anti-alias, "
       "sombras, mejor iluminación y color, visualización de objetos desde el paisaje y el horizonte más lejano\nMUY "
       "ALTA: 1.5x de la distancia de visualización anterior + anti-alias.\nULTRA: calidad total",
       "GRAPHIC QUALITY\nLOW: For old appliances.\nMEDIA: satisfactory performance.\nHIGH: shadows, better lighting "
       "and color, viewing objects from the scenery and the farthest horizon.\nVERY HIGH: 1.5x from the previous "
       "viewing distance + anti-aliasing.\nULTRA: maximum quality."},
      {&txtQualidade, "QUALIDADE", "CALIDAD", ""},
      {&txtRelatar, "Relatar um problema.", "Informar un problema.", "Report a problem."},
      {&txtBotaoContato, "Contato", "Contacto", "Contact"},
  });
  // English is the starting choice and the other two languages redirect the pointer. It points at
  // a reference field, which is resolved only in the call below, so an unassigned dropdown is
  // passed on as null.
  if (QualidadeMenuConfig* q = qualidadeMenuConfig.get()) {
    const engine::Ref<engine::Entity>* drop = &dropdownEN;
    switch (idiomaAtual()) {
      case engine::Language::Portuguese: drop = &dropdownBR; break;
      case engine::Language::Spanish: drop = &dropdownES; break;
      case engine::Language::English: break;
    }
    q->MudarDropdown(drop->get());
  }
}

// --- reward screen ---

void MenuBonusTraducao::start() {
  // Drawn anew each time the screen starts. A draw of 12000 shows as "+ Z$ 12000,00"; the cents
  // are fixed text, as the amount is a whole number.
  valor = engine().random.range(5000, 50000);
  if (engine::Text* t = txtValor.get()) t->text = "+ Z$ " + std::to_string(valor) + ",00";
  // Credited here, before any button is pressed, so starting the screen twice pays twice. With
  // 3000 already waiting, a prize of 12000 makes 15000; near the top of the range the sum stops at
  // the limit instead of overflowing.
  VariaveisGlobais::totalDinheiroTemp = engine::saturatingAdd(VariaveisGlobais::totalDinheiroTemp, valor);
  xp = engine().random.range(1000, 5000);
  if (engine::Text* t = txtValorXP.get()) t->text = "+ " + std::to_string(xp) + " XP";
  xptemp = std::to_string(xp);
  VariaveisGlobais::totalExperienciaTemp = xp;
  escrever({
      {&txtTitulo, "VOCÊ GANHOU UMA RECOMPENSA", "GANASTE UNA RECOMPENSA", "YOU WON A REWARD"},
      {&txtAjuda, "Uma bonificação por participar do desafio.\nContinue assim!",
       "Una bonificación por participar en el desafío.\n¡¡Sigue así!!", "A bonus for participating in the challenge.\nKeep it up!"},
  });
  // The win is counted by the start of this screen, so loading it for anything but a won race
  // would raise the count too.
  VariaveisGlobais::corridasGanhas = engine::saturatingAdd(VariaveisGlobais::corridasGanhas, 1);
}

// Only leaves the screen: the prize was credited in start(), so nothing is lost if the player gets
// out some other way.
void MenuBonusTraducao::BotaoSair() { engine().loadScene("Loading"); }

const engine::MethodTable* MenuBonusTraducao::methods() const {
  static const engine::MethodTable t =
      engine::MethodTable::of<MenuBonusTraducao>({{"BotaoSair", &MenuBonusTraducao::BotaoSair}});
  return &t;
}

// --- pause panel of a match ---

void GameplayTraducao::start() {
  // Written once, when the component starts. An element assigned later, or a language changed
  // during the match, is not picked up.
  escrever({
      {&txtDica, "QUALIDADE GRÁFICA\nPara alterar, volte ao Menu principal e clique no botão Engrenagem",
       "CALIDAD GRÁFICA\nPara cambiar, regrese al Menú principal y haga clic en el botón Gear.",
       "GRAPHIC QUALITY\nTo change, go back to the Main Menu and click the Gear button."},
      {&btnQuit, "SAIR", "SALIR", "QUIT"},
      {&btnResumi, "CONTINUAR", "CONTINUAR", "CONTINUE"},
  });
}

}  // namespace game
