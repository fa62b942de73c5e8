#include "engine/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "GlProgram.h"
#include "Shaders.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/render/CharacterRig.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderMath.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Camera.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// The palette's backdrop: a warm cream that the haze fades into.
constexpr Vec3 kBackdrop{0.93f, 0.86f, 0.76f};
// Without a light in the scene: the sun from behind the viewer's left shoulder, high.
const Vec3 kDefaultLightDirection = glm::normalize(Vec3(0.35f, -1.f, 0.5f));

struct Instance {
  glm::mat4 model;
  Vec4 color;
  Vec4 surface;  // specular, shininess, emission, unused
};

// One shape's triangles, with the shape's instance buffer for attributes 2–7.
struct GlMesh {
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei indexCount = 0;
};

// Round shapes cast their shadows with fewer sides: the shadow map is soft-filtered at a few
// centimetres a texel, and the coarse shape lies inside the fine one, so it never shades the
// surface it stands for. The colour pass keeps the full detail.
constexpr int kShadowSegments = 12;

struct ShapeMesh {
  GlMesh detail;  // the colour pass
  GlMesh coarse;  // the shadow pass
  GLuint instances = 0;
  size_t capacity = 0;  // instances the instance buffer holds
  std::vector<Instance> list;
  // The instances that cast shadows, in the same buffer after list; then those of them whose
  // model mirrors (their winding turned over), drawn with both faces.
  std::vector<Instance> casters;
  std::vector<Instance> mirrored;
  // The see-through instances, far to near, after the casters; drawn in runs that follow the
  // far-to-near order across shapes.
  std::vector<Instance> clear;
};

// A see-through instance waiting for its place in the far-to-near order.
struct ClearInstance {
  float distance;  // from the eye to the instance's origin, world units
  int order;       // collection order, so that equal distances keep one order every frame
  int shape;
  Instance instance;
};

// An instance whose colour (renderer × material) lets the background through is blended.
constexpr float kOpaqueAlpha = 0.999f;

void CountObjects(const Object& o, int& n) {
  ++n;
  for (const auto& c : o.Children()) CountObjects(*c, n);
}

}  // namespace

struct Renderer::Impl {
  RendererConfig config;
  bool ready = false;
  bool gles = false;
  bool overlay = false;
  GlProgram mesh, shadow, ui;
  ShapeMesh shapes[kMeshShapeCount];
  GLuint shadowFbo = 0, shadowTexture = 0;
  GLuint uiVao = 0, uiBuffer = 0, fontTexture = 0;
  size_t uiCapacity = 0;  // vertices
  FontAtlas font;
  UiBatch batch;
  std::vector<MeshRenderer*> renderers;
  std::vector<CharacterRig*> rigs;
  std::vector<ClearInstance> clear;  // this frame's see-through instances, sorted far to near
  RenderStats stats;
  Clock::time_point lastFrame{};
  bool hasLastFrame = false;
  char overlayText[256] = {};
  std::string banner;         // as set
  std::string bannerWrapped;  // broken into lines for bannerWidth
  float bannerWidth = -1.f;   // viewport width the wrapped text was made for
  float bannerSize = -1.f;    // and its pixel size

  struct {
    int viewProjection, lightViewProjection, toLight, lightColor, sky, ground, eye, haze, hazeStart,
        shadowStrength, shadows, shadowMap;
  } meshU{};
  int shadowLightVp = -1, uiProjection = -1, uiFont = -1;

  ~Impl() {
    if (!ready) return;
    for (ShapeMesh& s : shapes) {
      for (GlMesh* g : {&s.detail, &s.coarse}) {
        glDeleteVertexArrays(1, &g->vao);
        const GLuint buffers[2] = {g->vertices, g->indices};
        glDeleteBuffers(2, buffers);
      }
      glDeleteBuffers(1, &s.instances);
    }
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteTextures(1, &shadowTexture);
    glDeleteTextures(1, &fontTexture);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiBuffer);
  }

  void BuildShape(MeshShape shape) {
    ShapeMesh& s = shapes[static_cast<int>(shape)];
    glGenBuffers(1, &s.instances);
    Upload(BuildMesh(shape), s.instances, s.detail);
    Upload(BuildMesh(shape, kShadowSegments), s.instances, s.coarse);
  }

  static void Upload(const MeshData& data, GLuint instances, GlMesh& g) {
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glGenBuffers(1, &g.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    g.indexCount = static_cast<GLsizei>(data.indices.size());
    PointInstances(instances, 0);
    glBindVertexArray(0);
  }

  // Points the bound vertex array's per-instance attributes at `instances` from instance
  // `first` on.
  static void PointInstances(GLuint instances, size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    const size_t base = first * sizeof(Instance);
    for (GLuint i = 0; i < 6; ++i) {
      glEnableVertexAttribArray(2 + i);
      glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(base + i * sizeof(Vec4)));
      glVertexAttribDivisor(2 + i, 1);
    }
  }

  [[nodiscard]] bool Init(std::string& error) {
    gles = !epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    if ((gles && version < 30) || (!gles && version < 33)) {
      error = "the GL context is version " + std::to_string(version / 10) + "." +
              std::to_string(version % 10) + "; GL 3.3 or GL ES 3.0 is needed";
      return false;
    }
    if (!mesh.Build(shaders::kMeshVertex, shaders::kMeshFragment, gles, error) ||
        !shadow.Build(shaders::kShadowVertex, shaders::kShadowFragment, gles, error) ||
        !ui.Build(shaders::kUiVertex, shaders::kUiFragment, gles, error))
      return false;
    if (Status loaded = font.Load(config.regularFont, config.boldFont); !loaded) {
      error = loaded.error();
      return false;
    }

    meshU = {mesh.Uniform("uViewProjection"),
             mesh.Uniform("uLightViewProjection"),
             mesh.Uniform("uToLight"),
             mesh.Uniform("uLightColor"),
             mesh.Uniform("uSky"),
             mesh.Uniform("uGround"),
             mesh.Uniform("uEye"),
             mesh.Uniform("uHaze"),
             mesh.Uniform("uHazeStart"),
             mesh.Uniform("uShadowStrength"),
             mesh.Uniform("uShadows"),
             mesh.Uniform("uShadowMap")};
    shadowLightVp = shadow.Uniform("uLightViewProjection");
    uiProjection = ui.Uniform("uProjection");
    uiFont = ui.Uniform("uFont");

    for (int i = 0; i < kMeshShapeCount; ++i) BuildShape(static_cast<MeshShape>(i));

    // The shadow map: a depth texture compared in the shader.
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, config.shadowMapSize, config.shadowMapSize,
                 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
      error = "the shadow framebuffer is incomplete";
      return false;
    }

    // The font atlas, single channel, mipmapped so that small text stays smooth.
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.Width(), font.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.Pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    const auto attrib = [](GLuint i, GLint n, size_t offset) {
      glEnableVertexAttribArray(i);
      glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                            reinterpret_cast<const void*>(offset));
    };
    attrib(0, 2, offsetof(UiVertex, position));
    attrib(1, 2, offsetof(UiVertex, uv));
    attrib(2, 4, offsetof(UiVertex, color));
    attrib(3, 4, offsetof(UiVertex, params));
    glBindVertexArray(0);
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
      error = "GL error " + std::to_string(e) + " while setting up the renderer";
      return false;
    }
    ready = true;
    return true;
  }

  // This frame's instances: those the camera may see (`seen`) for the colour pass, and the shadow
  // casters the light's square may hold (`lit`) for the shadow map; the rest are left out, since
  // the GL would clip them whole after shading their vertices.
  void Collect(World& world, const Vec3& eye, const Frustum& seen, const Frustum* lit) {
    rigs.clear();
    world.FindObjectsOfType<CharacterRig>(rigs);
    for (CharacterRig* r : rigs)
      if (r->Enabled()) r->Animate(world.GetTime().time);

    for (ShapeMesh& s : shapes) {
      s.list.clear();
      s.casters.clear();
      s.mirrored.clear();
      s.clear.clear();
    }
    clear.clear();
    renderers.clear();
    world.FindObjectsOfType<MeshRenderer>(renderers);
    for (const MeshRenderer* m : renderers) {
      if (!m->Enabled()) continue;
      Instance in;
      in.model = m->GetTransform().LocalToWorld() * glm::translate(glm::mat4(1.f), m->center) *
                 glm::scale(glm::mat4(1.f), m->size);
      in.color = m->color;
      in.surface = Vec4(0.12f, 20.f, 0.f, 0.f);
      if (const Material* mat = m->material) {
        in.color *= mat->color;
        in.surface = Vec4(mat->specular, mat->shininess, mat->emission, 0.f);
      }
      ShapeMesh& s = shapes[static_cast<int>(m->shape)];
      // A sphere round the stretched unit cube: its centre, and half its three sides added up (no
      // corner lies further, however the model shears it).
      const Vec3 center(in.model[3]);
      const float radius = 0.5f * (glm::length(Vec3(in.model[0])) + glm::length(Vec3(in.model[1])) +
                                   glm::length(Vec3(in.model[2])));
      // A see-through shape still casts its whole shadow: the shadow map knows no coverage.
      if (m->castShadows && lit && lit->Touches(center, radius))
        (glm::determinant(glm::mat3(in.model)) < 0.f ? s.mirrored : s.casters).push_back(in);
      if (!seen.Touches(center, radius)) continue;
      if (in.color.w < kOpaqueAlpha) {
        clear.push_back({glm::distance(eye, Vec3(in.model[3])), static_cast<int>(clear.size()),
                         static_cast<int>(m->shape), in});
        continue;
      }
      s.list.push_back(in);
    }
    // Far to near, so that each blends over what lies behind it.
    std::sort(clear.begin(), clear.end(), [](const ClearInstance& a, const ClearInstance& b) {
      return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
    });
    for (const ClearInstance& c : clear) shapes[c.shape].clear.push_back(c.instance);
    // Each shape's buffer holds its opaque instances, its shadow casters (the mirrored last),
    // then its see-through ones.
    for (ShapeMesh& s : shapes) {
      const size_t n = s.list.size() + s.casters.size() + s.mirrored.size() + s.clear.size();
      if (n == 0) continue;
      glBindBuffer(GL_ARRAY_BUFFER, s.instances);
      if (n > s.capacity) s.capacity = std::max(n, s.capacity * 2);
      // A fresh store each frame (orphaning): the driver need not wait for last frame's draws.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.capacity * sizeof(Instance)), nullptr,
                   GL_STREAM_DRAW);
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(s.list.size() * sizeof(Instance)),
                      s.list.data());
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(s.list.size() * sizeof(Instance)),
                      static_cast<GLsizeiptr>(s.casters.size() * sizeof(Instance)),
                      s.casters.data());
      glBufferSubData(GL_ARRAY_BUFFER,
                      static_cast<GLintptr>((s.list.size() + s.casters.size()) * sizeof(Instance)),
                      static_cast<GLsizeiptr>(s.mirrored.size() * sizeof(Instance)),
                      s.mirrored.data());
      glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(ClearFirst(s) * sizeof(Instance)),
                      static_cast<GLsizeiptr>(s.clear.size() * sizeof(Instance)), s.clear.data());
    }
  }

  // The see-through instances over the opaque picture, far to near: blended, testing depth
  // but not writing it, so that one see-through shape does not hide another behind it. A run
  // of neighbours in that order that share a shape is one draw.
  void DrawClear() {
    if (clear.empty()) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    size_t drawn[kMeshShapeCount] = {};
    for (size_t i = 0; i < clear.size();) {
      const int shape = clear[i].shape;
      size_t end = i + 1;
      while (end < clear.size() && clear[end].shape == shape) ++end;
      ShapeMesh& s = shapes[shape];
      glBindVertexArray(s.detail.vao);
      PointInstances(s.instances, ClearFirst(s) + drawn[shape]);
      glDrawElementsInstanced(GL_TRIANGLES, s.detail.indexCount, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(end - i));
      ++stats.drawCalls;
      drawn[shape] += end - i;
      i = end;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  static size_t ClearFirst(const ShapeMesh& s) {
    return s.list.size() + s.casters.size() + s.mirrored.size();
  }

  void Draw(const GlMesh& g, GLuint instances, size_t first, size_t count) {
    if (count == 0) return;
    glBindVertexArray(g.vao);
    PointInstances(instances, first);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(count));
    ++stats.drawCalls;
  }

  void DrawOpaque() {
    for (ShapeMesh& s : shapes) Draw(s.detail, s.instances, 0, s.list.size());
    glBindVertexArray(0);
  }

  // The casters into the shadow map. A closed shape's faces turned to the light are the nearest
  // to it, so its far faces are culled, which halves the triangles the map takes; the plane
  // (one face, seen from either side) and mirrored models keep both faces.
  void DrawCasters() {
    // The light's view does not mirror: its front faces wind anticlockwise.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    for (int i = 0; i < kMeshShapeCount; ++i)
      if (static_cast<MeshShape>(i) != MeshShape::Plane)
        Draw(shapes[i].coarse, shapes[i].instances, shapes[i].list.size(),
             shapes[i].casters.size());
    glDisable(GL_CULL_FACE);
    for (int i = 0; i < kMeshShapeCount; ++i) {
      ShapeMesh& s = shapes[i];
      if (static_cast<MeshShape>(i) == MeshShape::Plane)
        Draw(s.coarse, s.instances, s.list.size(), s.casters.size() + s.mirrored.size());
      else
        Draw(s.coarse, s.instances, s.list.size() + s.casters.size(), s.mirrored.size());
    }
    glBindVertexArray(0);
  }

  void Render(World& world, int width, int height) {
    const Clock::time_point start = Clock::now();
    stats.frameMs =
        hasLastFrame ? std::chrono::duration<float, std::milli>(start - lastFrame).count() : 0.f;
    lastFrame = start;
    hasLastFrame = true;
    stats.drawCalls = 0;
    if (!ready || width <= 0 || height <= 0) return;

    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const Vec2 viewport(static_cast<float>(width), static_cast<float>(height));
    const ViewParams view = ViewFromCamera(Camera::Main(world), viewport.x / viewport.y);

    const DirectionalLight* light = nullptr;
    {
      thread_local std::vector<DirectionalLight*> lights;
      lights.clear();
      world.FindObjectsOfType<DirectionalLight>(lights);
      for (const DirectionalLight* l : lights)
        if (l->Enabled()) {
          light = l;
          break;
        }
    }
    const DirectionalLight defaults;
    const DirectionalLight& sun = light ? *light : defaults;
    const Vec3 direction = light ? light->GetTransform().Forward() : kDefaultLightDirection;
    const float radius = std::max(sun.shadowDistance * 0.5f, 1.f);
    const glm::mat4 lightVp =
        LightViewProjection(direction, GroundFocus(view), radius, config.shadowMapSize);

    const glm::mat4 viewProjection = view.projection * view.view;
    const Frustum lit = Frustum::FromMatrix(lightVp);
    Collect(world, view.eye, Frustum::FromMatrix(viewProjection), sun.shadows ? &lit : nullptr);
    int meshes = static_cast<int>(clear.size());
    for (const ShapeMesh& s : shapes) meshes += static_cast<int>(s.list.size());

    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    if (sun.shadows) {
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
      glViewport(0, 0, config.shadowMapSize, config.shadowMapSize);
      glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.5f, 3.f);
      glUseProgram(shadow.Id());
      glUniformMatrix4fv(shadowLightVp, 1, GL_FALSE, &lightVp[0][0]);
      DrawCasters();
      glDisable(GL_POLYGON_OFFSET_FILL);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    glClearColor(kBackdrop.x, kBackdrop.y, kBackdrop.z, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Our view matrix mirrors z (the world's forward is +z, GL's view looks down −z), which
    // turns the winding over: the front faces follow the view's handedness.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(glm::determinant(glm::mat3(view.view)) < 0.f ? GL_CW : GL_CCW);
    glUseProgram(mesh.Id());
    glUniformMatrix4fv(meshU.viewProjection, 1, GL_FALSE, &viewProjection[0][0]);
    glUniformMatrix4fv(meshU.lightViewProjection, 1, GL_FALSE, &lightVp[0][0]);
    const Vec3 toLight = -glm::normalize(direction);
    const Vec3 lightColor = sun.color * sun.intensity;
    glUniform3fv(meshU.toLight, 1, &toLight[0]);
    glUniform3fv(meshU.lightColor, 1, &lightColor[0]);
    glUniform3fv(meshU.sky, 1, &sun.skyAmbient[0]);
    glUniform3fv(meshU.ground, 1, &sun.groundAmbient[0]);
    glUniform3fv(meshU.eye, 1, &view.eye[0]);
    glUniform3fv(meshU.haze, 1, &kBackdrop[0]);
    // The haze begins 18 units past the point looked at (never nearer than 35), so that a far
    // camera with a narrow lens does not wash out the store it frames.
    glUniform1f(meshU.hazeStart, std::max(35.f, glm::distance(view.eye, GroundFocus(view)) + 18.f));
    glUniform1f(meshU.shadowStrength, sun.shadowStrength);
    glUniform1i(meshU.shadows, sun.shadows ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glUniform1i(meshU.shadowMap, 0);
    DrawOpaque();
    DrawClear();

    batch.Build(world, view, font, viewport);
    if (overlay) AddOverlay(world, viewport);
    if (!banner.empty()) AddBanner(viewport);
    DrawUi(viewport);

    stats.meshesDrawn = meshes;
    stats.imagesDrawn = batch.Images();
    stats.labelsDrawn = batch.Labels() - (overlay ? 1 : 0) - (banner.empty() ? 0 : 1);
    stats.renderMs = std::chrono::duration<float, std::milli>(Clock::now() - start).count();
  }

  void AddOverlay(World& world, Vec2 viewport) {
    int objects = 0;
    for (size_t i = 0; i < world.Scenes().SceneCount(); ++i)
      for (const auto& root : world.Scenes().GetSceneAt(i)->Roots()) CountObjects(*root, objects);
    stats.sceneObjects = objects;
    // Last frame's figures: this one's are not known until it is drawn.
    std::snprintf(overlayText, sizeof overlayText,
                  "%.2f ms frame   %.2f ms render\n%d draw calls\n%d meshes  %d images  %d "
                  "labels\n%d objects",
                  static_cast<double>(stats.frameMs), static_cast<double>(stats.renderMs),
                  stats.drawCalls, stats.meshesDrawn, stats.imagesDrawn, stats.labelsDrawn,
                  objects);
    const float size = 15.f * std::max(1.f, viewport.y / 960.f);
    const Vec2 text = font.Measure(FontFace::Regular, overlayText, size);
    const float pad = size * 0.5f;
    const Rect panel{{pad, viewport.y - text.y - 3.f * pad},
                     {text.x + 2.f * pad, text.y + 2.f * pad}};
    batch.AddRect(panel, {0.08f, 0.06f, 0.05f, 0.7f});
    batch.AddText(font, FontFace::Regular, overlayText, size,
                  Rect{panel.min + Vec2(pad), panel.size - Vec2(2.f * pad)}, TextAnchor::UpperLeft,
                  {1.f, 0.97f, 0.9f, 1.f}, Vec4(0.f));
  }

  float BannerSize(Vec2 viewport) const { return 15.f * std::max(1.f, viewport.y / 960.f); }

  // Breaks the banner at blanks into lines no wider than the picture (a word wider than the
  // picture stands alone); redone only when the text or the width changes.
  void WrapBanner(float width, float size) {
    if (width == bannerWidth && size == bannerSize) return;
    bannerWidth = width;
    bannerSize = size;
    bannerWrapped.clear();
    std::string line;
    size_t at = 0;
    while (at < banner.size()) {
      size_t end = banner.find(' ', at);
      if (end == std::string::npos) end = banner.size();
      const std::string word = banner.substr(at, end - at);
      const std::string longer = line.empty() ? word : line + " " + word;
      if (!line.empty() && font.Measure(FontFace::Bold, longer, size).x > width) {
        bannerWrapped += (bannerWrapped.empty() ? "" : "\n") + line;
        line = word;
      } else {
        line = longer;
      }
      at = end + 1;
    }
    if (!line.empty()) bannerWrapped += (bannerWrapped.empty() ? "" : "\n") + line;
  }

  void AddBanner(Vec2 viewport) {
    const float size = BannerSize(viewport);
    const float pad = size * 0.6f;
    WrapBanner(viewport.x - 2.f * pad, size);
    const Vec2 text = font.Measure(FontFace::Bold, bannerWrapped, size);
    const Rect panel{{0.f, viewport.y - text.y - 2.f * pad}, {viewport.x, text.y + 2.f * pad}};
    batch.AddRect(panel, {0.78f, 0.08f, 0.06f, 0.92f});
    batch.AddText(font, FontFace::Bold, bannerWrapped, size,
                  Rect{panel.min + Vec2(pad), panel.size - Vec2(2.f * pad)}, TextAnchor::UpperLeft,
                  {1.f, 1.f, 1.f, 1.f}, Vec4(0.f));
  }

  void DrawUi(Vec2 viewport) {
    const std::vector<UiVertex>& v = batch.Vertices();
    if (v.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.Id());
    const glm::mat4 projection = PixelProjection(viewport);
    glUniformMatrix4fv(uiProjection, 1, GL_FALSE, &projection[0][0]);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glUniform1i(uiFont, 0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    if (v.size() > uiCapacity) uiCapacity = std::max(v.size(), uiCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity * sizeof(UiVertex)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)),
                    v.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }
};

Renderer::Renderer(RendererConfig config) : impl_(std::make_unique<Impl>()) {
  impl_->config = std::move(config);
}
Renderer::~Renderer() = default;

Status Renderer::Init() {
  std::string error;
  if (!impl_->Init(error)) return Fail(std::move(error));
  return Ok();
}
void Renderer::Render(World& world, int widthPx, int heightPx) {
  impl_->Render(world, widthPx, heightPx);
}
const RenderStats& Renderer::Stats() const { return impl_->stats; }
void Renderer::SetOverlayVisible(bool visible) { impl_->overlay = visible; }
bool Renderer::OverlayVisible() const { return impl_->overlay; }
void Renderer::SetBanner(std::string text) {
  if (text == impl_->banner) return;
  impl_->banner = std::move(text);
  impl_->bannerWidth = -1.f;
}
const std::string& Renderer::Banner() const { return impl_->banner; }

void Renderer::Finish() {
  if (impl_->ready) glFinish();
}

bool Renderer::ReadPixels(int w, int h, std::vector<uint8_t>& rgba) {
  if (!impl_->ready || w <= 0 || h <= 0) return false;
  const size_t row = static_cast<size_t>(w) * 4;
  rgba.resize(row * static_cast<size_t>(h));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (glGetError() != GL_NO_ERROR) return false;
  // GL's rows start at the bottom; pictures start at the top.
  std::vector<uint8_t> line(row);
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(h - 1 - y) * row;
    std::copy(a, a + row, line.begin());
    std::copy(b, b + row, a);
    std::copy(line.begin(), line.end(), b);
  }
  return true;
}

}  // namespace engine
