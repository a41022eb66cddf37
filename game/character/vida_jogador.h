#pragma once
// A character's hit points, its death (shot down or in the sea) and its return
// to play. Hits arrive as the remote call "TakeDamageNetwork" on every copy of
// the victim; only a call sent by the shooter it names, with an amount one
// shot can deal, is acted on. The owner sees the respawn countdown and comes
// back 12 s after the death; other machines restore their copy as soon as the
// body has vanished.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/ui/ui.h"
#include "net/binding/network_callbacks.h"

namespace game {

class AbrirMiniMap;
class GameControllerGamePlay;
class Qualidade;

class PlayerHealth : public engine::Component, public net::NetworkCallbacks {
 public:
  static constexpr int kMaiorDano = 20;  // the most one shot deals
  static constexpr float kSumirCorpo = 2.0f;
  static constexpr float kEsperaReaparecer = 10.0f;

  int startingHealth = 100;
  int currentHealth = 0;
  engine::Ref<engine::Slider> healthSlider;
  engine::Ref<engine::Image> damageImage;
  float flashSpeed = 5.0f;
  engine::Color flashColour{1, 0, 0, 0.1f};
  bool isDead = false;
  bool damaged = false;
  engine::Ref<engine::Entity> hitParticles;
  engine::Ref<engine::Entity> HUDCanvas;
  engine::Ref<engine::Entity> canvasStick;
  engine::Ref<engine::Entity> cameraDoPlayer;
  engine::Ref<engine::Entity> cameraMiniMapa;
  engine::Ref<engine::Entity> corpo;  // the body that vanishes 2 s after a death ("Modelo" when not set)
  engine::Ref<engine::Text> playerNameText;
  engine::Ref<engine::Text> playerScoreText;
  std::string canvasRespawn = "CanvasRespawn";  // template of the owner's countdown
  engine::Ref<GameControllerGamePlay> gameControllerScript;
  engine::Ref<Qualidade> qualidadeScript;       // the match controller's quality, handed the owner's camera
  engine::Ref<AbrirMiniMap> _abrirMiniMap;      // the map button ("HUDCanvas"), off on other players' copies
  engine::Ref<engine::AudioSource> playerAudio;  // plays the hurt clip on the owner's hits
  engine::ClipRef hurtClip;
  engine::ClipRef deathClip;

  void onCreate() override;
  void onDestroy() override;
  void update() override;
  void onTriggerEnter(engine::Component& other) override;
  void onPlayerPropertiesUpdate(int32_t player, const engine::ValueMap& changed) override;
  void onRoomPropertiesUpdate(const engine::ValueMap& changed) override;

  // The shooter's machine: sends the hit to every copy of this character.
  void TakeDamage(int amount, engine::Vec3 hitPoint, int playerOrigin);
  void TakeDamageNetwork(int amount, engine::Vec3 hitPoint, int playerOrigin, engine::CallInfo info);
  // Why a hit is refused, or empty when it is acted on.
  static std::string motivoRecusa(int amount, int playerOrigin, const engine::CallInfo& info);
  void Death();
  void Respawn();
  void GameOverPlayer();

  // The countdown canvas this machine showed at the last death.
  engine::Ref<engine::Entity> contagem;

  const engine::MethodTable* methods() const override;

 private:
  int numeroLocal() const;
  void ligarCorpo(bool on);
  engine::Routine DeathEffect(float tempo);
};

}  // namespace game
