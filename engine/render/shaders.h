#pragma once
// GLSL 3.30 sources of the renderer's programs. The fragment programs of
// meshes and sprites have no version line: they are compiled after
// "#version 330 core" and kFogFunctions.

namespace engine::shaders {

// applyFog(colour, distance) and its uniforms.
extern const char* const kFogFunctions;
// Lit and unlit meshes: Lambert with hemisphere ambient, emission and fog.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// Particles and strips: vertex-coloured, optionally round soft sprites.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
// The gradient sky, drawn as one full-screen triangle.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace engine::shaders
