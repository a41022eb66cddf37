/*
 * Takes the nickname from the input field to the character choice. `Nickname` is this screen's
 * working copy, and VariaveisGlobais::nomePlayer is the one shared with the rest of the game,
 * written only when the player logs in or goes to the cloud scene. A second component sets the
 * labels by language once, at start.
 */
#include "game/frontend/login.h"

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "game/frontend/ajustes.h"
#include "game/frontend/idioma.h"
#include "game/frontend/lobby_gancho.h"
#include "game/state/variaveis_globais.h"

namespace game {

namespace {
void mostrar(const engine::Ref<engine::Entity>& e, bool ativo) {
  if (engine::Entity* x = e.get()) x->setActive(ativo);
}
}  // namespace

std::string TelaLogin::digitado() const {
  const engine::InputField* f = NomeLoginInput.get();
  return f ? f->text() : std::string();
}

void TelaLogin::mostrarApelido(const std::string& s) {
  // A nickname is shown as typed, never read as markup.
  if (engine::Text* t = txtApelido.get()) t->text = engine::escapeRichText(s);
}

void TelaLogin::start() {
  if (VariaveisGlobais::nomePlayer.empty()) {
    // This call already fills the field and the label. The shared name stays empty until a button
    // stores it.
    NomeAleatorio();
    if (engine::InputField* f = NomeLoginInput.get()) f->setText(Nickname);
  } else {
    if (engine::InputField* f = NomeLoginInput.get()) f->setText(VariaveisGlobais::nomePlayer);
    // The label is read back from the field, so the two agree; without a field it is blank.
    mostrarApelido(digitado());
  }
  // Coming back from the lobby ends the connection.
  LobbyGancho::DesconectarSeConectado();
}

// Clears the old name from the field and label, then puts the same new one, such as "Player4821",
// in both. It doesn't touch the shared name; the callers decide on that.
void TelaLogin::NomeAleatorio() {
  Nickname.clear();
  if (engine::InputField* f = NomeLoginInput.get()) f->setText("");
  mostrarApelido("");
  Nickname = "Player" + std::to_string(engine().random.range(100, 10000));
  if (engine::InputField* f = NomeLoginInput.get()) f->setText(Nickname);
  mostrarApelido(Nickname);
}

void TelaLogin::Botao_Login() {
  const std::string texto = digitado();
  // An empty field or exactly one space gets a random name; other text is taken as typed.
  if (!texto.empty() && texto != " ") Nickname = texto;
  else NomeAleatorio();
  // The name is stored before the character canvas is switched on, so whatever wakes up with that
  // canvas can already read it.
  VariaveisGlobais::nomePlayer = Nickname;
  mostrar(SelectPlayerCanvas, true);
  mostrar(conteudo, false);
  mostrar(conteudoIOS, false);
}

void TelaLogin::BotaoTelaNuvem() {
  // No random name is drawn here: an empty field is stored as an empty name. The shared name must
  // be set before SalvarDados for the save to include it.
  Nickname = digitado();
  VariaveisGlobais::nomePlayer = Nickname;
  VariaveisGlobais::SalvarDados();
  VariaveisGlobais::IrParaCena("Nuvem");
}

void TelaLogin::Botao_Inscricao() { AbrirLinkAjuste(links::kInscricao); }

const engine::MethodTable* TelaLogin::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<TelaLogin>({
      {"NomeAleatorio", &TelaLogin::NomeAleatorio},
      {"Botao_Login", &TelaLogin::Botao_Login},
      {"BotaoTelaNuvem", &TelaLogin::BotaoTelaNuvem},
      {"Botao_Inscricao", &TelaLogin::Botao_Inscricao},
  });
  return &t;
}

void TelaLoginTraducao::start() {
  // When a box is set, its own text replaces whatever txtcaixaTexto held. This has to come first,
  // because the hint below is written through that reference and then copied to the input field's
  // placeholder.
  if (engine::Entity* caixa = caixaTexto.get()) txtcaixaTexto = engine::refTo(caixa->getInChildren<engine::Text>(true));
  if (auto* t = txtApelido.get()) t->text = porIdioma("APELIDO", "NOMBRE", "NICKNAME");
  if (auto* t = btnLogin.get()) t->text = porIdioma("Login", "Iniciar Sesíon", "Login");
  if (auto* t = txtcaixaTexto.get()) t->text = porIdioma("Escreva o nome...", "Escriba nombre...", "Enter name...");
  // The input box shows the same hint while it is empty.
  if (engine::Entity* caixa = caixaTexto.get(); caixa && txtcaixaTexto.get())
    if (auto* campo = caixa->getInChildren<engine::InputField>(true)) campo->placeholder = txtcaixaTexto.get()->text;
  if (auto* t = txtTituloEscolhaPersonagem.get())
    t->text = porIdioma("SELECIONE O PERSONAGEM", "SELECCIONE EL CARÁCTER", "SELECT CHARACTER");
}

}  // namespace game
