#pragma once
// Shows a mesh with a material at its entity's world pose. Drawn while its
// entity is active and the component enabled. The mesh and the material are
// shared until written: editMesh() and editMaterial() make a private copy for
// this renderer on first use, which goes away with the renderer.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/gpu_resource.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh_(std::move(mesh)), material_(std::move(material)) {}

  const Mesh* mesh() const { return mesh_.get(); }
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_.shared(); }
  void setSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_.setShared(std::move(mesh)); }
  Mesh& editMesh() { return mesh_.edit(); }

  const Material* material() const { return material_.get(); }
  const std::shared_ptr<Material>& sharedMaterial() const { return material_.shared(); }
  void setSharedMaterial(std::shared_ptr<Material> material) { material_.setShared(std::move(material)); }
  Material& editMaterial() { return material_.edit(); }
  bool materialInstanced() const { return material_.instanced(); }
  // The private copy (null before the first write), e.g. to see it go with the renderer.
  std::weak_ptr<Material> materialInstance() const { return material_.instance(); }

 private:
  InstancedRef<Mesh> mesh_;
  InstancedRef<Material> material_;
};

}  // namespace engine
