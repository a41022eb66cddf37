#pragma once
// A composite model as entities: one child per part (named after the part,
// at its local pose, with a MeshRenderer), so that parts can move on their
// own (wheels, rotors, limbs). Parts of one colour share one material made
// from `base` (a plain lit material when null) with that colour.
#include <memory>

#include "engine/core/entity.h"
#include "engine/render/material.h"
#include "engine/render/model.h"

namespace engine {

// Adds the parts under `parent` and returns their entities in part order.
std::vector<Entity*> addModelParts(Entity& parent, const Model& model, const std::shared_ptr<Material>& base = nullptr);

}  // namespace engine
