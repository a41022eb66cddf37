#pragma once
// The walking player's touch controls on the character template: the canvas
// "CanvasStick" with the stick ("Horizontal" / "Vertical") under the left
// thumb, the look pad ("Horizontal2" / "Vertical2") over the right half, and
// the buttons jump ("btnJump"), fire ("btnAtirar"), get in ("btnEntrarCarro"),
// the three weapon modes ("btnPassivo", "btnRifle", "btnPistola") and pause
// ("btnPause"). The character's health shows it only on the owner's copy.
#include "engine/core/entity.h"

namespace content {

// Builds the canvas under the character root and hands it to the root's
// PlayerHealth (`canvasStick`) when there is one; returns the canvas.
engine::Entity& construirControlesToque(engine::Entity& characterRoot);

}  // namespace content
