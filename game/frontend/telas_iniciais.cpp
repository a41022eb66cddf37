/*
 * Carries the player through the start-up screens as a chain of scene loads: the splash and the
 * terms screen go on to the scene named in their cena field, the news screen to "Login", and the
 * notes and cloud-save screens to "Loading". Texts and pictures are chosen by the current language
 * when a screen runs, not kept up to date afterwards. Acceptance of the terms lives in
 * VariaveisGlobais, which has to be loaded before it is read and saved after it changes. Button
 * handlers are reached by name through the table that methods() returns.
 */
#include "game/frontend/telas_iniciais.h"

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/settings/settings_store.h"
#include "game/frontend/idioma.h"
#include "game/state/variaveis_globais.h"

namespace game {

namespace {
// A reference that yields no entity is skipped, so callers need no null checks of their own.
void mostrar(const engine::Ref<engine::Entity>& e, bool ativo) {
  if (engine::Entity* x = e.get()) x->setActive(ativo);
}

// A text setting of the game's, with its default.
std::string ajuste(const std::string& chave, const std::string& padrao) {
  engine::Engine* e = engine::Engine::instance();
  // The kind is tested before getText(), so a key that does not hold text gives the default
  // instead of being read as the wrong type.
  if (e && e->settings && e->settings->kind(chave) == engine::SettingKind::Text) return e->settings->getText(chave);
  return padrao;
}
}  // namespace

// --- splash ---

std::string TelaApresentacao::LinhaCreditos() {
  static const std::string pt = "Criado e desenvolvido pela equipe Cidade Aberta\n2026 - Cidade Aberta";
  static const std::string es = "Creado y desarrollado por el equipo Cidade Aberta\n2026 - Cidade Aberta";
  static const std::string en = "Made and developed by the Cidade Aberta team\n2026 - Cidade Aberta";
  // English leaves the switch for the last return, which also gives the function a result should
  // the value match none of the cases.
  switch (idiomaAtual()) {
    case engine::Language::Portuguese: return ajuste("creditos.pt", pt);
    case engine::Language::Spanish: return ajuste("creditos.es", es);
    case engine::Language::English: break;
  }
  return ajuste("creditos.en", en);
}

void TelaApresentacao::start() {
  engine().screen.setResolution(854, 480, true);
  startRoutine(Tempo());
}

// A coroutine: every co_await gives control back to the engine, so frames go on being drawn. The
// notice stands for 4 seconds and the credit line for 2, so the next scene is asked for about 6
// seconds after start(). References are fetched again after each wait because the element may have
// gone in the meantime.
engine::Routine TelaApresentacao::Tempo() {
  // The notice of every language is empty in this version.
  static const std::string aviso;
  if (engine::Text* t = txtComunicado.get()) t->text = porIdioma(aviso, aviso, aviso);
  co_await engine::waitSeconds(4);
  if (engine::Text* t = txtComunicado.get()) t->text.clear();
  mostrar(logo, false);
  if (engine::Text* t = texto.get()) t->text = LinhaCreditos();
  co_await engine::waitSeconds(2);
  engine().loadScene(cena);
}

// --- terms ---

void TelaEula::start() {
  // The saved data must be loaded before termosAceito is read, or a player who accepted in an
  // earlier session would be asked again.
  VariaveisGlobais::CarregarDados();
  termoLido = VariaveisGlobais::termosAceito;
  // "s" is the value Botao_AceitarEula() stores. A returning player takes the same path as a
  // button press, so the data is saved again and the next scene requested; the language switch
  // below still runs afterwards.
  if (termoLido == "s") Botao_AceitarEula();
  else mostrar(conteudo, true);
  switch (idiomaAtual()) {
    case engine::Language::Portuguese:
      if (auto* t = btnAceitar.get()) t->text = "Eu aceito os termos.";
      // All three entities are set in each case, so one text shows whatever state the scene was
      // saved in.
      mostrar(eulaBR, true), mostrar(eulaUSA, false), mostrar(eulaESP, false);
      break;
    case engine::Language::Spanish:
      if (auto* t = btnAceitar.get()) t->text = "Acepto los terminos.";
      mostrar(eulaESP, true), mostrar(eulaBR, false), mostrar(eulaUSA, false);
      break;
    case engine::Language::English:
      if (auto* t = btnAceitar.get()) t->text = "I accept the terms.";
      mostrar(eulaUSA, true), mostrar(eulaBR, false), mostrar(eulaESP, false);
      break;
  }
}

void TelaEula::update() {
  const engine::Toggle* t = tique.get();
  // Polled every frame, so unticking hides btnOK again. A missing toggle counts as not ticked.
  mostrar(btnOK, t && t->isOn());
}

void TelaEula::Botao_AceitarEula() {
  // Set before SalvarDados(), so that the saved data already holds the acceptance when the scene
  // changes.
  VariaveisGlobais::termosAceito = "s";
  VariaveisGlobais::SalvarDados();
  engine().loadScene(cena);
}

const engine::MethodTable* TelaEula::methods() const {
  // Built on the first call and shared by all instances; being static, it outlives the returned
  // pointer's users. The string is the name callers use, so changing it cuts them off even if the
  // method stays.
  static const engine::MethodTable t =
      engine::MethodTable::of<TelaEula>({{"Botao_AceitarEula", &TelaEula::Botao_AceitarEula}});
  return &t;
}

// --- news ---

void TelaNovidades::mostrar(size_t indice) {
  // An index past the end leaves the picture as it is: with two pictures, the English index 2
  // returns here.
  if (indice >= imagens.size()) return;
  if (engine::RawImage* r = imagenPrincipal.get()) r->texture = imagens[indice];
}

void TelaNovidades::start() {
  switch (idiomaAtual()) {
    case engine::Language::Portuguese: mostrar(0); break;
    case engine::Language::Spanish: mostrar(1); break;
    case engine::Language::English: mostrar(2); break;
  }
  VariaveisGlobais::CarregarDados();
  startRoutine(Tempo());
}

// Written as game::mostrar because the member mostrar(size_t) hides the free function inside this
// class. With 4 pictures, num 2 gives 3 < 4 and shows the button, num 3 gives 4 < 4 and hides it.
// The size is cast to int to keep the comparison signed; an empty list gives 1 < 0.
void TelaNovidades::update() {
  // The next-picture button is there only while a next picture exists.
  game::mostrar(botaoProxima, num + 1 < static_cast<int>(imagens.size()));
}

// Nothing here hides botoaOk beforehand, so the two-second delay is seen only if the scene starts
// with it inactive.
engine::Routine TelaNovidades::Tempo() {
  co_await engine::waitSeconds(2);
  game::mostrar(botoaOk, true);
}

void TelaNovidades::Botao_ProximaImagem() {
  // The same test as in update(), repeated because the handler can be invoked by name while the
  // button is hidden; it keeps num from passing the last index.
  if (num + 1 >= static_cast<int>(imagens.size())) return;
  num = num + 1;
  mostrar(static_cast<size_t>(num));
}

void TelaNovidades::Botao_Sair() { engine().loadScene("Login"); }

const engine::MethodTable* TelaNovidades::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<TelaNovidades>(
      {{"Botao_ProximaImagem", &TelaNovidades::Botao_ProximaImagem}, {"Botao_Sair", &TelaNovidades::Botao_Sair}});
  return &t;
}

// --- update notes ---

void TelaNotasAtualizacao::start() {
  static const std::string tituloPt = "JOGO ATUALIZADO v1.5.0", tituloEs = "JUEGO ACTUALIZADO v1.5.0",
                           tituloEn = "UPDATED GAME v1.5.0";
  static const std::string notaPt = "- Novos personagens\n- 2 novos carros: Policia e Super Esportivo\n- Correção de bugs";
  static const std::string notaEs = "- Nuevos personajes\n- 2 autos nuevos: Police y Super Sports\n-Corrección de errores";
  static const std::string notaEn = "- New characters\n- 2 new cars: Police and Super Sports\n- Bug fixes";
  if (auto* t = txtTitulo.get()) t->text = porIdioma(tituloPt, tituloEs, tituloEn);
  if (auto* t = txtNota.get()) t->text = porIdioma(notaPt, notaEs, notaEn);
  // Marked as soon as the screen starts, not when the button is pressed. The value is only set in
  // memory here; this class does not save it.
  VariaveisGlobais::telaNotas = "s";
}

void TelaNotasAtualizacao::Botao() { engine().loadScene("Loading"); }

const engine::MethodTable* TelaNotasAtualizacao::methods() const {
  static const engine::MethodTable t =
      engine::MethodTable::of<TelaNotasAtualizacao>({{"Botao", &TelaNotasAtualizacao::Botao}});
  return &t;
}

}  // namespace game

namespace game {

// Static, so the message can be had without a live screen. start() writes it once, and a later
// change of language does not reach the text already shown.
std::string TelaNuvem::Mensagem() {
  static const std::string pt = "O salvamento na nuvem não está disponível nesta versão.\nSeu progresso fica salvo neste aparelho.";
  static const std::string es = "El guardado en la nube no está disponible en esta versión.\nTu progreso se guarda en este dispositivo.";
  static const std::string en = "Cloud saves are not available in this version.\nYour progress is saved on this device.";
  return porIdioma(pt, es, en);
}

void TelaNuvem::start() {
  if (auto* t = mensagem.get()) t->text = Mensagem();
}

void TelaNuvem::Voltar() { engine().loadScene("Loading"); }

const engine::MethodTable* TelaNuvem::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<TelaNuvem>({{"Voltar", &TelaNuvem::Voltar}});
  return &t;
}

}  // namespace game
