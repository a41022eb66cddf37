#pragma once
// The floating name tag over a character (a world-space canvas that turns to
// face the local player's camera) and the owner's name and level on the HUD.
// No floating name is shown over one's own character. The template shows
// both name texts without rich text, so a nickname cannot carry markup.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/ui.h"

namespace game {

class NameMultiplayer : public engine::Component {
 public:
  engine::Ref<engine::Text> playerNameText;
  engine::Ref<engine::Entity> CanvasHD;
  engine::Ref<engine::Entity> camPlayerRival;
  engine::Ref<engine::Text> nomePlayerHud;
  engine::Ref<engine::Text> txtLevel;

  void onCreate() override;
  // Faces the camera after the frame's movement (the character may turn in its update).
  void lateUpdate() override;
};

}  // namespace game
