#pragma once
// One frame's list of things to draw, built by the caller and read by the
// renderer within the same frame (the pointers need only last that long).
#include <cstdint>
#include <vector>

#include "engine/math/mat4.h"
#include "engine/render/lighting.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/strip.h"

namespace engine {

struct MeshDraw {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;  // null: plain white, lit
  Mat4 model;
  int layer = 0;  // 0..31, matched against each camera's culling mask
};

struct ParticleDraw {
  const ParticleEmitter* emitter = nullptr;
  const Material* material = nullptr;  // null: soft round additive sprites
  int layer = 0;
};

struct StripDraw {
  std::vector<StripPoint> points;      // world space
  const Material* material = nullptr;  // null: unlit, alpha-blended
  int layer = 0;
};

struct RenderScene {
  std::vector<MeshDraw> meshes;
  std::vector<ParticleDraw> particles;
  std::vector<StripDraw> strips;
  std::vector<LightDesc> lights;
  Environment environment;
  void clearDraws() {
    meshes.clear();
    particles.clear();
    strips.clear();
    lights.clear();
  }
};

inline bool cameraSeesLayer(uint32_t cullingMask, int layer) {
  return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u;
}

}  // namespace engine
