#pragma once
// Pieces the menu scenes share: input fields, drop-downs, the music player
// with its caption and the 3D stage of the character models.
#include <string>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

namespace content {

engine::InputField& inputField(engine::Entity& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                               engine::Vec2 offset = {});
engine::Dropdown& dropdown(engine::Entity& parent, const std::string& name, const std::vector<std::string>& options,
                           engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 offset = {});

// A camera looking at the stage and a light; returns the camera.
engine::Camera& stage(engine::World& w);
// The music player (tagged "MusicPlayer") and the caption that shows the track's name.
void music(engine::World& w, engine::Entity& canvas);

}  // namespace content

namespace content {
// The rating prompt ("TelaAvaliacao").
void buildTelaAvaliacao(engine::World& w);
}  // namespace content
