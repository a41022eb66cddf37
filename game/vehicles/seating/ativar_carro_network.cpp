/*
 * Switches one networked car between parked and driven on this machine, and carries its ownership
 * and destruction across the room. start collects the car's components and sounds and then parks
 * it; after that ligarPartes turns the driving parts on or off together and records the result in
 * noControle. The ownership callbacks read that flag to decide whether the car may be given away.
 * An explosion starts on one machine, travels as an RPC and sets explodiu, which blocks further
 * grants and further explosions.
 */
#include "game/vehicles/seating/ativar_carro_network.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "game/frontend/resolucao_dinamica.h"
#include "game/match/game_controller_gameplay.h"
#include "game/vehicles/physics/vehicle_control.h"
#include "game/vehicles/physics/vehicle_control_input.h"
#include "game/vehicles/seating/entrar_carro2.h"
#include "game/vehicles/seating/faisca_carro.h"
#include "game/vehicles/seating/luzes_veiculo.h"
#include "game/vehicles/seating/remetente.h"
#include "net/binding/network_service.h"

namespace game {

namespace {

// An empty reference is skipped, so a car may lack any of its optional parts without the callers
// having to check.
template <class T>
void ligar(const engine::Ref<T>& c, bool on) {
  if (T* t = c.get()) t->setEnabled(on);
}

template <class T>
void ligarTodos(const std::vector<engine::Ref<T>>& cs, bool on) {
  for (const auto& c : cs) ligar(c, on);
}

void ativar(const engine::Ref<engine::Entity>& e, bool on) {
  if (engine::Entity* x = e.get()) x->setActive(on);
}

}  // namespace

// Looks the view up on first use, so it also works for calls that come before start. A failed
// lookup is not remembered and is tried again next time.
net::NetworkView* AtivarCarroNetwork::vista() {
  if (!netView) netView = engine::refTo(entity().get<net::NetworkView>());
  return netView.get();
}

void AtivarCarroNetwork::start() {
  rb = engine::refTo(entity().get<engine::Rigidbody>());
  rigidbody = rb;
  controle = engine::refTo(entity().get<VehicleControl>());
  // An input component assigned beforehand is kept; the lookup only fills a gap.
  if (!_vehicleControlInput) _vehicleControlInput = engine::refTo(entity().get<VehicleControlInput>());
  if (engine::Entity* g = world().find("GameControllerGamePlay")) {
    GameControllerGamePlay = g->ref();
    gameControllerScript = engine::refTo(g->get<game::GameControllerGamePlay>());
  }
  vista();
  // VehicleControl (before this component on the car) made its sources when it started.
  if (VehicleControl* c = controle.get(); c && !engineSound)
    DesativarAudioVehicleControl(c->crashSound.get(), c->engineSound.get(), c->turboSound.get(), c->gearSound.get(),
                                 c->boostSound.get());
  // Parking comes after the sources are stored, because ligarPartes can only silence the engine
  // sounds it already holds.
  DesativarCarroFuncao();
  DesativarAudioSource();
  DesativarAudioSkidmark();
}

void AtivarCarroNetwork::onDestroy() {
  // The driven camera left the car for world space: it goes with the car.
  if (engine::Entity* cam = cameraCarro.get(); cam && !cam->destroyed() && cam->transform().parent() != &entity())
    world().destroy(*cam);
}

// The one switch for both directions, so that a part turned on for driving is also turned off for
// parking. It sets noControle as well: calling it with true makes this machine refuse ownership
// requests.
void AtivarCarroNetwork::ligarPartes(bool on) {
  ativar(CanvasCarroUI, on);
  ligar(_vehicleControlInput, on);
  ligarTodos(audios, on);
  ligar(_luzesVeiculo, on);
  ligar(_faiscaCarro, on);
  for (const auto* p : {&particulaEscapamento, &particulaPneu1, &particulaPneu2, &particulaBoost}) ativar(*p, on);
  ligarTodos(_trailEmitter, on);
  ligarTodos(audiosSkidMarcs, on);
  ligarSonsDoMotor(on);
  noControle = on;
}

// Frees the body and enables VehicleControl before the driving parts come on. DesativarCarroFuncao
// does not undo those two steps, nor does it put the camera back under the car.
void AtivarCarroNetwork::AtivarCarroFuncao() {
  if (engine::Rigidbody* b = rb.get()) b->isKinematic = false;
  ligar(controle, true);
  if (engine::Entity* cam = cameraCarro.get()) {
    cam->setActive(true);
    cam->transform().setParent(nullptr, true);  // the chase camera lives in world space from now on
  }
  ligarPartes(true);
  // Runs after the camera is active and detached, so the dynamic resolution is handed the view
  // that is now in use.
  atualizarResolucao(gameControllerScript.get(), cameraCarro.get());
}

void atualizarResolucao(const game::GameControllerGamePlay* controle, engine::Entity* camera) {
  if (!controle || !camera) return;
  if (ResolucaoDinamica* r = controle->resolucaoDinamica.get()) r->AtualizarCamera(camera->get<engine::Camera>());
}

// Also used by start, so it must work on a car that was never driven.
void AtivarCarroNetwork::DesativarCarroFuncao() {
  ativar(cameraCarro, false);
  ligarPartes(false);
}

void AtivarCarroNetwork::DesativarAudioSource() { ligarTodos(audios, false); }
void AtivarCarroNetwork::AtivarAudioSource() { ligarTodos(audios, true); }
void AtivarCarroNetwork::DesativarAudioSkidmark() { ligarTodos(audiosSkidMarcs, false); }
void AtivarCarroNetwork::DesativarAudioVehicleControlAux() { ligarSonsDoMotor(false); }
void AtivarCarroNetwork::AtivarAudioVehicleControlAux() { ligarSonsDoMotor(true); }

void AtivarCarroNetwork::ligarSonsDoMotor(bool on) {
  for (const auto* s : {&crashSound, &engineSound, &turboSound, &gearSound, &boostSound}) ligar(*s, on);
}

// Despite its name this switches nothing off: it only stores the sources for ligarSonsDoMotor. The
// parameters are told apart by position alone, so a swapped argument would go unnoticed.
void AtivarCarroNetwork::DesativarAudioVehicleControl(engine::AudioSource* audio, engine::AudioSource* audio2,
                                                      engine::AudioSource* audio3, engine::AudioSource* audio4,
                                                      engine::AudioSource* audio5) {
  crashSound = engine::refTo(audio);
  engineSound = engine::refTo(audio2);
  turboSound = engine::refTo(audio3);
  gearSound = engine::refTo(audio4);
  boostSound = engine::refTo(audio5);
}

// Writes whatever text it is given; the name is hidden only when the caller passes an empty
// string. The copy in nomeCarroTexto is updated even when there is no label.
void AtivarCarroNetwork::EsconderNomeCarro(const std::string& nome) {
  if (engine::Text* t = nomeCarro.get()) t->text = nome;
  nomeCarroTexto = nome;
}

// Besides setting the label it makes the body respond to physics again, so it is more than a text
// change.
void AtivarCarroNetwork::MudarNomeCarro(const std::string& nome) {
  EsconderNomeCarro(nome);
  if (engine::Rigidbody* b = rb.get()) b->isKinematic = false;
}

// Asks for the car's view first and then for each listed wheel that has a view of its own.
void AtivarCarroNetwork::TransferirPropridade() {
  if (net::NetworkView* v = vista()) v->requestOwnership();
  for (const auto& pneu : _transferirPropriedadePneu)
    if (engine::Entity* p = pneu.get())
      if (auto* v = p->get<net::NetworkView>()) v->requestOwnership();
}

void AtivarCarroNetwork::onOwnershipRequest(net::NetworkView& view, int32_t requester) {
  // Requests for other views, such as a wheel's, are ignored here; wheels are handed over below
  // together with the car.
  if (&view != vista()) return;
  // A refusal is only logged on this machine. For a parked car owned by player 1, a request from
  // player 2 passes this test and the car goes over at once.
  if (noControle || explodiu) {
    engine::log("AtivarCarroNetwork: ownership of " + entity().name + " refused to player " + std::to_string(requester) +
                (explodiu ? ": it blew up" : ": it is being driven here"));
    return;
  }
  view.transferOwnership(requester);
  // The wheels go along with the car (their own requests find no one to answer them).
  for (const auto& pneu : _transferirPropriedadePneu)
    if (engine::Entity* p = pneu.get())
      if (auto* v = p->get<net::NetworkView>(); v && v->isMine()) v->transferOwnership(requester);
}

void AtivarCarroNetwork::onOwnershipTransfered(net::NetworkView& view, int32_t previousOwner) {
  if (&view != vista()) return;
  if (engine::Text* t = _currentOwnerText.get()) t->text = std::to_string(view.owner());
  if (engine::Text* t = _previousOwnerText.get()) t->text = std::to_string(previousOwner);
  // The owner left the room, maybe while driving: nobody is left to open the car again, so every machine does.
  const net::NetworkService* s = net::NetworkService::of(engine());
  // In a normal handover the previous owner is still in the room, so the name and entry zone stay
  // untouched. A car that came from the room itself had no player to lose and is left out as well.
  if (s && s->client().inRoom() && previousOwner != net::kRoomOwner && !s->client().player(previousOwner)) {
    EsconderNomeCarro("");
    if (engine::BoxCollider* zona = zonaDeEntrada()) zona->setEnabled(true);
  }
}

void AtivarCarroNetwork::onTriggerEnter(engine::Component& other) {
  // Only colliders tagged "Mar" count, and a car that has already blown up ignores them.
  if (other.entity().tag != "Mar" || explodiu) return;
  // Each machine may see the same contact, but only the owner acts on it; the others wait for the
  // RPC.
  if (net::NetworkView* v = vista(); v && v->isMine()) ExplodirVeiculo();
}

// The order matters: the driver is thrown out while the car is still active, then the explosion is
// announced, and only then is the car removed from the room. Removing it first would take away the
// view that the RPC is sent through.
void AtivarCarroNetwork::ExplodirVeiculo() {
  if (explodiu) return;
  noControle = false;
  // Only a driver who sits in this very car is thrown out.
  if (EntrarCarro2* driver = _entrarCarro2.get(); driver && driver->dirigindo(entity())) driver->ExpulsoDoVeiculo();
  net::NetworkView* v = vista();
  // The sender does not set explodiu itself but leaves it to the RPC, so the effect and the
  // shutdown live in one place. A car without a view runs the same method directly, and the owner
  // check there does not apply.
  if (v) v->rpc("ExplodirVeiculoRPC", net::RpcTarget::All);
  else ExplodirVeiculoRPC({});
  // The room forgets the car: nobody who joins later gets a copy of it.
  if (net::NetworkService* s = net::NetworkService::of(engine()); s && s->client().inRoom())
    if (!s->destroy(entity())) engine::log("AtivarCarroNetwork: " + entity().name + " blew up but stays in the room");
}

void AtivarCarroNetwork::ExplodirVeiculoRPC(engine::CallInfo info) {
  // The sender is checked before any state changes, so a refused message leaves the car exactly as
  // it was.
  if (net::NetworkView* v = vista(); v && !enviadoPeloDono(*v, info)) {
    engine::log("ExplodirVeiculoRPC refused: sent by player " + std::to_string(info.sender) + ", the car is player " +
                std::to_string(controladorDa(*v)) + "'s");
    return;
  }
  // A repeated message ends here, so the explosion effect appears once per machine.
  if (explodiu) return;
  explodiu = true;
  noControle = false;
  if (!particulaExplosao.empty()) engine().instantiate(particulaExplosao, transform().position(), engine::Quat{});
  // The car is only deactivated here; taking it out of the room is left to ExplodirVeiculo on the
  // machine that started it.
  entity().setActive(false);
}

// Remembers the player script so that ExplodirVeiculo can throw that driver out. A later call
// replaces the earlier one.
void AtivarCarroNetwork::IdentificarPlayer(EntrarCarro2& script) { _entrarCarro2 = engine::refTo(&script); }

// Each call uses up one point, and the explosion comes on the call that finds none left: from 5,
// five calls count down to 0 and the sixth blows the car up.
void AtivarCarroNetwork::Durabilidade() {
  if (durabilidade <= 0) ExplodirVeiculo();
  else --durabilidade;
}

// Solid boxes are passed over, since only a trigger can serve as the entry zone. The result is
// null when the car has none, so callers must check it.
engine::BoxCollider* AtivarCarroNetwork::zonaDeEntrada(const engine::Entity& carro) {
  for (engine::BoxCollider* b : carro.getAll<engine::BoxCollider>())
    if (b->isTrigger) return b;
  return nullptr;
}

engine::BoxCollider* AtivarCarroNetwork::zonaDeEntrada() const { return zonaDeEntrada(entity()); }

// Lists what can be called by name over the network. The string must match the one passed to rpc
// in ExplodirVeiculo, and the table is built once and shared by all cars.
const engine::MethodTable* AtivarCarroNetwork::methods() const {
  static const engine::MethodTable table = engine::MethodTable::of<AtivarCarroNetwork>({
      {"ExplodirVeiculoRPC", &AtivarCarroNetwork::ExplodirVeiculoRPC},
  });
  return &table;
}

}  // namespace game
