#pragma once
// The character's side of taking a car, on every copy of a networked
// character. The local player's copy reads the keys: at a car (in its entry
// zone) F or "btnEntrarCarro" first asks for a car owned elsewhere and, once
// the car is this machine's, takes the seat; G or "btnSairCarro" leaves it.
// Every copy hides and restores its character through remote calls on the
// character's view, which are acted on only when sent by that view's owner.
// Each machine knows which car a character is at from its own trigger hooks
// (`veiculoAUX`); a machine that never saw the character reach a car (one that
// joined later) still hides and restores the character and leaves the car be.
//
// It also switches on the scene's shop signs for the local player and lets
// the shop panels hide and restore the player's on-screen controls.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/render/mesh_renderer.h"
#include "net/binding/network_callbacks.h"
#include "net/binding/network_view.h"

namespace game {

class AtivarCarroNetwork;
class GameControllerGamePlay;
class Minimap;
class PlayerHealth;

class EntrarCarro2 : public engine::Component, public net::NetworkCallbacks {
 public:
  static constexpr float kAlturaMarcador = 1.4f;  // the "posCarro" marker above the car
  static constexpr float kAlturaSaida = 1.5f;     // where the character lands above the car

  engine::Ref<PlayerHealth> _playerHealth;  // found on this entity when not set
  bool colidindo = false;                   // in a car's entry zone
  bool usandoBoina = false;
  engine::Ref<engine::Entity> corpo;        // the visible body ("Modelo" when not set)
  engine::Ref<engine::Entity> boina;
  engine::Ref<engine::Entity> playerUI;     // its first canvas is the on-foot canvas (else the health's canvasStick)
  engine::Ref<engine::MeshRenderer> iconeMiniMapa;  // the arrow on the minimap ("IconeMiniMapa" when not set)
  std::string nomePlayerTemp;
  engine::Ref<engine::Entity> carro;        // the car being driven, or last driven
  engine::Ref<engine::Entity> posCarro;     // the scene's "posCarro" marker
  bool controlandoCarro = false;
  engine::Ref<AtivarCarroNetwork> _ativarCarroNetwork;
  engine::Ref<engine::Entity> veiculoAUX;   // the car at hand, as this machine saw it
  engine::Ref<net::NetworkView> netonView;
  engine::Ref<engine::Entity> gameControllerGamePlay;
  engine::Ref<GameControllerGamePlay> ScriptGameControllerGamePlay;
  engine::Ref<Minimap> minimap;
  std::vector<engine::Ref<engine::Entity>> scriptCompraVeiculos;  // the "PlacaCompraCarro" signs
  std::vector<engine::Ref<engine::Entity>> scriptCompraImoveis;   // the "PlacaCompraImovel" signs
  // The cars whose entry zones the character stands in, latest last.
  std::vector<engine::Ref<engine::Entity>> zonas;

  void onCreate() override;
  void update() override;
  void onTriggerEnter(engine::Component& other) override;
  void onTriggerExit(engine::Component& other) override;

  void ControlarVeiculo(engine::Entity& obj);
  void SairDoVeiculo();  // leaving by key and being thrown out
  void ExpulsoDoVeiculo();
  // Whether this character is driving `car` on this machine.
  bool dirigindo(const engine::Entity& car) const;

  void DesativarCompPlayer();
  void AtivarCompPlayer();
  void MudarNomeCarro(const std::string& nome);
  void EsconderNomeCarroLocal(const std::string& nome);
  void PlayerIrParaPosCarro();
  void LigarVeiculo();
  void DesligarVeiculo();
  void ControlarPlayer();
  void DesativarPlayerLoja();
  void AtivarPlayerLoja();

  void DesativarCompPlayerRPC(engine::CallInfo info);
  void MudarNomeCarroRPC(const std::string& nome, engine::CallInfo info);
  void EsconderNomeCarroRPC(const std::string& nome, engine::CallInfo info);
  void AtivarCompPlayerRPC(engine::CallInfo info);

  const engine::MethodTable* methods() const override;

 private:
  bool meu() const;
  bool doDono(const char* chamada, const engine::CallInfo& info) const;
  AtivarCarroNetwork* carroAUX() const;
  void ligarCorpo(bool on);
  void ligarCanvasAPe(bool on);
  void seguirNoMinimapa(engine::Entity& alvo);
  void ligarPlacas(const std::string& tag, std::vector<engine::Ref<engine::Entity>>& placas);
  void esquecerZonasPerdidas();
};

}  // namespace game
