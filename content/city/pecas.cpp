/*
 * Turns drawing calls into one mesh per zone and collider calls into entities. The shape methods
 * of Visual record scaled copies of shared unit shapes and touch no world until emit bakes them,
 * while solid, ramp, trigger and point create their entity at once. Drawing and collision are
 * separate, so a builder has to pass the same centre, size and yaw to both for them to match.
 */
#include "content/city/pecas.h"

#include "engine/physics/collider.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"

namespace content::cidade {

using engine::Color;
using engine::Entity;
using engine::Quat;
using engine::Vec3;

namespace {

using MeshPtr = std::shared_ptr<engine::Mesh>;
MeshPtr shared(engine::Mesh m) { return std::make_shared<engine::Mesh>(std::move(m)); }
// The unit shapes are built on first use and then kept, so a part differs from another of its kind
// in placement, scale and colour alone.
const MeshPtr& unitBox() { static const MeshPtr m = shared(engine::meshes::box()); return m; }
const MeshPtr& unitFlat() { static const MeshPtr m = shared(engine::meshes::plane(1, 1)); return m; }
const MeshPtr& unitCylinder() { static const MeshPtr m = shared(engine::meshes::cylinder(0.5f, 1, 10)); return m; }
const MeshPtr& unitCone() { static const MeshPtr m = shared(engine::meshes::cone(0.5f, 1, 10)); return m; }
const MeshPtr& unitSphere() { static const MeshPtr m = shared(engine::meshes::sphere(0.5f, 8, 6)); return m; }
const MeshPtr& unitWedge() { static const MeshPtr m = shared(engine::meshes::wedge()); return m; }

// One material object serves every emitted visual, so a change to it shows on the whole city; the
// parts' own colours travel in the mesh.
std::shared_ptr<engine::Material> cityMaterial() {
  static const auto m = std::make_shared<engine::Material>(Color::white(), "Cidade");
  return m;
}

Quat turn(float yaw) { return Quat::euler(0, yaw, 0); }

}  // namespace

void Visual::box(Vec3 center, Vec3 size, Color c, float yaw) { model_.add("box", unitBox(), center, c, size, turn(yaw)); }
void Visual::flat(Vec3 center, float width, float depth, Color c, float yaw) {
  model_.add("flat", unitFlat(), center, c, {width, 1, depth}, turn(yaw));
}
// The unit shape has radius 0.5, so the horizontal scale is the diameter: radius 3 scales by 6.
void Visual::cylinder(Vec3 center, float radius, float height, Color c) {
  model_.add("cylinder", unitCylinder(), center, c, {2 * radius, height, 2 * radius});
}
void Visual::cone(Vec3 center, float radius, float height, Color c) {
  model_.add("cone", unitCone(), center, c, {2 * radius, height, 2 * radius});
}
void Visual::sphere(Vec3 center, float radius, Color c) {
  model_.add("sphere", unitSphere(), center, c, Vec3::one() * (2 * radius));
}
void Visual::wedge(Vec3 center, Vec3 size, Color c, float yaw) { model_.add("wedge", unitWedge(), center, c, size, turn(yaw)); }

// Leaves the model as it is: parts added afterwards are missing from this mesh, and a second call
// makes another entity holding the earlier parts again.
Entity& Visual::emit(Entity& parent, const std::string& name) const {
  Entity& e = parent.world().create(name, &parent);
  auto mesh = std::make_shared<engine::Mesh>(model_.bake());
  mesh->name = name;
  e.add<engine::MeshRenderer>(std::move(mesh), cityMaterial());
  return e;
}

Entity& solid(Entity& parent, const std::string& name, Vec3 center, Vec3 size, int layer, float yaw) {
  Entity& e = parent.world().create(name, &parent);
  e.layer = layer;
  e.transform().setPositionAndRotation(center, turn(yaw));
  e.add<engine::BoxCollider>().size = size;
  return e;
}

Entity& ramp(Entity& parent, const std::string& name, Vec3 center, Vec3 size, float yaw) {
  Entity& e = parent.world().create(name, &parent);
  e.transform().setPositionAndRotation(center, turn(yaw));
  const engine::Mesh& shape = *unitWedge();
  auto& c = e.add<engine::MeshCollider>();
  // The size is worked into the vertices, not set as a scale on the entity; the triangle indices
  // don't depend on size and are taken unchanged.
  for (Vec3 v : shape.vertices()) c.vertices.push_back(engine::scale(v, size));
  c.triangles = shape.triangles();
  return e;
}

Entity& trigger(Entity& parent, const std::string& name, const std::string& tag, Vec3 center, Vec3 size, float yaw) {
  Entity& e = parent.world().create(name, &parent);
  e.tag = tag;
  e.transform().setPositionAndRotation(center, turn(yaw));
  auto& box = e.add<engine::BoxCollider>();
  box.size = size;
  box.isTrigger = true;
  return e;
}

Entity& point(Entity& parent, const std::string& name, Vec3 at, float yaw, const std::string& tag) {
  Entity& e = parent.world().create(name, &parent);
  e.tag = tag;
  e.transform().setPositionAndRotation(at, turn(yaw));
  return e;
}

Entity& group(engine::World& w, Entity* parent, const std::string& name) { return w.create(name, parent); }

}  // namespace content::cidade
