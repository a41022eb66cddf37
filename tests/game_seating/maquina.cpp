/*
 * Builds machines for the seating tests and steps them together. Constructing one attaches its
 * systems, registers the templates and scenes, loads "Cena" and runs a frame, so a test starts
 * with a populated world. Entities are then spawned through the room service and looked up on a
 * machine by view id. rodar steps the listed machines in turn until a condition holds or time runs
 * out.
 */
#include "maquina.h"

#include <chrono>
#include <thread>

#include "content/characters/personagens.h"
#include "content/scenes/scenes.h"
#include "content/templates/car_template.h"
#include "content/templates/carro_rede.h"
#include "engine/physics/collider.h"
#include "game/character/camadas.h"
#include "net/binding/network_view.h"

namespace assentotest {

using engine::Entity;

namespace {

void construirCena(engine::World& w) {
  Entity& chao = w.create("Chao");
  chao.layer = game::camadas::kFloor;
  chao.transform().setPosition({0, -0.5f, 0});
  chao.add<engine::BoxCollider>().size = {200, 1, 200};
  w.create("posCarro").tag = "posCarro";
  w.create("GameControllerGamePlay");
  Entity& mar = w.create("Mar");
  mar.tag = "Mar";
  // Centre 110 and width 100 make the trigger span x 60 to 160, so its near face lies at kMarX.
  mar.transform().setPosition({kMarX + 50, -5, 0});
  auto& volume = mar.add<engine::BoxCollider>();
  volume.isTrigger = true;
  volume.size = {100, 20, 200};
}

}  // namespace

Maquina::Maquina(const std::string& nick) {
  engine.addSystem(&physics);
  engine.addSystem(&audio);
  physics.world().setLayers(game::camadas::tabela());
  content::registerCharacterModels(engine);
  content::registerCarTemplates(engine);
  content::registerCarroRede(engine);
  content::registerCharacters(engine);
  engine.scenes.add("Menu", [](engine::World&) {});
  engine.scenes.add("Cena", construirCena);
  net.client().setNickname(nick);
  net.client().setAutomaticallySyncScene(true);
  engine.loadScene("Cena");
  frame();
}

// The systems were handed over by address and, declared after engine, die before it; detaching
// them first keeps the engine from holding dangling pointers.
Maquina::~Maquina() {
  engine.removeSystem(&audio);
  engine.removeSystem(&physics);
}

Entity& Maquina::personagem(engine::Vec3 at, float yaw) {
  Entity* e = net.instantiate(content::nomeTemplatePersonagem(0), at, engine::Quat::euler(0, yaw, 0));
  if (!e) throw std::runtime_error("no character");
  return *e;
}

Entity& Maquina::carro(engine::Vec3 at, float yaw, bool daSala) {
  // A room object is asked for only while in a room; offline the flag is forced to false.
  Entity* e = net.instantiate(content::kCarroRede, at, engine::Quat::euler(0, yaw, 0), daSala && net.client().inRoom());
  if (!e) throw std::runtime_error("no car");
  return *e;
}

Entity* Maquina::porVista(int32_t id) {
  net::NetworkView* v = net.view(id);
  return v ? &v->entity() : nullptr;
}

// The release is set after the frame, so the key is down for just one frame; other machines are
// not stepped.
void Maquina::tecla(const std::string& key) {
  engine.input.setKey(key, true);
  frame();
  engine.input.setKey(key, false);
}

int Maquina::contar(const std::string& nome) {
  int n = 0;
  for (const auto& e : world().entities()) n += e->name == nome && !e->destroyed();
  return n;
}

// Precondition for these helpers: the entity carries the component, or the "Modelo" child for
// escondido.
game::EntrarCarro2& assento(Entity& personagem) { return *personagem.get<game::EntrarCarro2>(); }
game::AtivarCarroNetwork& rede(Entity& carro) { return *carro.get<game::AtivarCarroNetwork>(); }
bool escondido(Entity& personagem) { return !personagem.child("Modelo")->activeSelf(); }
int32_t vista(Entity& e) { return e.get<net::NetworkView>()->viewId; }

// done is tested after a full round, so a condition that already holds still costs one frame per
// machine. A pass advances 0.02 s of game time but sleeps about 1 ms, so simulated time can outrun
// seconds.
bool rodar(const std::vector<Maquina*>& ms, const std::function<bool()>& done, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    for (Maquina* m : ms) m->frame();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

void rodarPor(const std::vector<Maquina*>& ms, double seconds) { rodar(ms, [] { return false; }, seconds); }

}  // namespace assentotest
