#include "engine/render/model_entities.h"

#include <map>
#include <tuple>

#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

// Creates one child entity per part and gives parts of equal colour the same material. Parts
// coloured red, blue, red yield three entities but two materials, the first named after the first
// red part. A part without a mesh still gets its entity, so the result lines up index by index
// with model.parts.
std::vector<Entity*> addModelParts(Entity& parent, const Model& model, const std::shared_ptr<Material>& base) {
  using Key = std::tuple<float, float, float, float>;
  std::map<Key, std::shared_ptr<Material>> byColour;
  std::vector<Entity*> out;
  for (const ModelPart& part : model.parts) {
    // The reference stays valid because map entries do not move.
    std::shared_ptr<Material>& m = byColour[{part.color.r, part.color.g, part.color.b, part.color.a}];
    if (!m) {
      m = base ? std::make_shared<Material>(*base) : std::make_shared<Material>();
      m->color = base ? base->color * part.color : part.color;
      m->name = model.name + " " + part.name;
    }
    Entity& e = parent.world().create(part.name, &parent);
    e.layer = parent.layer;
    e.transform().setLocalPosition(part.position);
    e.transform().setLocalRotation(part.rotation);
    e.transform().setLocalScale(part.scale);
    e.add<MeshRenderer>(part.mesh, m);  // shared: editMesh() copies it for that part first
    out.push_back(&e);
  }
  return out;
}

}  // namespace engine
