#pragma once
// The pieces the city is built from: visual parts gathered into one baked,
// vertex-coloured mesh per zone (one draw each), static box colliders,
// trigger volumes and named points.
#include <memory>
#include <string>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/render/model.h"

namespace content::cidade {

// Visual parts of one zone, drawn by one renderer once emitted.
class Visual {
 public:
  void box(engine::Vec3 center, engine::Vec3 size, engine::Color c, float yaw = 0);
  // A flat rectangle facing up, for markings and surfaces drawn over the ground.
  void flat(engine::Vec3 center, float width, float depth, engine::Color c, float yaw = 0);
  void cylinder(engine::Vec3 center, float radius, float height, engine::Color c);
  void cone(engine::Vec3 center, float radius, float height, engine::Color c);
  void sphere(engine::Vec3 center, float radius, engine::Color c);
  void wedge(engine::Vec3 center, engine::Vec3 size, engine::Color c, float yaw = 0);
  bool empty() const { return model_.parts.empty(); }
  // One entity with one renderer for everything added so far.
  engine::Entity& emit(engine::Entity& parent, const std::string& name) const;

 private:
  engine::Model model_;
};

// A static box collider (no renderer) centred at `center`.
engine::Entity& solid(engine::Entity& parent, const std::string& name, engine::Vec3 center, engine::Vec3 size,
                      int layer, float yaw = 0);
// A ramp collider matching Visual::wedge: the slope rises toward +z (turned by yaw).
engine::Entity& ramp(engine::Entity& parent, const std::string& name, engine::Vec3 center, engine::Vec3 size, float yaw);
// A box trigger volume with a tag.
engine::Entity& trigger(engine::Entity& parent, const std::string& name, const std::string& tag, engine::Vec3 center,
                        engine::Vec3 size, float yaw = 0);
// A point: an empty entity placed and turned (yaw, degrees) under `parent`.
engine::Entity& point(engine::Entity& parent, const std::string& name, engine::Vec3 at, float yaw = 0,
                      const std::string& tag = "Untagged");
// A group entity (folder) under `parent`, or a root when parent is null.
engine::Entity& group(engine::World& w, engine::Entity* parent, const std::string& name);

}  // namespace content::cidade
