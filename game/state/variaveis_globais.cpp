/*
 * Keeps the progress record in memory and mirrors part of it to the settings store. A single table
 * ties each saved key to the static field behind it, and loading, saving and key listing all walk
 * that table. Game code changes the fields directly, so a change reaches the store only at the
 * next save. CarregarDados has to run before the first save, because it creates the missing keys
 * that saving expects to find.
 */
#include "game/state/variaveis_globais.h"

#include <variant>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/math/scalar.h"
#include "engine/settings/settings_store.h"

namespace game {

namespace {

using V = VariaveisGlobais;

// One saved field: its key and where it lives.
struct Campo {
  std::string key;
  // Points at the live static field, so the table never holds a copy that could go stale; the type
  // held also decides which kind the store must use.
  std::variant<int*, std::string*> field;
  bool positiveOnly = false;  // money, XP and level are saved only when above zero
};

// The order here is the load order. The key strings are what existing saves contain, so renaming
// one makes its old value unreachable. A field without an entry, such as playerSelecionado, lasts
// only as long as the process.
std::vector<Campo> campos() {
  std::vector<Campo> c = {
      {"Dinheiro", &V::totalDinheiro, true},
      {"XP", &V::totalExperiencia, true},
      {"Level", &V::totalPlayerLevel, true},
      {"NomePlayer", &V::nomePlayer},
      {"Qualidade", &V::qualidadeJogo},
      {"AceitoTermos", &V::termosAceito},
      {"AvaliacaoApp", &V::avalioujogo},
      {"Canaro", &V::canaroComprado},
      {"Ferrero", &V::ferreroComprado},
      {"Rhino", &V::rhinoComprado},
      {"Joaninha", &V::joaninhaComprado},
      {"Santiago", &V::santiagoComprado},
      {"Brava", &V::bravaComprado},
      {"Lambo", &V::lamboComprado},
      {"Savana", &V::savanaComprado},
      {"MercurioGL", &V::mercurioGLComprado},
      {"Helicoptero", &V::helicopteroComprado},
      {"Aviao", &V::aviaoComprado},
      {"Casa", &V::idCasa},
      {"CasaLuxo", &V::idCasaLuxo},
      {"Apartamento", &V::idApartamento},
      {"forte", &V::idForte},
      {"predio", &V::idPredio},
      {"casaPopular", &V::idCasaPopular},
      {"estacionamento", &V::idEstacionamento},
      {"aeroporto", &V::idAeroporto},
      {"cristo", &V::idCristo},
      {"fabrica", &V::idFabrica},
      {"fazenda", &V::idFazenda},
      {"porto", &V::idPorto},
      {"postoGasolina", &V::idPostoGasolina},
      {"TelaNota", &V::telaNotas},
  };
  // Gives the keys conq0 to conq27, one per array element.
  for (int i = 0; i < V::kConquistas; ++i) c.push_back({"conq" + std::to_string(i), &V::conqLiberadas[static_cast<size_t>(i)]});
  c.push_back({"cadastroNuvem", &V::realizouCadastroNuvem});
  // Vehicles bought with saved money: kept across restarts too.
  c.push_back({"CaminhaoZT", &V::caminhaoZTComprado});
  c.push_back({"Odin", &V::odinComprado});
  c.push_back({"ClassicV8", &V::classicV8Comprado});
  return c;
}

const std::vector<Campo>& tabela() {
  static const std::vector<Campo> t = campos();
  return t;
}

// Null means there is nowhere to persist; loading and saving then return at once and leave the
// fields as they are.
engine::SettingsStore* store() {
  engine::Engine* e = engine::Engine::instance();
  if (!e || !e->settings) {
    engine::log("progress: no settings store is open; progress is kept in memory only");
    return nullptr;
  }
  return e->settings;
}

}  // namespace

std::vector<VariaveisGlobais::Chave> VariaveisGlobais::Chaves() {
  std::vector<Chave> out;
  for (const auto& c : tabela()) out.push_back({c.key, std::holds_alternative<int*>(c.field)});
  return out;
}

void VariaveisGlobais::CarregarDados() {
  engine::SettingsStore* s = store();
  if (!s) return;
  for (const auto& c : tabela()) {
    const auto wanted = std::holds_alternative<int*>(c.field) ? engine::SettingKind::Int : engine::SettingKind::Text;
    const auto kind = s->kind(c.key);
    // An empty kind means the key is missing. Only a value of the right kind is read; the two
    // other cases fall through to the write below.
    if (kind && *kind != wanted) {
      // A value of another kind cannot be read: keep the field and write it back in the right kind.
      engine::log("progress: key \"" + c.key + "\" holds a " + std::string(engine::kindName(*kind)) + " value, expected " + std::string(engine::kindName(wanted)) +
                  "; using the current value");
    } else if (kind) {
      if (auto* i = std::get_if<int*>(&c.field)) **i = s->getInt(c.key);
      else **std::get_if<std::string*>(&c.field) = s->getText(c.key);
      // Skips the write, since the store already holds this value.
      continue;
    }
    if (auto* i = std::get_if<int*>(&c.field)) s->setInt(c.key, **i);
    else s->setText(c.key, **std::get_if<std::string*>(&c.field));
  }
  s->save();
}

void VariaveisGlobais::Salvar(bool gravarZerados) {
  engine::SettingsStore* s = store();
  if (!s) return;
  for (const auto& c : tabela()) {
    // Runs before the missing-key check, so a skipped field keeps its value in memory. With 500
    // stored and totalDinheiro at 0, a normal save leaves the 500 in place, while gravarZerados
    // writes the 0. The dereference needs positiveOnly to be set on int fields alone.
    if (c.positiveOnly && !gravarZerados && **std::get_if<int*>(&c.field) <= 0) continue;
    if (!s->has(c.key)) {
      // Not in the store: nothing is written, and the field takes what a missing key reads as.
      if (auto* i = std::get_if<int*>(&c.field)) **i = 0;
      else (*std::get_if<std::string*>(&c.field))->clear();
      continue;
    }
    if (auto* i = std::get_if<int*>(&c.field)) s->setInt(c.key, **i);
    else s->setText(c.key, **std::get_if<std::string*>(&c.field));
  }
  if (!s->save()) engine::log("progress: the save could not be written; it is tried again at the next save");
}

void VariaveisGlobais::SalvarDados() { Salvar(false); }

// Fields not blanked here, such as qualidadeJogo and conqLiberadas, are written back with their
// current values. The level drops to 0, not to the 1 that RestaurarPadroes gives.
void VariaveisGlobais::DeletarDadosProgresso() {
  realizouCadastroNuvem = 0;
  nomePlayer.clear();
  totalDinheiro = 0;
  totalExperiencia = 0;
  totalPlayerLevel = 0;
  for (std::string* p : {&idCasa, &idCasaLuxo, &idApartamento, &idForte, &idPredio, &idCasaPopular, &idEstacionamento,
                         &idAeroporto, &idCristo, &idFabrica, &idFazenda, &idPorto, &idPostoGasolina})
    p->clear();
  for (std::string* p : {&canaroComprado, &ferreroComprado, &rhinoComprado, &helicopteroComprado, &aviaoComprado,
                         &joaninhaComprado, &santiagoComprado, &bravaComprado, &lamboComprado, &savanaComprado,
                         &mercurioGLComprado, &caminhaoZTComprado, &odinComprado, &classicV8Comprado})
    p->clear();
  engine::log("TesteGravarDadosBrancos()*****************");
  // The deletion governs: the zeroed money, XP and level are written too, so the
  // old amounts do not come back at the next start.
  Salvar(true);
}

// Does nothing when no engine instance exists.
void VariaveisGlobais::IrParaCena(const std::string& cena) {
  if (engine::Engine* e = engine::Engine::instance()) e->loadScene(cena);
}

// Both ends of a band are inclusive and the bands leave no gaps: 2399 XP gives 2 and 2400 gives 3.
// Inside the bands nivelAtual is ignored, so the result can be lower than it: 1300 XP at level 5
// gives 2. At 1199 or 50000 XP nivelAtual comes back unchanged.
int VariaveisGlobais::NivelPorExperiencia(int xp, int nivelAtual) {
  struct Faixa { int de, ate, nivel; };
  static constexpr Faixa faixas[] = {
      {1200, 2399, 2},   {2400, 3599, 3},   {3600, 4799, 4},   {4800, 5999, 5},   {6000, 7199, 6},
      {7200, 8399, 7},   {8400, 9599, 8},   {9600, 13199, 9},  {13200, 16799, 10}, {16800, 19999, 11},
      {20000, 29999, 12}, {30000, 39999, 13}, {40000, 49999, 14},
  };
  for (const auto& f : faixas)
    if (xp >= f.de && xp <= f.ate) return f.nivel;
  return nivelAtual;
}

// A total of 2147483000 plus 1000 stops at 2147483647 instead of wrapping to a negative amount. A
// negative valor subtracts, and nothing here holds the total at zero.
void VariaveisGlobais::AdicionarDinheiro(int valor) { totalDinheiro = engine::saturatingAdd(totalDinheiro, valor); }
void VariaveisGlobais::AdicionarExperiencia(int valor) { totalExperiencia = engine::saturatingAdd(totalExperiencia, valor); }

// Changes memory only; the store keeps its old values until a save. The values repeat the
// initialisers in the class, so a new default has to be changed in both places.
void VariaveisGlobais::RestaurarPadroes() {
  nomePlayer.clear();
  playerSelecionado = 0;
  totalDinheiro = 50000;
  totalDinheiroTemp = 0;
  totalExperiencia = 0;
  totalExperienciaTemp = 0;
  totalPlayerLevel = 1;
  qualidadeJogo = 2;
  termosAceito.clear();
  telaNotas = "s";
  avalioujogo = 0;
  idCircuito = 0;
  usandoGamepad = false;
  for (std::string* p : {&idCasa, &idCasaLuxo, &idApartamento, &idForte, &idPredio, &idCasaPopular, &idEstacionamento,
                         &idAeroporto, &idCristo, &idFabrica, &idFazenda, &idPorto, &idPostoGasolina, &canaroComprado,
                         &ferreroComprado, &rhinoComprado, &helicopteroComprado, &aviaoComprado, &joaninhaComprado,
                         &santiagoComprado, &bravaComprado, &lamboComprado, &savanaComprado, &mercurioGLComprado,
                         &caminhaoZTComprado, &odinComprado, &classicV8Comprado, &saturnoComprado, &brasaComprado})
    p->clear();
  conqLiberadas.fill(0);
  conqSave.clear();
  corridasGanhas = 0;
  carrosComprados = 0;
  imoveisComprados = 0;
  realizouCadastroNuvem = 0;
}

// Sets the name in memory; it is stored under "NomePlayer" at the next save.
void VariaveisGlobais::NomedoJgador(std::string nome) {
  nomePlayer = std::move(nome);
  engine::log("nomePlayer: " + nomePlayer);
}

// Accepts any number; ModeloPlayerMenu falls back to character 0 when the index has no model.
void VariaveisGlobais::NumDoJgador(int num) {
  playerSelecionado = num;
  engine::log("playerSelecionado: " + std::to_string(num));
}

const engine::MethodTable* VariaveisGlobais::methods() const {
  static const engine::MethodTable t = engine::MethodTable::of<VariaveisGlobais>(
      {{"NomedoJgador", &VariaveisGlobais::NomedoJgador}, {"NumDoJgador", &VariaveisGlobais::NumDoJgador}});
  return &t;
}

}  // namespace game
