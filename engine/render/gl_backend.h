#pragma once
// The OpenGL 3.3 side of the renderer (private to engine/render). Needs the
// window's context current; every call runs on the main thread.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/camera_view.h"
#include "engine/render/png_file.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"
#include "engine/render/strip.h"

namespace engine {

class GlBackend {
 public:
  GlBackend();
  ~GlBackend();
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;
  bool ok() const { return ok_; }

  void beginFrame(PixelSize screen);
  void drawCamera(const RenderScene& scene, const CameraView& camera, PixelSize screen, const QualitySettings& quality,
                  RenderStats& stats);
  void blitToScreen(const RenderTarget& source, PixelSize screen);
  void bindScreen(PixelSize screen);
  void present(Window& window, PixelSize screen);
  RgbaImage readScreen(PixelSize screen);
  RgbaImage readTarget(const RenderTarget& target);
  GLuint texture(const std::shared_ptr<const Texture>& texture);
  // Multisampling of the screen: 0 or 1 is off; clamped to what the driver offers.
  // Returns the count in use.
  int setSamples(int samples);
  GLuint targetTexture(const RenderTarget& target);

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    uint64_t revision = 0;
  };
  // Pictures are the engine's plain Texture records: known by address, with a
  // weak pointer that tells when the picture is gone (or the address reused).
  struct GpuTexture {
    GLuint name = 0;
    uint64_t version = 0;
    std::weak_ptr<const Texture> source;
  };
  struct MsaaTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
  };
  struct GpuTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    uint64_t revision = 0;
    MsaaTarget msaa;  // cameras draw here while multisampling, then resolve into the texture
  };
  struct MeshProgram {
    GLuint id = 0;
    GLint model, viewProj, normalMat, color, emission, lit, hasTex, tex, ambientSky, ambientGround, dirCount,
        dirDir, dirColor, pointCount, pointPosRange, pointColor, eye, fogMode, fogColor, fogParams;
  };
  struct SpriteProgram {
    GLuint id = 0;
    GLint viewProj, color, round, hasTex, tex, eye, fogMode, fogColor, fogParams;
  };
  struct SkyProgram {
    GLuint id = 0;
    GLint invViewProj, top, horizon, bottom, exposure;
  };
  struct Frame;  // per-camera state of drawCamera

  // Where screen cameras and the UI draw: the multisampled frame, or the frame itself.
  GLuint drawFbo() const { return msaa_.fbo ? msaa_.fbo : screen_.fbo; }
  void ensureMsaa(MsaaTarget& m, int width, int height);
  void destroyMsaa(MsaaTarget& m);
  // Resolves the multisampled frame into the frame (a no-op without multisampling).
  void resolve();
  void releaseQueued();
  const GpuMesh* upload(const Mesh& mesh);
  GpuTarget& target(const RenderTarget& target);
  void ensureTarget(GpuTarget& t, int width, int height, uint64_t revision);
  void destroyTarget(GpuTarget& t);
  void bindMaterialTexture(const Material& m, GLint hasTexLoc, GLint texLoc);
  void setBlend(Blend blend);
  void drawSky(const Frame& f, const Environment& env);
  void drawMeshes(const Frame& f, const RenderScene& scene, bool transparent, RenderStats& stats);
  void drawSprites(const Frame& f, const std::vector<StripVertex>& vertices, const std::vector<uint32_t>& indices,
                   const Material* material, bool round, RenderStats& stats);
  void drawParticles(const Frame& f, const RenderScene& scene, RenderStats& stats);
  void drawStrips(const Frame& f, const RenderScene& scene, RenderStats& stats);

  bool ok_ = false;
  MeshProgram mesh_;
  SpriteProgram sprite_;
  SkyProgram sky_;
  GLuint emptyVao_ = 0;
  GLuint spriteVao_ = 0, spriteVbo_ = 0, spriteEbo_ = 0;
  GpuTarget screen_;
  MsaaTarget msaa_;
  int samples_ = 0;
  std::unordered_map<uint64_t, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::unordered_map<uint64_t, GpuTarget> targets_;
  std::unordered_set<uint64_t> reportedMeshes_;
  std::vector<StripVertex> spriteVertices_;
  std::vector<uint32_t> spriteIndices_;
  std::vector<float> packed_;
};

}  // namespace engine
