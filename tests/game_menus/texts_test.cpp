// Every screen's texts in Portuguese, Spanish and English, read from the UI
// state of the game's own scenes.
#include <set>

#include "game/frontend/traducoes.h"
#include "menus_fixture.h"

using namespace engine;

namespace {
// One row of a table: where a text sits and what it must read in each language. Most tests use the
// path to look the text up in the scene; the pause panel test uses it as the name of the entity it
// creates, and rows needed only for their three wordings leave it empty.
struct Expected {
  const char* path;
  const char* pt;
  const char* es;
  const char* en;
};

// English leaves the switch and takes the last return, so the function returns a text whatever
// value it is given. Only the three language fields are read, never the path.
const char* pick(const Expected& e, Language l) {
  switch (l) {
    case Language::Portuguese: return e.pt;
    case Language::Spanish: return e.es;
    case Language::English: break;
  }
  return e.en;
}

const Language kLanguages[] = {Language::Portuguese, Language::Spanish, Language::English};
}  // namespace

TEST_F(Menus, LoginScreenTexts) {
  const Expected table[] = {
      {"Canvas/Conteudo/Caixa/Rotulo", "APELIDO", "NOMBRE", "NICKNAME"},
      {"Canvas/Conteudo/Caixa/BotaoLogin/Text", "Login", "Iniciar Sesíon", "Login"},
      {"Canvas/Conteudo/Caixa/CaixaTexto/Dica", "Escreva o nome...", "Escriba nombre...", "Enter name..."},
      {"Canvas/SelectPlayerCanvas/Titulo", "SELECIONE O PERSONAGEM", "SELECCIONE EL CARÁCTER", "SELECT CHARACTER"},
  };
  // The scene is started again for each language, with the language passed to start. The order of
  // the rows matters here: table[2], the hint, is also what the input box must show as its
  // placeholder.
  for (Language l : kLanguages) {
    start("Login", l);
    for (const Expected& e : table) EXPECT_EQ(textAt(e.path), pick(e, l)) << e.path;
    // The input box shows the hint while it is empty.
    EXPECT_EQ(at("Canvas/Conteudo/Caixa/CaixaTexto/NomeLoginInput")->get<InputField>()->placeholder,
              pick(table[2], l));
  }
}

TEST_F(Menus, MainMenuTexts) {
  const Expected table[] = {
      {"Canvas/RoomListingsMenu/SalaDisponivel", "ENTRE EM UMA SALA PARA JOGAR", "ÚNETE A UNA SALA PARA JUGAR",
       "JOIN A ROOM TO PLAY"},
      {"Canvas/RoomListingsMenu/BotaoAtualizarLista/Text", "Atualizar Lista", "Actualizar lista", "Update List"},
      {"Canvas/RoomListingsMenu/Titulo", "MODO LIVRE", "MODO DE LIBERTAD", "FREE MODE"},
      {"Canvas/RoomListingsMenu/NomePartida", "DAV OV IDEVEZAR", "DAV OV IDEVEZAR", "DAV OV IDEVEZAR"},
      {"Canvas/RoomListingsMenu/DescricaoPartida",
       "Um cidade para você aproveitar belas praias e lugares paradisiacos. Mas tome cuidado ao entrar em locais "
       "tomados por bandidos.",
       "Una ciudad para que disfrutes de hermosas playas y lugares paradisíacos. Pero tenga cuidado al entrar en "
       "lugares ocupados por bandidos.",
       "A city for you to enjoy beautiful beaches and heavenly places. But be careful when entering places taken by "
       "bandits."},
      {"Canvas/RoomListingsMenu/BotaoInicioRapido/Text", "Iniciar imediatamente", "Comience de inmediato",
       "Start immediately"},
      {"Canvas/PlayerListingsMenu/JogadoresSala", "JOGADORES NA SALA", "JUGADORES EN LA HABITACIÓN",
       "PLAYERS IN THE ROOM"},
      {"Canvas/PlayerListingsMenu/BotaoStart/Text", "INICIAR", "EMPEZAR", "START"},
      {"Canvas/CreateRoomMenu/Detalhes", "DETALHES", "DETALLES", "DETAILS"},
      {"Canvas/CreateRoomMenu/DetalhesNome", "NOME", "NOMBRE", "NAME"},
      {"Canvas/CreateRoomMenu/DetalhesModoJogo", "MODO DE JOGO", "MODO DE JUEGO", "GAME MODE"},
      {"Canvas/CreateRoomMenu/DetalhesNumJogadores", "Nº MAX. JOGADORES", "Nº MAX. JUGADORES", "Nº MAX. PLAYERS"},
      {"Canvas/CreateRoomMenu/BotaoCriar/Text", "CRIAR", "CREAR", "CREATE"},
      {"Canvas/CreateRoomMenu/TituloEscolhaPista", "ESCOLHA A PISTA PARA CORRER", "ELIGE EL CIRCUITO",
       "CHOOSE THE CIRCUIT"},
      {"Canvas/CanvasEspera/MensagemEspera", "Conectando com Servidor...",
       "Conectando con el servidor.\nPor favor espere...", "Connecting with server.\nPlease wait..."},
      {"Canvas/CanvasEspera/TelaLoading", "Carregando...", "Caregando...", "Loading..."},
      {"Canvas/CanvasPrincipal/Botoes/BotaoOnline/Text", "ONLINE", "EN LÍNEA", "ONLINE"},
      {"Canvas/CanvasPrincipal/Botoes/BotaoCriarSala/Text", "CRIAR SALA", "CREAR SALA DE JUEGO", "CREATE ROOM"},
      {"Canvas/CanvasPrincipal/Botoes/BotaoLeaderboard/Text", "PLACAR", "CLASIFICACIÓN", "LEADERBOARD"},
      {"Canvas/CanvasPrincipal/Botoes/BotaoFreeXP/Text", "DINHEIRO GRÁTIS ($)", "DINERO GRATIS ($)", "FREE MONEY ($)"},
      {"Canvas/JanelaVideo/Titulo", "RECEBA UMA RECOMPENSA", "OBTENER UNA RECOMPENSA", "GET A REWARD"},
      {"Canvas/JanelaVideo/Descricao", "Assista o vídeo até o final para ganhar\n$500",
       "Mira el video hasta el final y obtén\n$500", "Watch the video until the end and get\n$500"},
  };
  for (Language l : kLanguages) {
    start("MainMenu", l);
    for (const Expected& e : table) EXPECT_EQ(textAt(e.path), pick(e, l)) << e.path;
    const auto& options = at("Canvas/CreateRoomMenu/TipoJogo")->get<Dropdown>()->options;
    // An assertion that stops the test, because the next lines index both options and would read
    // out of range on a shorter list.
    ASSERT_EQ(options.size(), 2u);
    // The option has its own Spanish wording: the lobby title above reads "MODO DE LIBERTAD", the
    // drop-down "MODO LIBRE". The two can't share one row.
    EXPECT_EQ(options[0], pick({"", "MODO LIVRE", "MODO LIBRE", "FREE MODE"}, l));
    EXPECT_EQ(options[1], pick({"", "CORRIDA", "CORRERA", "RACING"}, l));
  }
}

TEST_F(Menus, TheTipIsEitherPortugueseTipOrTheOneOfTheLanguage) {
  std::set<std::string> seen;
  // The Portuguese tip varies from start to start, so the menu is started until two different
  // texts have turned up, at most 40 times. If both tips are equally likely, the chance of missing
  // one in 40 starts is 2 in 2^40. Comparing the whole set also fails on an unexpected text that
  // was seen along the way.
  for (int i = 0; i < 40 && seen.size() < 2; ++i) {
    start("MainMenu", Language::Portuguese);
    seen.insert(textAt("Canvas/CanvasPrincipal/Dica"));
  }
  EXPECT_EQ(seen, (std::set<std::string>{"Ganhe $ e XP participando de corridas",
                                         "Crie salas de Corrida para ganhar $ e XP"}));
  // The other two languages are checked with a single start each, against one fixed tip.
  start("MainMenu", Language::Spanish);
  EXPECT_EQ(textAt("Canvas/CanvasPrincipal/Dica"),
            "Si no hay habitaciones disponibles, cree y notifique en el grupo Discord.");
  start("MainMenu", Language::English);
  EXPECT_EQ(textAt("Canvas/CanvasPrincipal/Dica"), "If no rooms are available, create and call in the Discord group.");
}

TEST_F(Menus, RaceLobbyTexts) {
  const Expected table[] = {
      {"Canvas/RoomListingsMenu/Titulo", "CORRIDA ILEGAL", "CARRERA ILEGAL", "RACE"},
      {"Canvas/RoomListingsMenu/NomePartida", "DICA PARA NOVATOS", "CONSEJO PARA PRINCIPIANTES", "TIP FOR BEGINNERS"},
  };
  for (Language l : kLanguages) {
    // After start these same paths hold the free mode texts that MainMenuTexts expects, such as
    // "FREE MODE" for the title. Reading "RACE" afterwards therefore shows that the call below
    // replaced them.
    start("MainMenu", l);
    auto* tr = engine->world().findObjectOfType<game::MainMenuTraducao>();
    // A fresh texture for each language, so the pointer comparison at the end can only succeed if
    // this very object was put into the lobby picture, not one left by the scene.
    auto picture = std::make_shared<Texture>();
    tr->novaImagemLobby = picture;
    // The method is called by its name, as a string, so renaming it breaks this test at run time
    // and not when compiling. A call that reports failure ends the test before the texts are
    // compared.
    ASSERT_TRUE(tr->invoke("TraduzirTelaCorrida"));
    for (const Expected& e : table) EXPECT_EQ(textAt(e.path), pick(e, l)) << e.path;
    // The description is only searched for a characteristic phrase, so the rest of its wording can
    // change without touching this test.
    EXPECT_NE(textAt("Canvas/RoomListingsMenu/DescricaoPartida").find(pick({"", "As corridas", "Las carreras", "Races can"}, l)),
              std::string::npos);
    EXPECT_EQ(at("Canvas/RoomListingsMenu/ImagemLobby")->get<RawImage>()->texture, picture);
  }
}

TEST_F(Menus, SettingsTextsAndTheQualityDropDownOfTheLanguage) {
  const Expected table[] = {
      {"Canvas/Titulo", "MENU CONFIGURAÇÃO", "MENÚ DE CONFIGURACIÓN", "CONFIGURATION"},
      {"Canvas/Opcoes/Qualidade", "QUALIDADE", "CALIDAD", ""},
      {"Canvas/Relatar", "Relatar um problema.", "Informar un problema.", "Report a problem."},
      {"Canvas/BotaoContato/Text", "Contato", "Contacto", "Contact"},
  };
  // Only the beginning of the help text, which is compared as a prefix below; what follows the
  // first quality level is not checked.
  const Expected help{"Canvas/Ajuda/Texto", "QUALIDADE GRÁFICA\n\nBAIXA", "CALIDAD GRÁFICA\n\nBAJO", "GRAPHIC QUALITY\nLOW"};
  const Expected drop{"", "DropdownBR", "DropdownES", "DropdownEN"};
  // Set before the scene starts, because the drop-down is expected to come up already showing this
  // value. It is a static field, so one assignment serves all three languages.
  game::VariaveisGlobais::qualidadeJogo = 3;
  for (Language l : kLanguages) {
    start("MenuConfiguracao", l);
    for (const Expected& e : table) EXPECT_EQ(textAt(e.path), pick(e, l)) << e.path;
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with the expected words.
    EXPECT_EQ(textAt(help.path).rfind(pick(help, l), 0), 0u) << textAt(help.path);
    // All three drop-downs are looked at, so the test also fails when one of another language
    // stays visible. In Spanish, for example, DropdownES must be active and DropdownBR and
    // DropdownEN inactive.
    for (const char* d : {"DropdownBR", "DropdownES", "DropdownEN"}) {
      const std::string path = std::string("Canvas/Opcoes/") + d;
      // One side is made a std::string so that the characters are compared and not the addresses
      // of two literals.
      const bool mine = std::string(d) == pick(drop, l);
      EXPECT_EQ(active(path), mine) << d;
      if (mine) {
        EXPECT_EQ(at(path)->get<Dropdown>()->value(), 3);
      }
    }
  }
}

TEST_F(Menus, RewardScreenTexts) {
  const Expected table[] = {
      {"Canvas/Painel/Titulo", "VOCÊ GANHOU UMA RECOMPENSA", "GANASTE UNA RECOMPENSA", "YOU WON A REWARD"},
      {"Canvas/Painel/Ajuda", "Uma bonificação por participar do desafio.\nContinue assim!",
       "Una bonificación por participar en el desafío.\n¡¡Sigue así!!",
       "A bonus for participating in the challenge.\nKeep it up!"},
  };
  for (Language l : kLanguages) {
    start("TelaBonus", l);
    for (const Expected& e : table) EXPECT_EQ(textAt(e.path), pick(e, l)) << e.path;
  }
}

// The panel is built by hand in the fixture's world instead of being loaded with a scene: a parent
// with the translating component and one child text for each row. The component's references are
// then pointed at those children, and a frame is run before the texts are read.
TEST_F(Menus, PausePanelTexts) {
  const Expected table[] = {
      {"Dica", "QUALIDADE GRÁFICA\nPara alterar, volte ao Menu principal e clique no botão Engrenagem",
       "CALIDAD GRÁFICA\nPara cambiar, regrese al Menú principal y haga clic en el botón Gear.",
       "GRAPHIC QUALITY\nTo change, go back to the Main Menu and click the Gear button."},
      {"Quit", "SAIR", "SALIR", "QUIT"},
      {"Resume", "CONTINUAR", "CONTINUAR", "CONTINUE"},
  };
  for (Language l : kLanguages) {
    // There is no call to start here, so the language is set on the engine directly, before the
    // component is created.
    engine->language = l;
    World& w = engine->world();
    Entity& painel = w.create("Pausa");
    auto& tr = painel.add<game::GameplayTraducao>();
    std::vector<Text*> texts;
    // The pointers are stored in row order, and both the wiring below and the final comparison
    // rely on it: texts[1] is "Quit" and belongs to btnQuit. A row added or moved in the table has
    // to be matched there.
    for (const Expected& e : table) texts.push_back(&w.create(e.path, &painel).add<Text>());
    tr.txtDica = refTo(texts[0]);
    tr.btnQuit = refTo(texts[1]);
    tr.btnResumi = refTo(texts[2]);
    // The references must be in place before this frame, since the texts are expected to be filled
    // in once it has run.
    frames(1);
    for (size_t i = 0; i < std::size(table); ++i) EXPECT_EQ(texts[i]->text, pick(table[i], l)) << table[i].path;
    // The same world is used for each language, so the panel is removed and a frame run before the
    // next one is built. The pointers in texts must not be used after this.
    w.destroy(painel);
    frames(1);
  }
}
