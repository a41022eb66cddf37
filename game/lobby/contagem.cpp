/*
 * Counts down to a match start shared by the room. PedirInicioDaSala writes "StartTime", the
 * property callback arms the timer with it, and update recomputes the remaining time from network
 * time on each frame. At zero the text is cleared and the functions registered through Inscrever
 * or Entrar run once, since expirou_ keeps the timer from being armed again. Components pair
 * Entrar with Sair, so that no callback outlives its owner.
 */
#include "game/lobby/contagem.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/core/log.h"
#include "game/frontend/idioma.h"
#include "game/lobby/ui_lobby.h"

namespace game {

// With 1.5 seconds left the number reads "1.50". English has no return inside the switch, so it
// also serves as the fallback for other languages.
std::string TextoContagem(float restante) {
  char n[32];
  std::snprintf(n, sizeof n, "%.2f", static_cast<double>(restante));
  switch (idiomaAtual()) {
    case engine::Language::Portuguese: return std::string("Jogo vai começar em ") + n + " segundos";
    case engine::Language::Spanish: return std::string("El juego comenzará en ") + n + " segundos";
    case engine::Language::English: break;
  }
  return std::string("Game starts in ") + n + " seconds";
}

void CountdownTimer::start() {
  if (!Text) engine::log("Reference to 'Text' is not set. Please set a valid reference.");
}

void CountdownTimer::onRoomPropertiesUpdate(const engine::ValueMap& changed) {
  auto it = changed.find("StartTime");
  // Once this client's countdown runs or has run, a later value changes nothing.
  if (it == changed.end() || isTimerRunning || expirou_ || it->second.isNull()) return;
  isTimerRunning = true;
  startTime = it->second.asFloat();
}

void CountdownTimer::update() {
  if (!isTimerRunning) return;
  net::NetworkService* s = servicoDe(*this);
  // Nothing is accumulated per frame: with Countdown 5, StartTime 100 and network time 103.5, 1.5
  // seconds remain, whatever the frame rate.
  const float restante = Restante(s ? s->client().time() : 0.0);
  if (restante > 0) {
    escreverSe(Text, TextoContagem(restante));
    return;
  }
  // Both flags change before the callbacks run, so a subscriber that asks expirou() already gets
  // true.
  isTimerRunning = false;
  expirou_ = true;
  escreverSe(Text, "");
  // The loop walks a copy, because a callback may call Inscrever or Cancelar, which would
  // invalidate iterators into inscritos_.
  const auto inscritos = inscritos_;
  for (const auto& [quem, f] : inscritos) f();
}

void CountdownTimer::Inscrever(const void* quem, std::function<void()> f) {
  // Removing the old entry first keeps one callback per key; a second subscription replaces the
  // first.
  Cancelar(quem);
  inscritos_.emplace_back(quem, std::move(f));
}

void CountdownTimer::Cancelar(const void* quem) {
  std::erase_if(inscritos_, [&](const auto& i) { return i.first == quem; });
}

}  // namespace game

namespace game {

engine::Ref<CountdownTimer> CountdownTimer::Entrar(engine::Component& quem, std::function<void()> f) {
  CountdownTimer* t = quem.world().findObjectOfType<CountdownTimer>();
  if (!t) return {};
  // The key is the address of the Component base, the same one Sair passes. With multiple
  // inheritance another base could have a different address, and Cancelar would not find the
  // entry.
  t->Inscrever(static_cast<const engine::Component*>(&quem), std::move(f));
  return engine::refTo(t);
}

void CountdownTimer::Sair(engine::Ref<CountdownTimer>& contagem, const engine::Component* quem) {
  // An empty handle, as Entrar returns without a timer in the scene, is accepted; the reset makes
  // a second call harmless.
  if (CountdownTimer* t = contagem.get()) t->Cancelar(quem);
  contagem.reset();
}

void PedirInicioDaSala(net::Client& c) {
  // The second map is the expected current state, where a null value means "not set yet".
  c.setRoomProperties({{"StartTime", engine::Value(static_cast<float>(c.time()))}},
                      engine::ValueMap{{"StartTime", engine::Value()}});
  c.setRoomOpen(false);
  c.setRoomVisible(false);
}

}  // namespace game
