#pragma once
// The networked city car's own side: switches the car between parked and
// driven on this machine (camera, driving canvas, input, audio, lights,
// sparks, particles, skid marks), shows the driver's name over it, hands its
// ownership to a player who asks while nobody drives it here, and blows it
// up when it falls into the sea: once, on every machine, for good.
//
// Ownership: the car's view is in request mode. A player's first press at a
// car owned elsewhere asks the owner (`TransferirPropridade`); the owner's
// machine grants the car and its listed wheels at once unless it is driving
// the car itself, so nobody takes a car from under its driver.
//
// A car whose owner leaves the room goes back to the room, parked and open,
// with no name over it, even when its owner left while driving it.
//
// The explosion: the owner throws out its driver (only a driver sitting in
// this car), sends "ExplodirVeiculoRPC" to all (acted on only when it comes
// from the car's current owner) and then destroys the networked car, so the
// room forgets it and a player who joins later never gets a copy.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui.h"
#include "net/binding/network_callbacks.h"
#include "net/binding/network_view.h"

namespace game {

class EntrarCarro2;
class GameControllerGamePlay;
class LuzesVeiculo;
class VehicleControl;
class VehicleControlInput;
class faiscaCarro;

// Tells the match's dynamic resolution (on `controle`, when it has one) that `camera` renders now.
void atualizarResolucao(const game::GameControllerGamePlay* controle, engine::Entity* camera);

class AtivarCarroNetwork : public engine::Component, public net::NetworkCallbacks {
 public:
  static constexpr int kDurabilidadeInicial = 5;

  engine::Ref<engine::Rigidbody> rb;                       // found at start
  engine::Ref<VehicleControl> controle;                    // found at start
  engine::Ref<VehicleControlInput> _vehicleControlInput;
  engine::Ref<engine::Entity> cameraCarro;                 // a child of the car; lives in world space once driven
  engine::Ref<engine::Entity> CanvasCarroUI;               // the on-screen driving canvas
  engine::Ref<engine::Text> nomeCarro;                     // the name label over the car
  std::string nomeCarroTexto;                              // what the label last got
  std::vector<engine::Ref<engine::AudioSource>> audios;
  std::vector<engine::Ref<engine::AudioSource>> audiosSkidMarcs;
  engine::Ref<LuzesVeiculo> _luzesVeiculo;
  engine::Ref<faiscaCarro> _faiscaCarro;
  // The wheels' skid-mark emitters: switched with the car, whatever component they are.
  std::vector<engine::Ref<engine::Component>> _trailEmitter;
  engine::Ref<engine::Entity> particulaEscapamento;
  engine::Ref<engine::Entity> particulaPneu1, particulaPneu2;
  engine::Ref<engine::Entity> particulaBoost;
  engine::Ref<engine::Rigidbody> rigidbody;                // the same body as `rb`
  std::string particulaExplosao;                           // template of the explosion effect
  engine::Ref<EntrarCarro2> _entrarCarro2;                 // the local player that last took this car
  engine::Ref<engine::Entity> GameControllerGamePlay;
  engine::Ref<game::GameControllerGamePlay> gameControllerScript;
  engine::Ref<net::NetworkView> netView;
  engine::Ref<engine::Text> _currentOwnerText, _previousOwnerText;  // optional ownership labels
  std::vector<engine::Ref<engine::Entity>> _transferirPropriedadePneu;  // wheels with views of their own
  // The five sources of VehicleControl (any may be absent).
  engine::Ref<engine::AudioSource> crashSound, engineSound, turboSound, gearSound, boostSound;
  bool noControle = false;  // driven on this machine
  int durabilidade = kDurabilidadeInicial;
  bool explodiu = false;    // blew up: never again, on any machine

  void start() override;
  void onDestroy() override;
  void onTriggerEnter(engine::Component& other) override;

  void AtivarCarroFuncao();
  void DesativarCarroFuncao();
  void DesativarAudioSource();
  void AtivarAudioSource();
  void DesativarAudioSkidmark();
  void DesativarAudioVehicleControlAux();
  void AtivarAudioVehicleControlAux();
  // VehicleControl's five sources, in this order, switched together from now on.
  void DesativarAudioVehicleControl(engine::AudioSource* audio, engine::AudioSource* audio2, engine::AudioSource* audio3,
                                    engine::AudioSource* audio4, engine::AudioSource* audio5);

  void MudarNomeCarro(const std::string& nome);
  void EsconderNomeCarro(const std::string& nome);
  void TransferirPropridade();

  void ExplodirVeiculo();
  void ExplodirVeiculoRPC(engine::CallInfo info);
  void IdentificarPlayer(EntrarCarro2& script);
  void Durabilidade();

  // The entry zone: the first trigger box on the car's root.
  engine::BoxCollider* zonaDeEntrada() const;
  static engine::BoxCollider* zonaDeEntrada(const engine::Entity& carro);

  void onOwnershipRequest(net::NetworkView& view, int32_t requester) override;
  void onOwnershipTransfered(net::NetworkView& view, int32_t previousOwner) override;

  const engine::MethodTable* methods() const override;

 private:
  void ligarPartes(bool on);
  void ligarSonsDoMotor(bool on);
  net::NetworkView* vista();
};

}  // namespace game
