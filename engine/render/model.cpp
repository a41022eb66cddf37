/*
 * Collects placed parts and merges them into one mesh. The reference from add() and the pointer
 * from find() point into the parts vector, so a later add() may invalidate them.
 */
#include "engine/render/model.h"

namespace engine {

ModelPart& Model::add(std::string partName, std::shared_ptr<Mesh> mesh, Vec3 position, Color color,
                      Vec3 scale, Quat rotation) {
  parts.push_back({std::move(partName), std::move(mesh), position, rotation, scale, color});
  return parts.back();
}

const ModelPart* Model::find(const std::string& partName) const {
  for (const ModelPart& p : parts)
    if (p.name == partName) return &p;
  return nullptr;
}

Mesh Model::bake() const {
  Mesh out;
  out.name = name;
  for (const ModelPart& p : parts)
    if (p.mesh) out.append(*p.mesh, p.localMatrix(), p.color);
  return out;
}

}  // namespace engine
