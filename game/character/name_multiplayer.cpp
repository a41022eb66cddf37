/*
 * Fills the name and level texts once at creation, then turns the tag's canvas toward the camera
 * on each lateUpdate. The camera is cached in camPlayerRival and searched for by tag only when it
 * is missing or inactive.
 */
#include "game/character/name_multiplayer.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "game/character/dono.h"
#include "game/state/variaveis_globais.h"

namespace game {

void NameMultiplayer::onCreate() {
  if (engine::Entity* c = CanvasHD.get()) c->setActive(true);
  engine::Text* name = playerNameText.get();
  if (name) name->entity().setActive(true);
  const std::string nick = nomeDoDono(entity());
  if (name) name->text = nick;
  if (engine::Text* hud = nomePlayerHud.get()) hud->text = nick;
  if (engine::Text* level = txtLevel.get()) level->text = std::to_string(VariaveisGlobais::totalPlayerLevel);
  // Disables just the text component; its entity stays active.
  if (name && ehMeu(entity())) name->setEnabled(false);
  if (engine::Entity* camera = world().findWithTag("CameraPlayer")) camPlayerRival = camera->ref();
}

void NameMultiplayer::lateUpdate() {
  engine::Entity* c = CanvasHD.get();
  if (!c) return;
  engine::Entity* camera = camPlayerRival.get();
  if (!camera || !camera->activeInHierarchy()) {
    // The camera went (or was never there): look for the local player's camera again.
    camera = world().findWithTag("CameraPlayer");
    // Storing an empty reference when nothing is found makes the next frame search again, so a
    // camera that appears later is picked up.
    camPlayerRival = camera ? camera->ref() : engine::Ref<engine::Entity>{};
  }
  if (camera) c->transform().lookAt(camera->transform().position());
}

}  // namespace game
