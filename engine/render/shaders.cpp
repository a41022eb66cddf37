/*
 * GLSL sources for lit meshes, sprites and the sky background. The mesh and sprite fragment
 * sources have no version line and call applyFog(), so a version line and kFogFunctions must be
 * put in front of them before compiling. Their vertex stages pass on world positions, from which
 * the fragment stages take the distance to the eye for fog.
 */
#include "engine/render/shaders.h"

namespace engine::shaders {

// v is the share of the surface colour that survives, from 1 (clear) to 0 (all fog). Linear fog
// from 10 to 50 gives (50 - 30) / 40 = 0.5 at distance 30. The 1e-4 floor prevents a division by
// zero when start equals end.
const char* const kFogFunctions = R"(
uniform int uFogMode;  // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
vec3 applyFog(vec3 c, float d) {
  float v = 1.0;
  if (uFogMode == 1) v = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
  else if (uFogMode == 2) v = clamp(exp(-uFogParams.z * d), 0.0, 1.0);
  else if (uFogMode == 3) { float k = uFogParams.z * d; v = clamp(exp(-k * k), 0.0, 1.0); }
  return mix(uFogColor, c, v);
}
)";

// Normals have a matrix of their own because uModel would tilt them off the surface under uneven
// scale.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
)";

// uDirCount and uPointCount must stay within the array sizes, 4 and 8, which are also the largest
// counts in the quality table. Normals are flipped on back faces, so both sides take light.
// uDirDir is the way the light travels, hence the minus sign. A point light fades with the square
// of 1 - dist / r: a quarter is left at half its range and nothing at the full range. Emission is
// added after lighting, so it shows in the dark, but fog still covers it.
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uLit;
uniform int uHasTex;
uniform sampler2D uTex;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uDirCount;
uniform vec3 uDirDir[4];
uniform vec3 uDirColor[4];
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform vec3 uEye;
out vec4 fragColor;
void main() {
  vec4 albedo = uColor * vColor;
  if (uHasTex == 1) albedo *= texture(uTex, vUv);
  vec3 c = albedo.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    for (int i = 0; i < uDirCount; ++i) light += uDirColor[i] * max(dot(n, -uDirDir[i]), 0.0);
    for (int i = 0; i < uPointCount; ++i) {
      vec3 d = uPointPosRange[i].xyz - vWorld;
      float dist = length(d);
      float r = uPointPosRange[i].w;
      float fall = clamp(1.0 - dist / r, 0.0, 1.0);
      light += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
    }
    c = albedo.rgb * light;
  }
  c += uEmission;
  fragColor = vec4(applyFog(c, distance(vWorld, uEye)), albedo.a);
}
)";

// Positions arrive in world space already, so there is no model matrix.
const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUv;
void main() {
  vWorld = aPos;
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// With uRound set, alpha falls as 1 - r * r: 0.75 is left halfway out and nothing at the circle's
// rim. Nearly clear pixels are discarded, so they write neither colour nor depth.
const char* const kSpriteFragment = R"(
in vec3 vWorld;
in vec4 vColor;
in vec2 vUv;
uniform vec4 uColor;
uniform int uRound;
uniform int uHasTex;
uniform sampler2D uTex;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
  vec4 c = vColor * uColor;
  if (uHasTex == 1) c *= texture(uTex, vUv);
  if (uRound == 1) {
    float r = length(vUv - vec2(0.5)) * 2.0;
    c.a *= clamp(1.0 - r * r, 0.0, 1.0);
  }
  if (c.a <= 0.002) discard;
  fragColor = vec4(applyFog(c.rgb, distance(vWorld, uEye)), c.a);
}
)";

// Builds one triangle from gl_VertexID, needing no vertex attributes: corners (-1, -1), (3, -1)
// and (-1, 3) cover the whole view. With z equal to w it lies at the farthest depth.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel onto the near and far planes and takes the line between them as the view
// direction, so no eye position is needed. Powers below 1 make the colour leave the horizon
// quickly: at y = 0.25 the top colour already has a share of about 0.44.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExposure;
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float y = dir.y;
  vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.6)) : mix(uHorizon, uBottom, pow(-y, 0.4));
  fragColor = vec4(c * uExposure, 1.0);
}
)";

}  // namespace engine::shaders
