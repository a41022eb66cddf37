/*
 * Draws scenes with OpenGL into an off-screen frame, which is then scaled into the window or read
 * back as an image. beginFrame frees dead GPU objects and sizes and clears the frame, so it comes
 * before the camera draws; each drawCamera then paints sky, opaque meshes, transparent meshes,
 * particles and strips, in that order. GPU copies of meshes, textures and targets are made on
 * first use and refreshed when their revision or version changes. With multisampling on, drawing
 * goes to multisampled buffers that must be resolved into plain ones before anything can sample,
 * scale or read them.
 */
#include "engine/render/gl_backend.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/gpu_resource.h"
#include "engine/render/shaders.h"

namespace engine {

namespace {

// Logs why a shader or program failed, from its info log.
void logFailure(const char* what, GLuint id, void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
  // The buffer is zeroed and GL terminates what it writes, so the text is a valid C string; a log
  // longer than the buffer is cut off.
  std::array<char, 2048> text{};
  getLog(id, static_cast<GLsizei>(text.size()), nullptr, text.data());
  log(std::string("render: ") + what + ": " + text.data());
}

// GL joins the source strings in order, so a "#version" piece has to come first in the list.
// Returns 0 after logging if compilation fails.
GLuint compile(GLenum kind, std::initializer_list<const char*> sources) {
  const GLuint s = glCreateShader(kind);
  std::vector<const char*> parts(sources);
  glShaderSource(s, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    logFailure("shader does not compile", s, glGetShaderInfoLog);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Both stages are compiled even if the first fails, so one run logs the errors of both. Returns 0
// on any failure.
GLuint link(std::initializer_list<const char*> vertex, std::initializer_list<const char*> fragment) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
  GLuint p = 0;
  if (vs && fs) {
    p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      logFailure("program does not link", p, glGetProgramInfoLog);
      glDeleteProgram(p);
      p = 0;
    }
  }
  // The shaders are no longer needed by name. Deleting one that is still attached only marks it,
  // and GL frees it together with the program.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  return p;
}

void setColor3(GLint loc, const Color& c) { glUniform3f(loc, c.r, c.g, c.b); }

// Uses the inverse transpose because normals must stay perpendicular to surfaces under uneven
// scale: scaling x by 2 scales a normal's x by 0.5. The first index of `m` is the column, so the
// nine values come out column by column, as the untransposed upload expects.
std::array<float, 9> normalMatrix(const Mat4& model) {
  const Mat4 n = model.inverse().transposed();
  return {n.m[0][0], n.m[0][1], n.m[0][2], n.m[1][0], n.m[1][1], n.m[1][2], n.m[2][0], n.m[2][1], n.m[2][2]};
}

// Negative when the model matrix mirrors: a scale of (-1, 1, 1) gives -1, while (-1, -1, 1) gives
// 1, because two mirrored axes amount to a rotation.
float determinant3(const Mat4& m) {
  const Vec3 x{m.m[0][0], m.m[0][1], m.m[0][2]}, y{m.m[1][0], m.m[1][1], m.m[1][2]}, z{m.m[2][0], m.m[2][1], m.m[2][2]};
  return dot(cross(x, y), z);
}

const Material& defaultMaterial() {
  static const Material m;
  return m;
}

struct FogUniforms {
  int mode = 0;
  Color color;
  Vec3 params;
};

// Mode 0 means no fog and leaves colour and params at their defaults. Otherwise linear is 1,
// exponential 2 and any other mode 3; the params hold start, end and density in that order.
FogUniforms fogUniforms(const Fog& fog, bool on) {
  if (!on) return {};
  const int mode = fog.mode == FogMode::Linear ? 1 : (fog.mode == FogMode::Exponential ? 2 : 3);
  return {mode, fog.color, {fog.start, fog.end, fog.density}};
}

void setFog(GLint mode, GLint color, GLint params, const FogUniforms& f) {
  glUniform1i(mode, f.mode);
  setColor3(color, f.color);
  glUniform3f(params, f.params.x, f.params.y, f.params.z);
}

}  // namespace

// What one drawCamera call works out once and hands to each pass: matrices, eye axes, limits and
// culling planes. The planes point inwards, so a positive result is inside.
struct GlBackend::Frame {
  Mat4 viewProj;
  Vec3 eye, right, up, forward;
  uint32_t cullingMask = ~0u;
  FogUniforms fog;
  // From the quality level: lights per pixel and the small-object cull.
  int directionalLights = kMaxDirectionalLights, pointLights = kMaxPointLights;
  float smallObjectCull = 0;
  bool orthographic = false;
  float viewHeight = 1;  // orthographic: the view's height; perspective: its height one metre away
  std::array<Vec4, 6> planes;
  bool visible(Vec3 centre, float radius) const {
    for (const Vec4& p : planes) {
      // The planes are not normalised, so the radius is scaled by the plane's length instead. For
      // plane (2, 0, 0, 4), a centre at x = -3 gives -2; with radius 1.5 the limit is -3, so the
      // sphere still counts as visible. Only spheres wholly behind one plane are rejected, so some
      // just outside a corner get through.
      const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -radius * len) return false;
    }
    return true;
  }
};

// Builds the three programs, looks up their uniforms once, and sets up the vertex array that
// sprites, strips and blitToScreen share. Needs a current GL context.
GlBackend::GlBackend() {
  const char* const version = "#version 330 core\n";
  GLuint p = link({shaders::kMeshVertex}, {version, shaders::kFogFunctions, shaders::kMeshFragment});
  if (p) {
    mesh_.id = p;
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    mesh_.model = u("uModel");
    mesh_.viewProj = u("uViewProj");
    mesh_.normalMat = u("uNormalMat");
    mesh_.color = u("uColor");
    mesh_.emission = u("uEmission");
    mesh_.lit = u("uLit");
    mesh_.hasTex = u("uHasTex");
    mesh_.tex = u("uTex");
    mesh_.ambientSky = u("uAmbientSky");
    mesh_.ambientGround = u("uAmbientGround");
    mesh_.dirCount = u("uDirCount");
    mesh_.dirDir = u("uDirDir");
    mesh_.dirColor = u("uDirColor");
    mesh_.pointCount = u("uPointCount");
    mesh_.pointPosRange = u("uPointPosRange");
    mesh_.pointColor = u("uPointColor");
    mesh_.eye = u("uEye");
    mesh_.fogMode = u("uFogMode");
    mesh_.fogColor = u("uFogColor");
    mesh_.fogParams = u("uFogParams");
  }
  p = link({shaders::kSpriteVertex}, {version, shaders::kFogFunctions, shaders::kSpriteFragment});
  if (p) {
    sprite_.id = p;
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    sprite_.viewProj = u("uViewProj");
    sprite_.color = u("uColor");
    sprite_.round = u("uRound");
    sprite_.hasTex = u("uHasTex");
    sprite_.tex = u("uTex");
    sprite_.eye = u("uEye");
    sprite_.fogMode = u("uFogMode");
    sprite_.fogColor = u("uFogColor");
    sprite_.fogParams = u("uFogParams");
  }
  p = link({shaders::kSkyVertex}, {shaders::kSkyFragment});
  if (p) {
    sky_.id = p;
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    sky_.invViewProj = u("uInvViewProj");
    sky_.top = u("uTop");
    sky_.horizon = u("uHorizon");
    sky_.bottom = u("uBottom");
    sky_.exposure = u("uExposure");
  }
  // If one program fails, the id stays unset and drawCamera returns at once, instead of drawing
  // with program 0.
  ok_ = mesh_.id && sprite_.id && sky_.id;
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteVbo_);
  glGenBuffers(1, &spriteEbo_);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  // The element buffer binding is stored in the vertex array but the GL_ARRAY_BUFFER binding is
  // not. That is why drawSprites binds spriteVbo_ again before filling it, yet can fill the index
  // buffer after binding the vertex array alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteEbo_);
  const GLsizei stride = sizeof(float) * 9;  // position 3, colour 4, uv 2
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  // Location 1 is skipped: meshes use it for normals, and colour and UV keep locations 2 and 3 in
  // both layouts.
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 3));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 7));
  glBindVertexArray(0);
  setGpuReleaseTracking(true);
}

// Makes GL calls, so the context must still be current here. Names that were never created are 0,
// which the GL delete functions ignore.
GlBackend::~GlBackend() {
  setGpuReleaseTracking(false);
  for (auto& [id, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
  for (auto& [id, t] : targets_) destroyTarget(t);
  destroyTarget(screen_);
  destroyMsaa(msaa_);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &spriteVao_);
  glDeleteBuffers(1, &spriteVbo_);
  glDeleteBuffers(1, &spriteEbo_);
  glDeleteProgram(mesh_.id);
  glDeleteProgram(sprite_.id);
  glDeleteProgram(sky_.id);
}

// Frees GPU copies whose CPU side is gone. Meshes and targets are found by released id, and ids
// that were never uploaded match nothing. Textures have no such id, so each entry's weak pointer
// is checked instead.
void GlBackend::releaseQueued() {
  for (uint64_t id : takeReleasedGpuResources()) {
    if (auto m = meshes_.find(id); m != meshes_.end()) {
      glDeleteVertexArrays(1, &m->second.vao);
      glDeleteBuffers(1, &m->second.vbo);
      glDeleteBuffers(1, &m->second.ebo);
      meshes_.erase(m);
    } else if (auto r = targets_.find(id); r != targets_.end()) {
      destroyTarget(r->second);
      targets_.erase(r);
    }
    // Forgets the "not drawable" report along with the mesh, so the set does not keep growing.
    reportedMeshes_.erase(id);
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.name);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GlBackend::destroyTarget(GpuTarget& t) {
  destroyMsaa(t.msaa);
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // Resetting to zero names makes a second call harmless and makes ensureTarget see the target as
  // missing.
  t = {};
}

// Makes `t` match the size and revision, rebuilding it from nothing if either differs; the old
// picture is lost and the new one starts out opaque black.
void GlBackend::ensureTarget(GpuTarget& t, int width, int height, uint64_t revision) {
  if (t.fbo && t.width == width && t.height == height && t.revision == revision) return;
  // A target is also made on first use as a texture, in the middle of drawing
  // elsewhere: leave the framebuffer and scissor as they were.
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLboolean depthWrites = GL_TRUE;
  // Saved as well because blended draws switch depth writes off, while the depth clear below does
  // nothing unless they are on.
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
  // The scissor limits glClear too, so leaving it on would clear only the current camera's
  // rectangle of the new target.
  glDisable(GL_SCISSOR_TEST);
  destroyTarget(t);
  t.width = width;
  t.height = height;
  t.revision = revision;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  // Passing null allocates storage with undefined contents, hence the clear once the framebuffer
  // is complete.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) log("render: render target is incomplete");
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  if (scissor) glEnable(GL_SCISSOR_TEST);
  glDepthMask(depthWrites);
}

// Finds or creates the GPU side of a render target. The id is the key, so resizing or a new
// revision rebuilds the same entry rather than adding another.
GlBackend::GpuTarget& GlBackend::target(const RenderTarget& rt) {
  GpuTarget& t = targets_[rt.gpuId()];
  ensureTarget(t, rt.width(), rt.height(), rt.revision());
  return t;
}

GLuint GlBackend::targetTexture(const RenderTarget& rt) { return target(rt).color; }

// Returns the GL name for a texture, uploading it again only when its version changes. The cached
// path does not bind the texture, so callers have to do that themselves.
GLuint GlBackend::texture(const std::shared_ptr<const Texture>& tex) {
  GpuTexture& t = textures_[tex.get()];
  // The map is keyed by address, and a new texture may be allocated where a freed one used to be.
  // Two pointers share an owner when neither orders before the other, so this tells a reused
  // address from the same object even if the version numbers match.
  const bool same = !t.source.owner_before(tex) && !tex.owner_before(t.source) && !t.source.expired();
  if (t.name && same && t.version == tex->version) return t.name;
  if (!t.name) glGenTextures(1, &t.name);
  t.source = tex;
  t.version = tex->version;
  glBindTexture(GL_TEXTURE_2D, t.name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL would read past the end of a pixel array that is too short, so a size mismatch uploads one
  // white texel instead.
  const bool fits = tex->width > 0 && tex->height > 0 &&
                    tex->rgba.size() == static_cast<size_t>(tex->width) * tex->height * 4;
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, fits ? tex->width : 1, fits ? tex->height : 1, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, fits ? tex->rgba.data() : white);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return t.name;
}

// Returns the buffers for a mesh, filling them again only when its revision differs from the
// uploaded one. Returns null for a mesh that cannot be drawn, and callers skip it. Unbinds the
// vertex array after an upload, so callers bind theirs afterwards.
const GlBackend::GpuMesh* GlBackend::upload(const Mesh& mesh) {
  auto found = meshes_.find(mesh.gpuId());
  if (found != meshes_.end() && found->second.revision == mesh.revision()) return &found->second;
  if (!mesh.drawable()) {
    // insert reports true only the first time, so a broken mesh is logged once rather than every
    // frame.
    if (reportedMeshes_.insert(mesh.gpuId()).second)
      log("render: mesh '" + mesh.name + "' is not drawable (bad triangles or array sizes); skipped");
    return nullptr;
  }
  GpuMesh& g = meshes_[mesh.gpuId()];
  // The layout is set up once per mesh; later revisions only replace the buffer contents.
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    const GLsizei stride = sizeof(float) * 12;  // position 3, normal 3, colour 4, uv 2
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 3));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 6));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 10));
  } else {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  }
  const auto& v = mesh.vertices();
  const auto& n = mesh.normals();
  const auto& c = mesh.colors();
  const auto& uv = mesh.uvs();
  // packed_ is scratch space shared with drawSprites and blitToScreen; clearing it keeps its
  // capacity, which saves an allocation per upload.
  packed_.clear();
  packed_.reserve(v.size() * 12);
  for (size_t i = 0; i < v.size(); ++i) {
    // Missing arrays get defaults, so every vertex fills the same 12 floats: normal up, colour
    // white, UV zero.
    const Vec3 nn = n.empty() ? Vec3::up() : n[i];
    const Color cc = c.empty() ? Color::white() : c[i];
    const Vec2 tt = uv.empty() ? Vec2{} : uv[i];
    packed_.insert(packed_.end(), {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z, cc.r, cc.g, cc.b, cc.a, tt.x, tt.y});
  }
  const GLenum usage = mesh.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed_.size() * sizeof(float)), packed_.data(), usage);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(uint32_t)),
               mesh.triangles().data(), usage);
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(mesh.triangles().size());
  g.revision = mesh.revision();
  return &g;
}

// Returns the sample count actually accepted, where 0 means off. Asking for 8 on hardware that
// allows 4 gives 4, and asking for 1 gives 0. Buffers follow at the next ensureMsaa call, which
// compares their count with samples_.
int GlBackend::setSamples(int samples) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  samples_ = samples > 1 ? std::min(samples, static_cast<int>(most)) : 0;
  if (samples_ < 2) samples_ = 0;
  return samples_;
}

void GlBackend::destroyMsaa(MsaaTarget& m) {
  if (m.fbo) glDeleteFramebuffers(1, &m.fbo);
  if (m.color) glDeleteRenderbuffers(1, &m.color);
  if (m.depth) glDeleteRenderbuffers(1, &m.depth);
  m = {};
}

// Makes, keeps or removes the multisampled buffers so they agree with samples_. It may leave its
// own framebuffer bound and the scissor off, so both callers bind and set up what they need
// afterwards.
void GlBackend::ensureMsaa(MsaaTarget& m, int width, int height) {
  if (samples_ == 0) {
    destroyMsaa(m);
    return;
  }
  if (m.fbo && m.width == width && m.height == height && m.samples == samples_) return;
  destroyMsaa(m);
  m.width = width;
  m.height = height;
  m.samples = samples_;
  glGenRenderbuffers(1, &m.color);
  glBindRenderbuffer(GL_RENDERBUFFER, m.color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &m.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, m.depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &m.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log("render: multisampling is not available; drawing without it");
    destroyMsaa(m);
    // Turns multisampling off for all targets, so the failing setup is not tried and logged again
    // on each frame.
    samples_ = 0;
    return;
  }
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Copies the multisampled frame into the plain screen_ texture; does nothing when multisampling is
// off. The multisampled picture is left intact, so drawing can go on and resolve again later.
void GlBackend::resolve() {
  if (!msaa_.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, screen_.fbo);
  // A multisampled source can't be scaled by a blit, so both sides need equal sizes; beginFrame
  // makes them from the same screen size.
  glBlitFramebuffer(0, 0, msaa_.width, msaa_.height, 0, 0, screen_.width, screen_.height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
}

void GlBackend::beginFrame(PixelSize screen) {
  releaseQueued();
  ensureTarget(screen_, screen.width, screen.height, 0);
  ensureMsaa(msaa_, screen.width, screen.height);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
  glViewport(0, 0, screen.width, screen.height);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  // glClear respects the depth mask, which a blended draw may have left off.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Blended surfaces are still tested against depth but don't write it; otherwise a near transparent
// surface would hide whatever is drawn behind it later.
void GlBackend::setBlend(Blend blend) {
  if (blend == Blend::Opaque) {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    return;
  }
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  // Additive blending leaves the destination at full strength, so the result does not depend on
  // draw order. Alpha blending weights colour by source alpha but adds alpha itself with weight
  // ONE, so the target's alpha builds up as coverage: 0.5 over 0.5 gives 0.75.
  if (blend == Blend::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlBackend::bindMaterialTexture(const Material& m, GLint hasTexLoc, GLint texLoc) {
  GLuint name = 0;
  // A render texture wins over a plain one. Looking it up may create the target in the middle of a
  // draw, which is why ensureTarget restores the state it touches.
  if (m.renderTexture) name = targetTexture(*m.renderTexture);
  else if (m.texture) name = texture(m.texture);
  glUniform1i(hasTexLoc, name ? 1 : 0);
  if (name) {
    glActiveTexture(GL_TEXTURE0);
    // Binds explicitly because a cached lookup returns the name without binding it.
    glBindTexture(GL_TEXTURE_2D, name);
    glUniform1i(texLoc, 0);
  }
}

// Draws the scene once through one camera, into its own target or the shared frame. The blend,
// depth-write, scissor and culling state is set to known values at the start and put back at the
// end, so cameras don't inherit each other's settings.
void GlBackend::drawCamera(const RenderScene& scene, const CameraView& cam, PixelSize screen,
                           const QualitySettings& quality, RenderStats& stats) {
  if (!ok_) return;
  GLuint fbo = drawFbo();
  PixelSize full = screen;
  GpuTarget* into = nullptr;
  if (cam.target) {
    // A camera's own target is multisampled like the screen (dynamic resolution
    // draws the 3D view into one), and resolved into its texture after drawing.
    into = &target(*cam.target);
    ensureMsaa(into->msaa, into->width, into->height);
    fbo = into->msaa.fbo ? into->msaa.fbo : into->fbo;
    full = {cam.target->width(), cam.target->height()};
  }
  const int x = static_cast<int>(cam.viewport.x * full.width + 0.5f);
  // The viewport rectangle is measured from the bottom-left, which is also GL's origin, so y needs
  // no flip.
  const int y = static_cast<int>(cam.viewport.y * full.height + 0.5f);
  const PixelSize px = cam.pixelSize(screen);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(x, y, px.width, px.height);
  // The viewport does not limit glClear but the scissor does; without it, a camera covering half
  // the screen would clear the other half too.
  glScissor(x, y, px.width, px.height);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  switch (cam.clear) {
    case ClearMode::Color:
      glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.clearColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::Sky:
    case ClearMode::Depth:
      // Sky mode leaves the colour alone here because drawSky paints it below.
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case ClearMode::None:
      break;
  }

  Frame f;
  const float aspect = static_cast<float>(px.width) / static_cast<float>(px.height);
  f.viewProj = cam.projection(aspect) * cam.viewMatrix();
  f.eye = cam.position;
  f.right = cam.rotation.right();
  f.up = cam.rotation.up();
  f.forward = cam.rotation.forward();
  f.cullingMask = cam.cullingMask;
  f.directionalLights = std::clamp(quality.directionalLights, 0, kMaxDirectionalLights);
  f.pointLights = std::clamp(quality.pointLights, 0, kMaxPointLights);
  f.smallObjectCull = std::max(quality.smallObjectCull, 0.0f);
  f.orthographic = cam.orthographic;
  // A 60 degree lens sees 2 * tan(30°), about 1.155 metres, at one metre away; drawMeshes
  // multiplies this by the distance.
  f.viewHeight = cam.orthographic ? 2 * cam.orthographicSize : 2 * std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
  f.fog = fogUniforms(scene.environment.fog, cam.fog.value_or(scene.environment.fog.enabled));
  for (int i = 0; i < 3; ++i) {
    // A point is inside when -w <= x <= w, and likewise for y and z. Each bound gives one plane,
    // row 3 plus or minus row i of the matrix, as row 3 produces w. The resulting pairs are left
    // and right, bottom and top, near and far.
    const Vec4 r3{f.viewProj.m[0][3], f.viewProj.m[1][3], f.viewProj.m[2][3], f.viewProj.m[3][3]};
    const Vec4 ri{f.viewProj.m[0][i], f.viewProj.m[1][i], f.viewProj.m[2][i], f.viewProj.m[3][i]};
    f.planes[i * 2] = {r3.x + ri.x, r3.y + ri.y, r3.z + ri.z, r3.w + ri.w};
    f.planes[i * 2 + 1] = {r3.x - ri.x, r3.y - ri.y, r3.z - ri.z, r3.w - ri.w};
  }
  // Drawn before depth testing is enabled; the settings below undo what drawSky switches off.
  if (cam.clear == ClearMode::Sky) drawSky(f, scene.environment);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // our triangles are clockwise seen from the front
  // Opaque meshes go first and fill the depth buffer, so the blended passes after them are hidden
  // correctly behind solid objects.
  drawMeshes(f, scene, false, stats);
  drawMeshes(f, scene, true, stats);
  drawParticles(f, scene, stats);
  drawStrips(f, scene, stats);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  if (into && into->msaa.fbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, into->msaa.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into->fbo);
    // Only this camera's rectangle is resolved, so parts of the target drawn by other cameras stay
    // as they are. Source and destination rectangles match, as a multisampled blit requires.
    glBlitFramebuffer(x, y, x + px.width, y + px.height, x, y, x + px.width, y + px.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
  }
  ++stats.cameras;
}

// Paints the background with a single triangle. With the depth test off GL writes no depth either,
// so the cleared depth stays ready for the meshes.
void GlBackend::drawSky(const Frame& f, const Environment& env) {
  static const std::shared_ptr<Material> fallback =
      makeSkyMaterial({0.30f, 0.55f, 0.92f}, {0.78f, 0.88f, 0.97f}, {0.42f, 0.45f, 0.48f});
  const Material& m = env.sky ? *env.sky : *fallback;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(sky_.id);
  const Mat4 inv = f.viewProj.inverse();
  glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, inv.data());
  setColor3(sky_.top, m.getColor("_TopColor"));
  setColor3(sky_.horizon, m.getColor("_HorizonColor"));
  setColor3(sky_.bottom, m.getColor("_BottomColor"));
  glUniform1f(sky_.exposure, m.getFloat("_Exposure", 1.0f));
  // The core profile needs a vertex array bound even though this draw reads no attributes; the
  // shader has to make the three corners itself.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Runs once for opaque and once for transparent materials. It culls and sorts the matching meshes,
// picks one set of lights for the whole pass, then draws, changing material state only when the
// material changes.
void GlBackend::drawMeshes(const Frame& f, const RenderScene& scene, bool transparent, RenderStats& stats) {
  struct Item {
    const MeshDraw* draw;
    float depth;
  };
  std::vector<Item> items;
  items.reserve(scene.meshes.size());
  for (const MeshDraw& d : scene.meshes) {
    if (!d.mesh || !cameraSeesLayer(f.cullingMask, d.layer)) continue;
    const Material& m = d.material ? *d.material : defaultMaterial();
    if (m.transparent() != transparent) continue;
    const Bounds& b = d.mesh->bounds();
    const Vec3 centre = d.model.transformPoint(b.center());
    // The longest transformed axis scales the bounding sphere, so it still encloses a mesh that is
    // stretched unevenly: extents (1, 1, 1) with scale (1, 3, 1) give a radius of about 5.2.
    const float scale = std::max({d.model.transformVector(Vec3::right()).length(),
                                  d.model.transformVector(Vec3::up()).length(),
                                  d.model.transformVector(Vec3::forward()).length()});
    const float radius = b.extents().length() * scale;
    if (!f.visible(centre, radius)) continue;
    if (f.smallObjectCull > 0) {
      // Compares the sphere's diameter with a fraction of the view's height at that distance. With
      // a 60 degree lens, 10 metres away and a limit of 0.01, anything under about 0.115 metres is
      // dropped.
      const float seen = f.orthographic ? f.viewHeight : f.viewHeight * distance(centre, f.eye);
      if (2 * radius < f.smallObjectCull * seen) continue;  // smaller on screen than the level draws
    }
    // Depth is measured along the view direction rather than as straight distance.
    items.push_back({&d, dot(centre - f.eye, f.forward)});
  }
  if (items.empty()) return;
  if (transparent) {
    // Farthest first, since alpha blending needs what lies behind to be drawn already. The stable
    // sort keeps scene order between equal depths, so they don't swap from frame to frame.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
  } else {
    // Opaque draws grouped by material, then mesh: fewer state changes.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      // std::less gives a consistent order for unrelated pointers, which plain < does not promise.
      if (a.draw->material != b.draw->material) return std::less<const Material*>()(a.draw->material, b.draw->material);
      return a.draw->mesh->gpuId() < b.draw->mesh->gpuId();
    });
  }

  glUseProgram(mesh_.id);
  glUniformMatrix4fv(mesh_.viewProj, 1, GL_FALSE, f.viewProj.data());
  glUniform3f(mesh_.eye, f.eye.x, f.eye.y, f.eye.z);
  const Environment& env = scene.environment;
  setColor3(mesh_.ambientSky, env.ambientSky * env.ambientIntensity);
  setColor3(mesh_.ambientGround, env.ambientGround * env.ambientIntensity);
  setFog(mesh_.fogMode, mesh_.fogColor, mesh_.fogParams, f.fog);

  // The brightest directional lights and the point lights nearest the eye.
  std::vector<const LightDesc*> dirs, points;
  for (const LightDesc& l : scene.lights) {
    // Lights that are off are dropped here so they don't use up a slot.
    if (l.intensity <= 0) continue;
    (l.type == LightType::Directional ? dirs : points).push_back(&l);
  }
  std::stable_sort(dirs.begin(), dirs.end(), [](auto* a, auto* b) { return a->intensity > b->intensity; });
  std::stable_sort(points.begin(), points.end(), [&](auto* a, auto* b) {
    // Ranks by the distance to the edge of the light's reach: one 10 metres away with range 8
    // scores 2 and beats one 5 metres away with range 1, which scores 4. The eye may be inside the
    // range, giving a negative score.
    return distance(a->position, f.eye) - a->range < distance(b->position, f.eye) - b->range;
  });
  // The minimum means resize can only shorten the list, never pad it with null pointers.
  dirs.resize(std::min<size_t>(dirs.size(), static_cast<size_t>(f.directionalLights)));
  points.resize(std::min<size_t>(points.size(), static_cast<size_t>(f.pointLights)));
  // Sized for the maximum and zero-filled, because the uploads below send the full arrays; the
  // count uniforms carry how many entries are in use.
  std::array<float, 3 * kMaxDirectionalLights> dirDir{}, dirColor{};
  for (size_t i = 0; i < dirs.size(); ++i) {
    const Vec3 d = dirs[i]->direction.normalized();
    const Color c = dirs[i]->color * dirs[i]->intensity;
    dirDir[i * 3] = d.x, dirDir[i * 3 + 1] = d.y, dirDir[i * 3 + 2] = d.z;
    dirColor[i * 3] = c.r, dirColor[i * 3 + 1] = c.g, dirColor[i * 3 + 2] = c.b;
  }
  std::array<float, 4 * kMaxPointLights> pointPos{};
  std::array<float, 3 * kMaxPointLights> pointColor{};
  for (size_t i = 0; i < points.size(); ++i) {
    const LightDesc& l = *points[i];
    const Color c = l.color * l.intensity;
    pointPos[i * 4] = l.position.x, pointPos[i * 4 + 1] = l.position.y, pointPos[i * 4 + 2] = l.position.z;
    // Keeps a zero or negative range from reaching the shader.
    pointPos[i * 4 + 3] = std::max(l.range, 1e-3f);
    pointColor[i * 3] = c.r, pointColor[i * 3 + 1] = c.g, pointColor[i * 3 + 2] = c.b;
  }
  glUniform1i(mesh_.dirCount, static_cast<GLint>(dirs.size()));
  glUniform3fv(mesh_.dirDir, kMaxDirectionalLights, dirDir.data());
  glUniform3fv(mesh_.dirColor, kMaxDirectionalLights, dirColor.data());
  glUniform1i(mesh_.pointCount, static_cast<GLint>(points.size()));
  glUniform4fv(mesh_.pointPosRange, kMaxPointLights, pointPos.data());
  glUniform3fv(mesh_.pointColor, kMaxPointLights, pointColor.data());

  // These remember what is bound, to skip repeated state changes. An upload unbinds the vertex
  // array, but a mesh is uploaded at its first use in the loop, when it can't yet equal lastMesh,
  // so it gets bound below.
  const Material* lastMaterial = nullptr;
  const GpuMesh* lastMesh = nullptr;
  for (const Item& it : items) {
    const MeshDraw& d = *it.draw;
    const GpuMesh* g = upload(*d.mesh);
    if (!g) continue;
    const Material& m = d.material ? *d.material : defaultMaterial();
    if (&m != lastMaterial) {
      lastMaterial = &m;
      glUniform4f(mesh_.color, m.color.r, m.color.g, m.color.b, m.color.a);
      setColor3(mesh_.emission, m.effectiveEmission());
      glUniform1i(mesh_.lit, m.shading == Shading::Lit ? 1 : 0);
      bindMaterialTexture(m, mesh_.hasTex, mesh_.tex);
      setBlend(m.blend);
      // Culling stays as the previous material left it, so both cases have to be set.
      if (m.doubleSided) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
    }
    glUniformMatrix4fv(mesh_.model, 1, GL_FALSE, d.model.data());
    const std::array<float, 9> nm = normalMatrix(d.model);
    glUniformMatrix3fv(mesh_.normalMat, 1, GL_FALSE, nm.data());
    glFrontFace(determinant3(d.model) < 0 ? GL_CCW : GL_CW);  // mirrored objects flip their winding
    if (g != lastMesh) {
      glBindVertexArray(g->vao);
      lastMesh = g;
    }
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += g->indexCount / 3;
  }
  glFrontFace(GL_CW);
  glBindVertexArray(0);
}

// Streams one batch of camera-facing quads or strips and draws it. The caller sets the blend mode
// first; culling is switched off here so either side of a strip shows.
void GlBackend::drawSprites(const Frame& f, const std::vector<StripVertex>& vertices,
                            const std::vector<uint32_t>& indices, const Material* material, bool round,
                            RenderStats& stats) {
  if (indices.empty()) return;
  packed_.clear();
  packed_.reserve(vertices.size() * 9);
  for (const StripVertex& v : vertices)
    packed_.insert(packed_.end(), {v.position.x, v.position.y, v.position.z, v.color.r, v.color.g, v.color.b,
                                   v.color.a, v.uv.x, v.uv.y});
  glUseProgram(sprite_.id);
  glUniformMatrix4fv(sprite_.viewProj, 1, GL_FALSE, f.viewProj.data());
  glUniform3f(sprite_.eye, f.eye.x, f.eye.y, f.eye.z);
  setFog(sprite_.fogMode, sprite_.fogColor, sprite_.fogParams, f.fog);
  const Color tint = material ? material->color : Color::white();
  // The tint is sent separately and white stands in for a missing material, while per-vertex
  // colours travel in the packed data.
  glUniform4f(sprite_.color, tint.r, tint.g, tint.b, tint.a);
  glUniform1i(sprite_.round, round ? 1 : 0);
  if (material) bindMaterialTexture(*material, sprite_.hasTex, sprite_.tex);
  else glUniform1i(sprite_.hasTex, 0);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed_.size() * sizeof(float)), packed_.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(indices.size() / 3);
}

void GlBackend::drawParticles(const Frame& f, const RenderScene& scene, RenderStats& stats) {
  for (const ParticleDraw& d : scene.particles) {
    // An emitter with no live particles is skipped before any work is done.
    if (!d.emitter || d.emitter->particles().empty() || !cameraSeesLayer(f.cullingMask, d.layer)) continue;
    const ParticleSettings& s = d.emitter->settings;
    std::vector<const Particle*> order;
    for (const Particle& p : d.emitter->particles()) order.push_back(&p);
    const Blend blend = d.material ? d.material->blend : Blend::Additive;
    // Additive particles can be drawn in any order with the same result, so only alpha-blended
    // ones pay for the sort. It orders pointers, leaving the emitter's own list untouched.
    if (blend == Blend::Alpha)
      std::stable_sort(order.begin(), order.end(), [&](const Particle* a, const Particle* b) {
        return dot(a->position - f.eye, f.forward) > dot(b->position - f.eye, f.forward);
      });
    spriteVertices_.clear();
    spriteIndices_.clear();
    for (const Particle* p : order) {
      // Half the size, as each corner is offset from the centre. The offsets follow the camera's
      // right and up axes, which keeps the quad facing the view.
      const float h = p->currentSize(s) * 0.5f;
      const Color c = p->currentColor(s);
      const Vec3 r = f.right * h, u = f.up * h;
      const uint32_t base = static_cast<uint32_t>(spriteVertices_.size());
      spriteVertices_.push_back({p->position - r - u, c, {0, 0}});
      spriteVertices_.push_back({p->position - r + u, c, {0, 1}});
      spriteVertices_.push_back({p->position + r + u, c, {1, 1}});
      spriteVertices_.push_back({p->position + r - u, c, {1, 0}});
      // Two triangles share a diagonal: the second particle has base 4 and indices 4, 5, 6 and 4,
      // 6, 7.
      spriteIndices_.insert(spriteIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Opaque is replaced by alpha blending, so sprites leave depth writes off; drawStrips does the
    // same.
    setBlend(blend == Blend::Opaque ? Blend::Alpha : blend);
    // Without an image to give it a shape, a particle is drawn round instead of as a bare square.
    const bool round = !d.material || (!d.material->texture && !d.material->renderTexture);
    drawSprites(f, spriteVertices_, spriteIndices_, d.material, round, stats);
    stats.particles += static_cast<int>(order.size());
  }
}

void GlBackend::drawStrips(const Frame& f, const RenderScene& scene, RenderStats& stats) {
  for (const StripDraw& d : scene.strips) {
    // A strip needs at least two points to have any length.
    if (d.points.size() < 2 || !cameraSeesLayer(f.cullingMask, d.layer)) continue;
    spriteVertices_.clear();
    spriteIndices_.clear();
    // The eye position is passed so the strip can be built for the current view; the geometry is
    // therefore rebuilt for each camera.
    buildStrip(d.points, f.eye, spriteVertices_, spriteIndices_);
    const Blend blend = d.material ? d.material->blend : Blend::Alpha;
    setBlend(blend == Blend::Opaque ? Blend::Alpha : blend);
    drawSprites(f, spriteVertices_, spriteIndices_, d.material, false, stats);
  }
}

void GlBackend::blitToScreen(const RenderTarget& source, PixelSize screen) {
  // Drawn as a textured full-screen quad: a blit cannot write a multisampled frame.
  const GLuint tex = target(source).color;
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
  glViewport(0, 0, screen.width, screen.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glUseProgram(sprite_.id);
  // The corners are already in clip space, so an identity matrix passes them through unchanged.
  const Mat4 identity;
  glUniformMatrix4fv(sprite_.viewProj, 1, GL_FALSE, identity.data());
  glUniform4f(sprite_.color, 1, 1, 1, 1);
  glUniform1i(sprite_.round, 0);
  glUniform1i(sprite_.hasTex, 1);
  glUniform1i(sprite_.fogMode, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
  glUniform1i(sprite_.tex, 0);
  // Corners in clip space: position, white, UV.
  packed_ = {-1, -1, 0, 1, 1, 1, 1, 0, 0, -1, 1, 0, 1, 1, 1, 1, 0, 1,
             1,  1,  0, 1, 1, 1, 1, 1, 1, 1,  -1, 0, 1, 1, 1, 1, 1, 0};
  const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed_.size() * sizeof(float)), packed_.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(idx), idx, GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

void GlBackend::bindScreen(PixelSize screen) {
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
  glViewport(0, 0, screen.width, screen.height);
}

// Shows the finished frame in the window, scaled to fit, then binds the drawing framebuffer again
// so later draws don't land in the window.
void GlBackend::present(Window& window, PixelSize screen) {
  // Has to come first, because the blit below reads screen_ and scales it, which a multisampled
  // source does not allow.
  resolve();
  const PixelSize out = window.drawableSize();
  const FrameFit fit = fitFrame(screen, out);
  const int w = fit.width, h = fit.height, x = fit.x, y = fit.y;  // centred, so the flip to GL's origin is the same
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, out.width, out.height);
  glClearColor(0, 0, 0, 1);
  // Clears the whole window, so any bars around a frame of another shape are black rather than
  // left over.
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, screen_.fbo);
  glBlitFramebuffer(0, 0, screen.width, screen.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                    (w == screen.width && h == screen.height) ? GL_NEAREST : GL_LINEAR);
  window.swap();
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
}

namespace {

// Reads the currently bound framebuffer from its origin into a tightly packed RGBA image with the
// top row first.
RgbaImage readBound(int width, int height) {
  RgbaImage img;
  img.width = static_cast<uint32_t>(width);
  img.height = static_cast<uint32_t>(height);
  img.pixels.resize(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  // GL rows start at the bottom; images start at the top.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows in pairs from the outside in; with 5 rows it swaps 0 with 4 and 1 with 3, and the
  // middle row stays put.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = img.pixels.data() + y * row;
    uint8_t* b = img.pixels.data() + (height - 1 - y) * row;
    std::copy(a, a + row, tmp.data());
    std::copy(b, b + row, a);
    std::copy(tmp.data(), tmp.data() + row, b);
  }
  for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;  // the screen is opaque
  return img;
}

}  // namespace

// Returns an empty image if no frame has been started yet. Resolving first makes the result
// include everything drawn so far.
RgbaImage GlBackend::readScreen(PixelSize screen) {
  if (!screen_.fbo) return {};
  resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, screen_.fbo);
  // The smaller size is used so the read stays inside the framebuffer if the caller's size differs
  // from the frame's.
  RgbaImage img = readBound(std::min(screen.width, screen_.width), std::min(screen.height, screen_.height));
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
  return img;
}

RgbaImage GlBackend::readTarget(const RenderTarget& rt) {
  // Creates the target if it has not been drawn into yet, in which case the image is black.
  GpuTarget& t = target(rt);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  RgbaImage img = readBound(t.width, t.height);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo());
  return img;
}

}  // namespace engine
