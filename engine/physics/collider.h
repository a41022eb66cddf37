#pragma once
// Collider components: box, sphere, capsule and mesh. A collider belongs to the nearest
// rigid body up its hierarchy, or stands static. Its layer is its entity's layer; its
// `enabled` flag is the collider's. Shapes take the entity's scale when built; after
// changing a shape field, call refresh().
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_world.h"

namespace engine {

struct PhysicsScene;
class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center;
  float friction = 0.6f;
  float bounciness = 0.0f;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Builds the collider again from its fields and its entity's pose and scale. Changed
  // fields are also noticed before the next physics step.
  void refresh();
  // The rigid body it moves with, or null when static.
  Rigidbody* attachedRigidbody() const { return body_.get(); }
  ColliderId id() const { return id_; }

 protected:
  // What the shape is built from, compared before each step to notice changed fields.
  struct ShapeKey {
    float a = 0, b = 0, c = 0;
    size_t n = 0, m = 0;
    bool operator==(const ShapeKey&) const = default;
  };
  virtual ColliderShape shape(Vec3 scale) const = 0;
  virtual ShapeKey shapeKey() const = 0;

 private:
  friend class PhysicsSystem;
  friend class Rigidbody;
  // (Re)creates the collider on the nearest rigid body other than `skip`, or static.
  void attach(const Rigidbody* skip = nullptr);
  void detach();
  std::weak_ptr<PhysicsScene> scene_;
  ColliderId id_;
  uint64_t key_ = 0;
  Ref<Rigidbody> body_;
  Pose lastPose_;
  uint64_t lastVersion_ = 0;  // the transform's world version when lastPose_ was taken
  int lastLayer_ = 0;
  struct Built {
    ShapeKey shape;
    Vec3 center, scale;
    bool trigger = false;
    float friction = 0, bounciness = 0;
    bool operator==(const Built&) const = default;
  };
  Built built() const;
  Built built_;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};

 protected:
  ColliderShape shape(Vec3 scale) const override;
  ShapeKey shapeKey() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

 protected:
  ColliderShape shape(Vec3 scale) const override;
  ShapeKey shapeKey() const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 x, 1 y, 2 z

 protected:
  ColliderShape shape(Vec3 scale) const override;
  ShapeKey shapeKey() const override;
};

class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<uint32_t> triangles;  // three indices per triangle
  bool convex = false;              // a mesh on a rigid body always collides as its hull

 protected:
  ColliderShape shape(Vec3 scale) const override;
  ShapeKey shapeKey() const override;
};

}  // namespace engine
