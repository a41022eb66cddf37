#pragma once
// The character's minimap: a top-down orthographic camera "CameraMiniMapa"
// that follows the character (or the vehicle it drives) and draws into a
// picture shown in the HUD's top-left corner, the player's arrow
// "IconeMiniMapa" high above the character that only the minimap camera
// sees, the map's frame, and the map button (tapping the map) that opens the
// large map. The character's health component gets the camera.
namespace engine {
class Entity;
}

namespace content {

// The layer of what only the minimap camera draws (the players' arrows).
inline constexpr int kCamadaMiniMapa = 10;

// Adds the minimap to a character root that has its "HUDCanvas" and "CameraDoPlayer".
void addMiniMapa(engine::Entity& personagem);

}  // namespace content
