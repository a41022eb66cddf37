/*
 * Four components sit between the UI and the device's services. ServicosManager keeps one instance
 * across scene loads; its view buttons open a view when signed in and start the sign-in otherwise,
 * while earned achievements go into the shared flags and their text form. AvaliarApp counts menu
 * starts in a static counter and leads to the rating scene. CarregarImagemURL runs a coroutine
 * from download to texture, and JanelaServicos mirrors the view that the game services hold open.
 */
#include "game/frontend/servicos.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/device/device_services.h"
#include "engine/device/png_image.h"
#include "game/frontend/ajustes.h"
#include "game/frontend/idioma.h"
#include "game/state/variaveis_globais.h"

namespace game {

std::string ServIds::Id(const std::string& nome) { return TextoAjuste("servicos." + nome, nome); }

// --- game services ---

engine::GameServices* ServicosManager::servicos() const { return engine::GameServices::of(engine()); }

void ServicosManager::status(const std::string& s) {
  if (engine::Text* t = txtDebug.get()) t->text = s;
}

void ServicosManager::onCreate() {
  if (ServicosManager* vivo = instancia_.get(); vivo && vivo != this) {
    // A copy from a later scene: its status line now belongs to the survivor.
    if (txtDebug.get()) vivo->txtDebug = txtDebug;
    // start() returns early on this flag, so a copy that is still around by then neither signs in
    // nor marks its entity to survive loads.
    duplicata_ = true;
    world().destroy(entity());
    return;
  }
  entity().transform().setParent(nullptr, true);
  instancia_ = engine::refTo(this);
  placarID = ServIds::Id(ServIds::leaderboard_black_list);
  if (engine::GameServices* s = servicos()) {
    s->setDebugLog(true);
    s->activate();
  }
}

void ServicosManager::start() {
  if (duplicata_) return;
  entity().surviveLoads = true;
  Inicializar();
}

void ServicosManager::Inicializar() {
  if (engine::GameServices* s = servicos()) {
    // The answer may come after this component is gone, so the callback holds a reference that
    // turns null instead of a bare this.
    engine::Ref<ServicosManager> eu = engine::refTo(this);
    s->authenticate([eu](engine::SignInStatus st) {
      if (ServicosManager* m = eu.get()) m->ProcessAuthentication(st);
    });
  } else {
    engine::log("ServicosManager: no game services on this device");
  }
  status("Iniciando login....");
}

void ServicosManager::ProcessAuthentication(engine::SignInStatus st) {
  status(st == engine::SignInStatus::Success ? "Conectado...." : "Desconectado....");
}

void ServicosManager::SairContaSign() {
  if (engine::GameServices* s = servicos()) s->signOut();
  status("Sair da conta!");
}

void ServicosManager::MostrarPlacar() {
  engine::GameServices* s = servicos();
  // When signed out, the press starts the sign-in instead; ProcessAuthentication() just updates
  // the status line, so the leaderboard has to be asked for again.
  if (s && s->authenticated()) s->showLeaderboard();
  else Inicializar();
  status("MostrarPlacar");
}

void ServicosManager::MostrarConquista() {
  status("MostrarConquista");
  engine::GameServices* s = servicos();
  if (s && s->authenticated()) s->showAchievements();
  else Inicializar();
}

void ServicosManager::AddScoreLeader(int valor) {
  // The score is kept even when signed out, but sent only while signed in; a later sign-in does
  // not send it by itself.
  score = valor;
  engine::GameServices* s = servicos();
  if (s && s->authenticated()) s->reportScore(placarID, score);
}

void ServicosManager::LiberarConquista(int num) {
  // Numbers count from 1, so achievement 1 is flag 0. One outside the range changes no flag, and a
  // flag that isn't 0 keeps its value; the saved text is rebuilt in either case.
  if (num >= 1 && num <= VariaveisGlobais::kConquistas) {
    int& flag = VariaveisGlobais::conqLiberadas[static_cast<size_t>(num - 1)];
    if (flag == 0) flag = 1;
  }
  ArmazConqLiberadas();
}

void ServicosManager::ArmazConqLiberadas() {
  // Flags in order, joined by bars with none at the end: 1, 0, 1 begins "1|0|1".
  std::string s;
  for (int i = 0; i < VariaveisGlobais::kConquistas; ++i) {
    if (i > 0) s += "|";
    s += std::to_string(VariaveisGlobais::conqLiberadas[static_cast<size_t>(i)]);
  }
  VariaveisGlobais::conqSave = s;
  engine::log("conqSave: " + s);
}

const engine::MethodTable* ServicosManager::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<ServicosManager>({
      {"Inicializar", &ServicosManager::Inicializar},
      {"SairContaSign", &ServicosManager::SairContaSign},
      {"MostrarPlacar", &ServicosManager::MostrarPlacar},
      {"MostrarConquista", &ServicosManager::MostrarConquista},
      {"AddScoreLeader", &ServicosManager::AddScoreLeader},
      {"LiberarConquista", &ServicosManager::LiberarConquista},
  });
  return &t;
}

// --- rating prompt ---

void AvaliarApp::start() {
  // A player who has rated restarts from 8 here, so in the main menu the count goes to 9 and does
  // not reach 20.
  if (VariaveisGlobais::avalioujogo == 1) quantidade = 8;
  if (estaMainMenu) {
    // From 0, twenty menu visits bring the count to 20 and the next one loads the prompt. It stays
    // at 20 until a button there resets it or records the rating, so further visits load it again.
    if (quantidade < 20) quantidade += 1;
    else if (quantidade == 20 && irParaOutraCena) engine().loadScene(nomeCena);
  }
  qtd = quantidade;
  if (engine::Text* t = titulo.get())
    t->text = porIdioma("ESTÁ GOSTANDO DO JOGO!?", "¿TE GUSTA EL JUEGO?", "ARE YOU LIKING THE GAME !?");
  if (engine::Text* t = descricao.get())
    t->text = porIdioma("Gostariamos de saber sua opinião e avalição.\nClique no botão!",
                        "Nos gustaría saber su opinión y calificación.\n¡Haz clic en el botón!",
                        "We would like to know your opinion and rating.\nClick on the button!");
}

void AvaliarApp::Botao_AvaliarApp() {
  AbrirLinkAjuste(links::kLoja);
  VariaveisGlobais::avalioujogo = 1;
  engine().loadScene("Loading");
}

void AvaliarApp::Botao_FecharAvaliarApp() {
  quantidade = 0;
  engine().loadScene("Loading");
}

const engine::MethodTable* AvaliarApp::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<AvaliarApp>({
      {"Botao_AvaliarApp", &AvaliarApp::Botao_AvaliarApp},
      {"Botao_FecharAvaliarApp", &AvaliarApp::Botao_FecharAvaliarApp},
  });
  return &t;
}

// --- remote picture ---

void CarregarImagemURL::start() {
  static const char* const chaves[] = {"imagem.pt", "imagem.es", "imagem.en"};
  // English is the starting choice, so a language without a case of its own falls back to it.
  size_t i = 2;
  switch (idiomaAtual()) {
    case engine::Language::Portuguese: i = 0; break;
    case engine::Language::Spanish: i = 1; break;
    case engine::Language::English: break;
  }
  url = TextoAjuste(chaves[i], imagensUrl[i]);
  if (url.empty()) {
    engine::log(std::string("CarregarImagemURL: no picture address is set (setting \"") + chaves[i] + "\")");
    return;
  }
  startRoutine(DownloadImage(url));
}

engine::Routine CarregarImagemURL::DownloadImage(std::string MediaUrl) {
  engine::DeviceServices* d = engine::DeviceServices::of(engine());
  if (!d) {
    engine::log("CarregarImagemURL: no downloader on this device for " + MediaUrl);
  } else {
    baixando_ = d->downloads().start(MediaUrl);
    // The services are looked up again at each check: if they disappear, the wait ends too instead
    // of polling a lost downloader.
    co_await engine::waitUntil([this] {
      engine::DeviceServices* ds = engine::DeviceServices::of(engine());
      return !ds || ds->downloads().state(baixando_) != engine::DownloadState::Pending;
    });
    engine::DeviceServices* ds = engine::DeviceServices::of(engine());
    engine::DownloadResult r = ds ? ds->downloads().take(baixando_) : engine::DownloadResult{};
    baixando_ = {};
    if (r.state != engine::DownloadState::Done) {
      engine::log(r.error.empty() ? "CarregarImagemURL: download of " + MediaUrl + " ended without a picture" : r.error);
    } else {
      std::string problema;
      if (auto png = engine::decodePng(r.bytes, &problema)) {
        auto t = std::make_shared<engine::Texture>();
        t->name = MediaUrl;
        t->width = static_cast<int>(png->width);
        t->height = static_cast<int>(png->height);
        t->rgba = std::move(png->pixels);
        t->version = 1;
        if (engine::RawImage* img = imagem.get()) img->texture = std::move(t);
      } else {
        engine::log("CarregarImagemURL: " + MediaUrl + ": " + problema);
      }
    }
  }
  // Reached after failures as well, so the button does not depend on a picture having arrived.
  if (engine::Button* b = botao.get()) b->setEnabled(true);
}

void CarregarImagemURL::onDestroy() {
  // Value 0 means no download is running: none was started, or its result was already taken.
  if (baixando_.value == 0) return;
  if (engine::DeviceServices* d = engine::DeviceServices::of(engine())) d->downloads().cancel(baixando_);
}

}  // namespace game

namespace game {

void JanelaServicos::update() {
  const engine::GameServices* s = engine::GameServices::of(engine());
  const engine::ServicesView* v = s ? s->openView() : nullptr;
  if (engine::Entity* p = painel.get()) p->setActive(v != nullptr);
  if (!v) return;
  if (engine::Text* t = titulo.get()) t->text = engine::escapeRichText(v->title);
  if (engine::Text* t = linhas.get()) {
    std::string all;
    // A break goes in front of a line once there is text, not after it; escaping makes markup in a
    // line show as plain characters.
    for (const std::string& l : v->lines) all += (all.empty() ? "" : "\n") + engine::escapeRichText(l);
    t->text = all;
  }
}

void JanelaServicos::Fechar() {
  if (engine::GameServices* s = engine::GameServices::of(engine())) s->closeView();
  // Hides the panel at once instead of at the next update().
  if (engine::Entity* p = painel.get()) p->setActive(false);
}

const engine::MethodTable* JanelaServicos::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<JanelaServicos>({{"Fechar", &JanelaServicos::Fechar}});
  return &t;
}

}  // namespace game
