#pragma once
// Low-poly, flat-shaded primitives: every face has its own vertices and its
// face normal, UVs span 0..1 per face (boxes, quads) or around the shape, and
// vertex colours are white so that a part's tint or the material colours it.
// Each shape is centred on the origin; round shapes stand along y.
#include "engine/math/vec.h"
#include "engine/render/mesh.h"

namespace engine::meshes {

Mesh box(Vec3 size = Vec3::one());
// A flat rectangle in the x-z plane facing up (+y), `width` along x, `depth` along z.
Mesh plane(float width = 10, float depth = 10, int subdivisions = 1);
// A rectangle in the x-y plane facing -z (toward a camera that looks along +z at it).
Mesh quad(float width = 1, float height = 1);
// A ramp inside the box `size`: flat bottom, a vertical back wall at +z and a
// slope rising from the bottom front edge (-z) to the top of the back wall.
Mesh wedge(Vec3 size = Vec3::one());
Mesh cylinder(float radius = 0.5f, float height = 2, int segments = 12);
Mesh cone(float radius = 0.5f, float height = 1, int segments = 12);
Mesh sphere(float radius = 0.5f, int segments = 12, int rings = 8);
// `height` is the full height, caps included (at least 2 × radius).
Mesh capsule(float radius = 0.5f, float height = 2, int segments = 12, int capRings = 3);

}  // namespace engine::meshes
