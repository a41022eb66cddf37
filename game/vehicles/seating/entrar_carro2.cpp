/*
 * Takes a character into a car and out of it again, on the machine that plays it and on its copies
 * elsewhere. The trigger hooks keep zonas, colidindo and veiculoAUX current; update() reads the
 * keys against them and runs ControlarVeiculo or SairDoVeiculo. These do the local part themselves
 * (camera, on-foot canvas, the car's own switch) and send the shared part as remote calls, whose
 * handlers hide or restore the character through ligarCorpo. The handlers find the car through
 * veiculoAUX, not through an argument, so it has to stay put while controlandoCarro is set.
 */
#include "game/vehicles/seating/entrar_carro2.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/character/dono.h"
#include "game/character/name_multiplayer.h"
#include "game/character/player_movement.h"
#include "game/character/vida_jogador.h"
#include "game/frontend/minimap.h"
#include "game/match/game_controller_gameplay.h"
#include "game/vehicles/seating/ativar_carro_network.h"
#include "game/vehicles/seating/remetente.h"

namespace game {

namespace {

// A component the entity lacks is passed over, so ligarCorpo can run through its list without
// testing for each one.
template <class T>
void ligarComp(engine::Entity& e, bool on) {
  if (T* c = e.get<T>()) c->setEnabled(on);
}

void ativar(const engine::Ref<engine::Entity>& e, bool on) {
  if (engine::Entity* x = e.get()) x->setActive(on);
}

// The first canvas among the children of `holder` (inactive ones included).
engine::Canvas* primeiroCanvas(engine::Entity& holder) {
  // The search starts at the children, so a canvas on `holder` itself is not considered.
  for (engine::Entity* c : holder.children())
    if (engine::Canvas* canvas = c->getInChildren<engine::Canvas>(true)) return canvas;
  return nullptr;
}

}  // namespace

bool EntrarCarro2::meu() const { return ehMeu(entity()); }

void EntrarCarro2::onCreate() {
  // References set beforehand are kept; these lookups fill only the empty ones.
  if (!_playerHealth) _playerHealth = engine::refTo(entity().get<PlayerHealth>());
  if (!corpo)
    if (engine::Entity* m = entity().child("Modelo")) corpo = m->ref();
  if (!iconeMiniMapa)
    if (engine::Entity* i = entity().child("IconeMiniMapa")) iconeMiniMapa = engine::refTo(i->get<engine::MeshRenderer>());
  if (engine::Entity* p = world().findWithTag("posCarro")) posCarro = p->ref();
  if (engine::Entity* g = world().find("GameControllerGamePlay")) {
    gameControllerGamePlay = g->ref();
    ScriptGameControllerGamePlay = engine::refTo(g->get<GameControllerGamePlay>());
  }
  // Looked up before the early return below, because doDono needs the view on remote copies to
  // check who sent a call.
  netonView = engine::refTo(entity().get<net::NetworkView>());
  if (!meu()) {
    setEnabled(false);  // only the local player's copy reads the keys
    ativar(playerUI, false);
    return;
  }
  ligarPlacas("PlacaCompraCarro", scriptCompraVeiculos);
  ligarPlacas("PlacaCompraImovel", scriptCompraImoveis);
}

// The shop signs stay inert until the local character exists. The shops'
// components (SistemaCompraVeiculos, SistemaCompraImoveis) are not in the game
// yet: when they come, they are switched on here with their signs. For now a
// sign is its box collider.
void EntrarCarro2::ligarPlacas(const std::string& tag, std::vector<engine::Ref<engine::Entity>>& placas) {
  // Cleared first, so that a repeated call does not list a sign twice.
  placas.clear();
  for (engine::Entity* placa : world().findAllWithTag(tag)) {
    placas.push_back(placa->ref());
    ligarComp<engine::BoxCollider>(*placa, true);
  }
}

// Drops cars that were destroyed or switched off, so that the list does not depend on an exit hook
// for them. It runs before the keys are read, so that colidindo is already off when the last such
// car has vanished.
void EntrarCarro2::esquecerZonasPerdidas() {
  std::erase_if(zonas, [](const engine::Ref<engine::Entity>& z) { return !z || !z->activeInHierarchy(); });
  if (zonas.empty() && colidindo) colidindo = false;
}

void EntrarCarro2::update() {
  if (!meu()) return;
  esquecerZonasPerdidas();
  engine::Input& in = input();
  if (colidindo && veiculoAUX && (in.keyDown("f") || in.buttonDown("btnEntrarCarro"))) {
    engine::Entity& car = *veiculoAUX.get();
    auto* view = car.get<net::NetworkView>();
    AtivarCarroNetwork* rede = car.get<AtivarCarroNetwork>();
    if (view && !view->isMine()) {
      // Ask for the car; the next press, once it is ours, takes the seat.
      if (rede) rede->TransferirPropridade();
    } else if (rede) {
      // The seat is taken before the name goes out: controlandoCarro is then already set when
      // MudarNomeCarroRPC turns the entry zone off, and an exit hook raised by that cannot move
      // veiculoAUX to another car.
      ControlarVeiculo(car);
      // The owner's name is the fallback; the character's own name text replaces it when there is
      // one.
      nomePlayerTemp = nomeDoDono(entity());
      if (auto* nomes = entity().get<NameMultiplayer>(); nomes && nomes->playerNameText)
        nomePlayerTemp = nomes->playerNameText->text;
      MudarNomeCarro(nomePlayerTemp);
      _ativarCarroNetwork = engine::refTo(rede);
      if (engine::Text* t = rede->nomeCarro.get()) t->text = "";  // the driver does not see their own name
      seguirNoMinimapa(car);
      rede->IdentificarPlayer(*this);
    }
  }
  if (controlandoCarro && (in.keyDown("g") || in.buttonDown("btnSairCarro"))) SairDoVeiculo();
  // The car went away under its driver (its owner left the room with it): back on foot where the character stood.
  if (controlandoCarro && !carro) SairDoVeiculo();
}

// update() calls this only for a car that is this machine's or has no view; the method itself does
// not check ownership.
void EntrarCarro2::ControlarVeiculo(engine::Entity& obj) {
  // Off at once, so that a further press of F fails the test in update() until a trigger hook sets
  // it again.
  colidindo = false;
  controlandoCarro = true;
  carro = obj.ref();
  veiculoAUX = obj.ref();
  ligarCanvasAPe(false);
  if (AtivarCarroNetwork* rede = obj.get<AtivarCarroNetwork>()) rede->AtivarCarroFuncao();
  DesativarCompPlayer();
  controlandoCarro = true;
}

// controlandoCarro is not cleared here but in AtivarCompPlayerRPC, which also needs veiculoAUX to
// place the character at the car. carro keeps its value and from then on names the last car
// driven. If the car is gone, its step is skipped and the character is still restored.
void EntrarCarro2::SairDoVeiculo() {
  ligarCanvasAPe(true);
  if (engine::Entity* c = carro.get())
    if (AtivarCarroNetwork* rede = c->get<AtivarCarroNetwork>()) rede->DesativarCarroFuncao();
  EsconderNomeCarroLocal("");
  AtivarCompPlayer();
  seguirNoMinimapa(entity());
}

void EntrarCarro2::ExpulsoDoVeiculo() { SairDoVeiculo(); }

// Both tests are needed, since carro still names the last car after the driver has left it.
bool EntrarCarro2::dirigindo(const engine::Entity& car) const { return controlandoCarro && carro.is(&car); }

// The minimap found is kept between calls. The character's own camera is tried only while none is
// held, and the scene search runs when the held one is gone or inactive.
void EntrarCarro2::seguirNoMinimapa(engine::Entity& alvo) {
  // The character's own map camera; else the scene's active one.
  if (!minimap && _playerHealth && _playerHealth->cameraMiniMapa)
    minimap = engine::refTo(_playerHealth->cameraMiniMapa->get<Minimap>());
  if (!minimap || !minimap->entity().activeInHierarchy()) minimap = engine::refTo(world().findObjectOfType<Minimap>());
  if (Minimap* m = minimap.get()) m->RecebePlayer(alvo);
}

// canvasStick is the fallback for a missing playerUI only: a playerUI without a canvas among its
// children means nothing is switched.
void EntrarCarro2::ligarCanvasAPe(bool on) {
  engine::Canvas* c = nullptr;
  if (engine::Entity* ui = playerUI.get()) c = primeiroCanvas(*ui);
  else if (_playerHealth && _playerHealth->canvasStick) c = _playerHealth->canvasStick->get<engine::Canvas>();
  if (c) c->setEnabled(on);
}

// The camera is switched here and not in the remote call, since it concerns this machine's screen
// alone; the body has to vanish on the other machines too, so it goes through the view.
void EntrarCarro2::DesativarCompPlayer() {
  if (_playerHealth) ativar(_playerHealth->cameraDoPlayer, false);
  if (auto* v = netonView.get()) v->rpc("DesativarCompPlayerRPC", net::RpcTarget::All);
  else DesativarCompPlayerRPC({});
}

void EntrarCarro2::AtivarCompPlayer() {
  if (_playerHealth && _playerHealth->cameraDoPlayer) {
    _playerHealth->cameraDoPlayer->setActive(true);
    // Through the last car's match controller, as the car did when it took the screen.
    const AtivarCarroNetwork* rede = _ativarCarroNetwork.get();
    atualizarResolucao(rede ? rede->gameControllerScript.get() : ScriptGameControllerGamePlay.get(),
                       _playerHealth->cameraDoPlayer.get());
  }
  if (auto* v = netonView.get()) v->rpc("AtivarCompPlayerRPC", net::RpcTarget::All);
  else AtivarCompPlayerRPC({});
}

void EntrarCarro2::MudarNomeCarro(const std::string& nome) {
  if (auto* v = netonView.get()) v->rpc("MudarNomeCarroRPC", net::RpcTarget::All, {engine::Value(nome)});
  else MudarNomeCarroRPC(nome, {});
}

// This machine's label is handled directly and the remote call goes to the others, so no machine
// does it twice.
void EntrarCarro2::EsconderNomeCarroLocal(const std::string& nome) {
  if (AtivarCarroNetwork* rede = carroAUX()) rede->EsconderNomeCarro("");
  if (auto* v = netonView.get()) v->rpc("EsconderNomeCarroRPC", net::RpcTarget::Others, {engine::Value(nome)});
}

// Only the car's yaw is taken over, so the character stands upright on a tilted car. A car at (10,
// 0, 5) with yaw 90 and pitch 20 puts it at (10, 1.5, 5) with rotation (0, 90, 0). With no car at
// hand it stays where it is.
void EntrarCarro2::PlayerIrParaPosCarro() {
  engine::Entity* car = veiculoAUX.get();
  if (!car) return;
  const float yaw = car->transform().eulerAngles().y;
  transform().setPositionAndRotation(car->transform().position() + engine::Vec3{0, kAlturaSaida, 0},
                                     engine::Quat::euler(0, yaw, 0));
}

void EntrarCarro2::LigarVeiculo() { controlandoCarro = true; }

// Unlike SairDoVeiculo, this does not itself touch the on-foot canvas, the name label or the
// minimap target, and it clears controlandoCarro directly.
void EntrarCarro2::DesligarVeiculo() {
  controlandoCarro = false;
  if (engine::Entity* c = carro.get())
    if (AtivarCarroNetwork* rede = c->get<AtivarCarroNetwork>()) rede->DesativarCarroFuncao();
  AtivarCompPlayer();
}

void EntrarCarro2::ControlarPlayer() {
  DesligarVeiculo();
  if (engine::Entity* c = carro.get())
    if (AtivarCarroNetwork* rede = c->get<AtivarCarroNetwork>()) rede->DesativarCarroFuncao();
}

// Switches off the stick's canvas component, not its entity, and leaves the character's body and
// movement alone.
void EntrarCarro2::DesativarPlayerLoja() {
  if (!_playerHealth) return;
  if (engine::Entity* stick = _playerHealth->canvasStick.get())
    if (auto* c = stick->get<engine::Canvas>()) c->setEnabled(false);
  ativar(_playerHealth->cameraMiniMapa, false);
  ativar(_playerHealth->HUDCanvas, false);
}

// Switches all three on without remembering how they were before DesativarPlayerLoja.
void EntrarCarro2::AtivarPlayerLoja() {
  if (!_playerHealth) return;
  if (engine::Entity* stick = _playerHealth->canvasStick.get())
    if (auto* c = stick->get<engine::Canvas>()) c->setEnabled(true);
  ativar(_playerHealth->cameraMiniMapa, true);
  ativar(_playerHealth->HUDCanvas, true);
}

void EntrarCarro2::onTriggerEnter(engine::Component& other) {
  engine::Entity& car = other.entity();
  if (car.tag != "Carro") return;
  // Removing the car before adding it avoids duplicates and moves it to the end: with zones A, B,
  // entering A again gives B, A.
  std::erase_if(zonas, [&](const engine::Ref<engine::Entity>& z) { return !z || z.is(&car); });
  zonas.push_back(car.ref());
  colidindo = true;
  if (engine::Entity* marker = posCarro.get()) {
    // Placed 1.4 above the car in world space, then parented with that pose kept, so the marker
    // rides along with the car.
    marker->transform().setPositionAndRotation(car.transform().position() + engine::Vec3{0, kAlturaMarcador, 0},
                                               car.transform().rotation());
    marker->transform().setParent(&car, true);
  }
  // While the character sits in a car, the car it is in stays the one at hand.
  if (!controlandoCarro) veiculoAUX = car.ref();
}

void EntrarCarro2::onTriggerExit(engine::Component& other) {
  engine::Entity& car = other.entity();
  if (car.tag != "Carro") return;
  // With zones A, B, leaving B leaves A: colidindo stays true and A becomes the car at hand.
  // Leaving the last zone clears colidindo but not veiculoAUX, which the remote-call handlers
  // still use.
  std::erase_if(zonas, [&](const engine::Ref<engine::Entity>& z) { return !z || z.is(&car); });
  colidindo = !zonas.empty();
  // The marker is let go only while it hangs on this car; entering another zone may already have
  // moved it there.
  if (engine::Entity* marker = posCarro.get(); marker && marker->transform().parent() == &car)
    marker->transform().setParent(nullptr, true);
  // Still in another car's zone: that car is at hand now.
  if (!controlandoCarro && !zonas.empty()) veiculoAUX = zonas.back();
}

bool EntrarCarro2::doDono(const char* chamada, const engine::CallInfo& info) const {
  const net::NetworkView* v = netonView.get();
  // Without a view there is no owner to compare with, and the handlers are then called directly
  // with an empty CallInfo.
  if (!v || enviadoPeloDono(*v, info)) return true;
  engine::log(std::string(chamada) + " refused: sent by player " + std::to_string(info.sender) + " for player " +
              std::to_string(controladorDa(*v)) + "'s character");
  return false;
}

// Null both when no car is at hand and when that car has no AtivarCarroNetwork; the callers treat
// the two alike.
AtivarCarroNetwork* EntrarCarro2::carroAUX() const {
  engine::Entity* car = veiculoAUX.get();
  return car ? car->get<AtivarCarroNetwork>() : nullptr;
}

// Runs on each machine that accepts the remote call. The entity and this component are not
// switched off, so update() goes on reading the exit key during the drive.
void EntrarCarro2::ligarCorpo(bool on) {
  ativar(corpo, on);
  // Tied to usandoBoina, so that leaving a car does not show a boina that was not in use before.
  if (usandoBoina) ativar(boina, on);
  if (!meu())
    if (auto* nomes = entity().get<NameMultiplayer>(); nomes && nomes->playerNameText) nomes->playerNameText->setEnabled(on);
  ligarComp<engine::CharacterController>(entity(), on);
  ligarComp<PlayerMovement>(entity(), on);
  ligarComp<PlayerHealth>(entity(), on);
  ligarComp<engine::SphereCollider>(entity(), on);
  if (engine::MeshRenderer* icone = iconeMiniMapa.get()) icone->setEnabled(on);
}

void EntrarCarro2::DesativarCompPlayerRPC(engine::CallInfo info) {
  if (!doDono("DesativarCompPlayerRPC", info)) return;
  ligarCorpo(false);
  // On remote copies this is where the flag gets set; it keeps their trigger hooks from changing
  // veiculoAUX during the drive.
  controlandoCarro = true;
}

void EntrarCarro2::MudarNomeCarroRPC(const std::string& nome, engine::CallInfo info) {
  if (!doDono("MudarNomeCarroRPC", info)) return;
  AtivarCarroNetwork* rede = carroAUX();
  if (!rede) return;  // this machine never saw the character at a car
  rede->MudarNomeCarro(nome);
  // Closes the entry zone while the car is taken; AtivarCompPlayerRPC opens it again.
  if (engine::BoxCollider* zona = rede->zonaDeEntrada()) zona->setEnabled(false);
}

void EntrarCarro2::EsconderNomeCarroRPC(const std::string& nome, engine::CallInfo info) {
  if (!doDono("EsconderNomeCarroRPC", info)) return;
  if (AtivarCarroNetwork* rede = carroAUX()) rede->EsconderNomeCarro(nome);
}

void EntrarCarro2::AtivarCompPlayerRPC(engine::CallInfo info) {
  if (!doDono("AtivarCompPlayerRPC", info)) return;
  if (AtivarCarroNetwork* rede = carroAUX())
    if (engine::BoxCollider* zona = rede->zonaDeEntrada()) zona->setEnabled(true);
  controlandoCarro = false;
  // The move comes before ligarCorpo(true), so the character controller and the collider come on
  // at the new place.
  PlayerIrParaPosCarro();
  ligarCorpo(true);
  // Matters when no car is known here and the old rotation was kept: the pitch goes to 0, so (10,
  // 90, 0) becomes (0, 90, 0).
  const engine::Vec3 e = transform().eulerAngles();
  transform().setEulerAngles({0, e.y, e.z});
}

const engine::MethodTable* EntrarCarro2::methods() const {
  // The names for remote calls must match the strings given to rpc() above. The table is built
  // once, on the first call.
  static const engine::MethodTable table = engine::MethodTable::of<EntrarCarro2>({
      {"DesativarCompPlayerRPC", &EntrarCarro2::DesativarCompPlayerRPC},
      {"MudarNomeCarroRPC", &EntrarCarro2::MudarNomeCarroRPC},
      {"EsconderNomeCarroRPC", &EntrarCarro2::EsconderNomeCarroRPC},
      {"AtivarCompPlayerRPC", &EntrarCarro2::AtivarCompPlayerRPC},
      {"DesativarPlayerLoja", &EntrarCarro2::DesativarPlayerLoja},
      {"AtivarPlayerLoja", &EntrarCarro2::AtivarPlayerLoja},
  });
  return &table;
}

}  // namespace game
