#pragma once
// Where UI elements are on the screen, and which one a point hits.
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/ui/ui.h"

namespace engine {

class World;

// The canvas an element belongs to (the nearest up the hierarchy), or null.
Canvas* canvasOf(const Entity& e);
// The element's rectangle in screen pixels (origin bottom-left); none when it
// is not under a screen canvas.
std::optional<Rect> screenRect(const Entity& e, int screenWidth, int screenHeight);
// Every active element under screen canvases that can take a pointer, topmost
// first (canvas sorting order, then later in scene order drawn on top).
Entity* hitTest(World& world, Vec2 point, int screenWidth, int screenHeight);
// The same at the size the UI is laid out at (the game's frame, not the window).
Entity* hitTest(World& world, Vec2 point, const Screen& screen);

}  // namespace engine
