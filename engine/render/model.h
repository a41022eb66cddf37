#pragma once
// Composite models built in code: named parts, each a mesh placed at a local
// pose with its own colour. A model is either baked into one vertex-coloured
// mesh (one draw for a static prop) or turned into one renderer per part by
// the caller when parts move on their own (wheels, rotors, limbs).
#include <memory>
#include <string>
#include <vector>

#include "engine/math/quat.h"
#include "engine/render/mesh.h"

namespace engine {

struct ModelPart {
  std::string name;
  std::shared_ptr<Mesh> mesh;  // shared with whatever shows the part
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::one();
  Color color = Color::white();
  Mat4 localMatrix() const { return Mat4::trs(position, rotation, scale); }
};

struct Model {
  std::string name;
  std::vector<ModelPart> parts;

  ModelPart& add(std::string partName, std::shared_ptr<Mesh> mesh, Vec3 position, Color color,
                 Vec3 scale = Vec3::one(), Quat rotation = Quat::identity());
  // The part named `partName`, or null.
  const ModelPart* find(const std::string& partName) const;
  // All parts merged into one mesh in model space, vertex colours tinted by each part's colour.
  Mesh bake() const;
};

}  // namespace engine
