#pragma once
// The police car's siren and light bar. The driver toggles the siren with the
// virtual button "btnSirenePM" (heard on the driver's machine only); the
// light-bar button of the car's owner sends "LigarGiroflexRPC" to every
// machine, which toggles the bar. A call that does not come from the car's
// current owner is refused with a log line.
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "net/binding/network_view.h"

namespace game {

class AtivarCarroNetwork;

class SomSirenePM : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> som;  // the siren sound
  bool audioLigado = false;               // the siren sound is on
  engine::Ref<engine::Entity> giroflex;   // the rotating light bar
  bool ligado = false;                    // the light bar is on
  engine::Ref<net::NetworkView> netView;  // the car's view; the view of this entity when not set
  engine::Ref<AtivarCarroNetwork> _ativarCarroNetwork;  // the car's seating side; this entity's when not set

  void start() override;
  void update() override;

  // The light-bar button: only the car's owner switches the bar.
  void BotaoLigarGiroflex();
  void LigarGiroflex();
  void LigarGiroflexRPC(engine::CallInfo info);

  const engine::MethodTable* methods() const override;
};

}  // namespace game
