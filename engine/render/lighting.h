#pragma once
// Lights and the scene's look: ambient light, fog and sky.
#include <cstdint>
#include <memory>

#include "engine/math/vec.h"
#include "engine/render/color.h"
#include "engine/render/material.h"

namespace engine {

enum class LightType { Directional, Point };

// The shaders take up to this many lights of each kind (the brightest when there are more).
inline constexpr int kMaxDirectionalLights = 4;
inline constexpr int kMaxPointLights = 8;

struct LightDesc {
  LightType type = LightType::Directional;
  Vec3 position;                  // point lights
  Vec3 direction = Vec3::down();  // where a directional light shines to
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;  // point lights: no light past this distance
  uint32_t cullingMask = ~0u;
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct Fog {
  bool enabled = false;
  FogMode mode = FogMode::Linear;
  Color color{0.72f, 0.82f, 0.92f, 1};
  float start = 50.0f;  // linear
  float end = 400.0f;   // linear
  float density = 0.01f;  // exponential
  // How much of the surface colour is left at `distance` (1 = no fog).
  float visibility(float distance) const;
};

struct Environment {
  // Hemisphere ambient: `ambientSky` lights faces that look up, `ambientGround` those that look down.
  Color ambientSky{0.46f, 0.52f, 0.60f, 1};
  Color ambientGround{0.26f, 0.25f, 0.23f, 1};
  float ambientIntensity = 1.0f;
  Fog fog;
  // The sky drawn behind everything by cameras that clear to the sky (see
  // makeSkyMaterial); the default gradient when null.
  std::shared_ptr<const Material> sky;
};

}  // namespace engine
