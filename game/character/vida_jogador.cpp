/*
 * Keeps a character's health and runs its cycle of damage, death and respawn. TakeDamage passes a
 * hit to TakeDamageNetwork, through the network if there is a view; that method checks it, lowers
 * the health and, on a fatal hit, calls Death, which starts DeathEffect, which ends in Respawn.
 * Sea contact enters the cycle directly at Death. onCreate must run first, since it fills the
 * health and the references the rest relies on. Sounds, the red flash and the countdown are kept
 * to the copy this machine owns.
 */
#include "game/character/vida_jogador.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"
#include "game/character/animator.h"
#include "game/character/dono.h"
#include "game/character/player_movement.h"
#include "game/frontend/abrir_minimap.h"
#include "game/frontend/qualidade.h"
#include "game/frontend/resolucao_dinamica.h"
#include "game/match/game_controller_gameplay.h"
#include "game/state/variaveis_globais.h"
#include "net/binding/network_service.h"

namespace game {

namespace {

net::NetworkService* rede(engine::Engine& e) { return net::NetworkService::of(e); }

// Switches a component of type T on or off; an entity without one is left as it is.
template <class T>
void ligar(engine::Entity& e, bool on) {
  if (T* c = e.get<T>()) c->setEnabled(on);
}

}  // namespace

void PlayerHealth::onCreate() {
  currentHealth = startingHealth;
  // This and the lookups below fill only references that are still empty, so one assigned
  // beforehand is kept.
  if (!playerAudio) playerAudio = engine::refTo(entity().get<engine::AudioSource>());
  if (playerAudio) playerAudio->clip = hurtClip;
  if (!corpo)
    if (engine::Entity* m = entity().child("Modelo")) corpo = m->ref();
  if (!HUDCanvas)
    if (engine::Entity* h = entity().child("HUDCanvas")) HUDCanvas = h->ref();
  if (!cameraDoPlayer)
    if (engine::Entity* c = entity().child("CameraDoPlayer")) cameraDoPlayer = c->ref();
  // Depends on HUDCanvas, so it must follow that lookup.
  if (!_abrirMiniMap && HUDCanvas) _abrirMiniMap = engine::refTo(HUDCanvas->get<AbrirMiniMap>());
  if (engine::Entity* g = world().find("GameControllerGamePlay")) {
    if (!gameControllerScript) gameControllerScript = engine::refTo(g->get<GameControllerGamePlay>());
    if (!qualidadeScript) qualidadeScript = engine::refTo(g->get<Qualidade>());
  }
  const bool meu = ehMeu(entity());
  if (!meu) {
    if (HUDCanvas) HUDCanvas->setActive(false);
    if (canvasStick) canvasStick->setActive(false);
    if (playerScoreText) playerScoreText->entity().setActive(false);
    if (cameraDoPlayer) {
      // Without its tag, another player's camera cannot be picked up by a search by tag, such as
      // the one NameMultiplayer makes.
      cameraDoPlayer->tag = "Untagged";
      cameraDoPlayer->setActive(false);
    }
    if (cameraMiniMapa) cameraMiniMapa->setActive(false);
    if (_abrirMiniMap) _abrirMiniMap->setEnabled(false);
  }
  // The cameras live in the world from now on: the orbit rig places its camera
  // itself, and the map keeps its height and its north whatever the character does.
  for (engine::Entity* cam : {cameraDoPlayer.get(), cameraMiniMapa.get()})
    if (cam && cam->transform().parent() == &entity()) cam->transform().setParent(nullptr, true);
  // A pitch of 90 degrees points the map camera straight down.
  if (cameraMiniMapa) cameraMiniMapa->transform().setRotation(engine::Quat::euler(90, 0, 0));
  if (meu && cameraDoPlayer)
    if (auto* lente = cameraDoPlayer->get<engine::Camera>()) {
      if (gameControllerScript && gameControllerScript->resolucaoDinamica) {
        gameControllerScript->resolucaoDinamica->setEnabled(true);
        gameControllerScript->resolucaoDinamica->AtualizarCamera(lente);
      }
      // The match's quality sets this camera's view distance.
      if (qualidadeScript && !qualidadeScript->cam) qualidadeScript->buscarCamera(lente);
    }
}

// The parent test picks out the cameras that onCreate detached. One already destroyed is skipped,
// so it is not destroyed twice.
void PlayerHealth::onDestroy() {
  // The cameras left the character at its creation: they go with it.
  for (engine::Entity* cam : {cameraDoPlayer.get(), cameraMiniMapa.get()})
    if (cam && cam->transform().parent() != &entity() && !cam->destroyed()) world().destroy(*cam);
}

void PlayerHealth::update() {
  if (!ehMeu(entity())) return;
  if (damageImage) {
    // TakeDamageNetwork raises this flag and the end of update lowers it, so a hit shows the full
    // colour for one update and fades after that.
    if (damaged) {
      damageImage->color = flashColour;
    } else {
      // The share of each channel removed this frame: a flashSpeed of 5 at 0.02 s gives 0.1.
      // Clamping to 1 keeps a long frame from pushing the colour below zero.
      const float k = std::clamp(flashSpeed * time().dt(), 0.0f, 1.0f);
      engine::Color& c = damageImage->color;
      c = {c.r + (0 - c.r) * k, c.g + (0 - c.g) * k, c.b + (0 - c.b) * k, c.a + (0 - c.a) * k};
    }
  }
  damaged = false;
}

// Gives 0 outside a room. TakeDamage uses it as the sender of its direct call, so an offline hit
// passes the sender check when its playerOrigin is 0 as well.
int PlayerHealth::numeroLocal() const {
  net::NetworkService* s = rede(engine());
  return s && s->client().inRoom() ? s->client().localNumber() : 0;
}

void PlayerHealth::TakeDamage(int amount, engine::Vec3 hitPoint, int playerOrigin) {
  // The call goes to all, this machine included, so the health is not lowered here as well; doing
  // both would count the hit twice.
  if (auto* view = entity().get<net::NetworkView>())
    view->rpc("TakeDamageNetwork", net::RpcTarget::All,
              {engine::Value(amount), engine::Value(hitPoint), engine::Value(static_cast<int32_t>(playerOrigin))});
  else
    TakeDamageNetwork(amount, hitPoint, playerOrigin, {numeroLocal(), 0});
}

// Returns the reason for refusing a hit, or an empty string to accept it. A call from player 3
// that names player 2 is refused. So are zero and negative amounts, which would otherwise add
// health, and amounts above kMaiorDano; kMaiorDano itself is accepted.
std::string PlayerHealth::motivoRecusa(int amount, int playerOrigin, const engine::CallInfo& info) {
  if (info.sender != playerOrigin)
    return "sent by player " + std::to_string(info.sender) + " in the name of player " + std::to_string(playerOrigin);
  if (amount <= 0) return "an amount of " + std::to_string(amount);
  if (amount > kMaiorDano) return "an amount of " + std::to_string(amount) + ", above " + std::to_string(kMaiorDano);
  return {};
}

void PlayerHealth::TakeDamageNetwork(int amount, engine::Vec3 hitPoint, int playerOrigin, engine::CallInfo info) {
  if (const std::string motivo = motivoRecusa(amount, playerOrigin, info); !motivo.empty()) {
    engine::log("TakeDamageNetwork refused: " + motivo);
    return;
  }
  // Must be worked out before the health drops and Death sets isDead. With 20 health left, a hit
  // of 20 is fatal and scores 40, the amount twice over. A further hit while dead is not fatal, so
  // it neither scores a kill nor starts a second Death.
  const bool fatal = currentHealth - amount <= 0 && !isDead;
  // Only the shooter's own machine raises the shooter's score: once per hit, once more for the kill.
  if (playerOrigin == numeroLocal() && gameControllerScript)
    gameControllerScript->somarAoMeuScore(fatal ? engine::saturatingAdd(amount, amount) : amount);
  VariaveisGlobais::AdicionarDinheiro(10);
  if (hitParticles) {
    hitParticles->transform().setPosition(hitPoint);
    if (auto* p = hitParticles->get<engine::ParticleSystem>()) p->play();
  }
  damaged = true;
  // Not held at zero: 10 health less 25 is stored as -15 until Respawn restores the starting
  // value.
  currentHealth -= amount;
  if (healthSlider) healthSlider->setValue(static_cast<float>(currentHealth));
  // Comes before Death, which puts the death clip on this same source.
  if (playerAudio && ehMeu(entity())) playerAudio->play();
  if (fatal) Death();
}

// The sea empties the health whatever was left and names no shooter, so no score is given. An item
// is switched off rather than destroyed.
void PlayerHealth::onTriggerEnter(engine::Component& other) {
  engine::Entity& e = other.entity();
  if (e.tag == "Mar") {
    engine::log("Colidiu com Mar");
    currentHealth = 0;
    if (healthSlider) healthSlider->setValue(0);
    Death();
  } else if (e.tag == "Item") {
    e.setActive(false);
    if (gameControllerScript) gameControllerScript->atualizarDinheiro(10);
  }
}

// Switches the controller, the sphere collider and the movement together, so a dead character
// neither walks nor is met through them. This component is not among them, as it still has to
// bring the character back.
void PlayerHealth::ligarCorpo(bool on) {
  ligar<engine::CharacterController>(entity(), on);
  ligar<engine::SphereCollider>(entity(), on);
  ligar<PlayerMovement>(entity(), on);
}

// Marks the character dead, shuts its body down and leaves the rest to DeathEffect. The model
// stays visible for kSumirCorpo seconds so that the "Die" trigger has time to show.
void PlayerHealth::Death() {
  isDead = true;
  if (auto* anim = entity().get<Animator>()) anim->SetTrigger("Die");
  ligarCorpo(false);
  const bool meu = ehMeu(entity());
  if (!meu && playerNameText) playerNameText->setEnabled(false);
  if (meu && playerAudio) {
    // Respawn puts hurtClip back, or later hits would play the death sound.
    playerAudio->clip = deathClip;
    playerAudio->play();
  }
  if (meu && !canvasRespawn.empty())
    if (engine::Entity* c = engine().instantiate(canvasRespawn, {}, engine::Quat{})) contagem = c->ref();
  startRoutine(DeathEffect(kSumirCorpo));
}

// A coroutine that hides the model after tempo seconds and then respawns. On the owner's copy the
// respawn comes kEsperaReaparecer seconds after the hiding, not after the death.
engine::Routine PlayerHealth::DeathEffect(float tempo) {
  co_await engine::waitSeconds(tempo);
  if (corpo) corpo->setActive(false);
  // Ownership is asked again after the first wait, so the answer is the current one.
  if (ehMeu(entity())) co_await engine::waitSeconds(kEsperaReaparecer);
  Respawn();
}

// Undoes what Death and DeathEffect did. With no spawn points, or an unset one chosen, the
// character comes back where it died.
void PlayerHealth::Respawn() {
  isDead = false;
  if (playerAudio) playerAudio->clip = hurtClip;
  if (gameControllerScript && !gameControllerScript->spawnPlayer.empty()) {
    const auto& pontos = gameControllerScript->spawnPlayer;
    // The index is used unchecked, so this relies on range leaving out its upper bound: four
    // points give 0 to 3.
    const int i = engine().random.range(0, static_cast<int>(pontos.size()));
    if (engine::Entity* p = pontos[static_cast<size_t>(i)].get()) transform().setPosition(p->transform().position());
  }
  currentHealth = startingHealth;
  if (healthSlider) healthSlider->setValue(static_cast<float>(currentHealth));
  // Switched on only after the move, so the controller and the collider come back at the new place
  // and not where the character died.
  ligarCorpo(true);
  if (corpo) corpo->setActive(true);
  if (!ehMeu(entity()) && playerNameText) playerNameText->setEnabled(true);
}

void PlayerHealth::GameOverPlayer() { entity().setActive(false); }

// Passes a new score on only when this machine owns the character and the change belongs to its
// owner; other players' changes arrive here too and are ignored. A null score is shown as 0.
void PlayerHealth::onPlayerPropertiesUpdate(int32_t player, const engine::ValueMap& changed) {
  auto* view = entity().get<net::NetworkView>();
  auto it = changed.find("score");
  if (!view || !view->isMine() || view->owner() != player || it == changed.end()) return;
  if (gameControllerScript) gameControllerScript->atualizarXP(std::to_string(it->second.isNull() ? 0 : it->second.asInt()));
}

void PlayerHealth::onRoomPropertiesUpdate(const engine::ValueMap& changed) {
  auto it = changed.find("isGameOver");
  // A missing, null or false entry changes nothing; the null test must come before asBool.
  if (it != changed.end() && !it->second.isNull() && it->second.asBool()) GameOverPlayer();
}

const engine::MethodTable* PlayerHealth::methods() const {
  // Built once, on the first call, and shared by all instances. The name must match the string
  // TakeDamage passes to rpc, or the remote call would not find its method.
  static const engine::MethodTable table = engine::MethodTable::of<PlayerHealth>({
      {"TakeDamageNetwork", &PlayerHealth::TakeDamageNetwork},
  });
  return &table;
}

}  // namespace game
