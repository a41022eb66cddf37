/*
 * Seats a character by adding EntrarCarro2 to its root entity.
 */
#include "content/characters/assento.h"

namespace content {

game::EntrarCarro2& addAssento(engine::Entity& characterRoot) { return characterRoot.add<game::EntrarCarro2>(); }

}  // namespace content
