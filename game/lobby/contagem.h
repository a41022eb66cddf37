#pragma once
// The start countdown: every client counts from the room property "StartTime"
// in network time, so all reach zero together.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/lobby/rede.h"

namespace game {

class CountdownTimer : public engine::Component, public net::NetworkCallbacks {
 public:
  bool isTimerRunning = false;
  float startTime = 0;
  engine::Ref<engine::Text> Text;
  float Countdown = 5;

  void start() override;
  void update() override;
  void onRoomPropertiesUpdate(const engine::ValueMap& changed) override;
  // Seconds left at a network time.
  float Restante(double agora) const { return Countdown - static_cast<float>(agora - startTime); }
  bool expirou() const { return expirou_; }

  // The expiry event: subscribers come in on enable and go on disable.
  void Inscrever(const void* quem, std::function<void()> f);
  void Cancelar(const void* quem);
  // Subscribes `quem` to the countdown of its scene, if there is one; the handle is for Sair.
  static engine::Ref<CountdownTimer> Entrar(engine::Component& quem, std::function<void()> f);
  static void Sair(engine::Ref<CountdownTimer>& contagem, const engine::Component* quem);

 private:
  bool expirou_ = false;
  std::vector<std::pair<const void*, std::function<void()>>> inscritos_;
};

// Asks for the room's start: "StartTime" = now in network time, written only while
// absent (when several clients ask at once the first write wins); the room is closed and hidden.
void PedirInicioDaSala(net::Client& c);

// "Jogo vai começar em {0} segundos" in the current language, with two decimals.
std::string TextoContagem(float restante);

}  // namespace game
