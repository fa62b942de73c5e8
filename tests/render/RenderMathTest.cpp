// The matrices a frame is drawn with, checked without GL.
#include <gtest/gtest.h>

#include "engine/Project.h"
#include "engine/World.h"
#include "engine/render/RenderMath.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Screen.h"

namespace {

using engine::Vec2;
using engine::Vec3;

Vec3 Clip(const glm::mat4& m, Vec3 p) {
  const glm::vec4 c = m * glm::vec4(p, 1.f);
  return Vec3(c) / c.w;
}

TEST(RenderMathTest, TheSceneCameraProjectsLikeTheEngineCamera) {
  engine::World world;
  engine::Object* o = world.CreateObject("Camera");
  o->GetTransform().SetPosition({-8, 14, -22});
  o->GetTransform().LookAt({-8, 0, -12});
  auto* camera = o->AddComponent<engine::Camera>();
  camera->fieldOfView = 40.f;
  const Vec2 viewport(540, 960);
  const engine::ViewParams view = engine::ViewFromCamera(camera, viewport.x / viewport.y);
  for (const Vec3 p : {Vec3(-8, 0, -12), Vec3(-3, 1, -10), Vec3(-12, 0, -4), Vec3(0, 2, 5)}) {
    const Vec3 ours = engine::ProjectToPixels(view, p, viewport);
    const Vec3 engines = camera->WorldToScreenPoint(p);
    EXPECT_NEAR(ours.x, engines.x, 1e-2f);
    EXPECT_NEAR(ours.y, engines.y, 1e-2f);
    EXPECT_NEAR(ours.z, engines.z, 1e-3f);
  }
  EXPECT_NEAR(engine::ProjectToPixels(view, {-8, 0, -12}, viewport).x, 270.f, 1e-2f);
  // The viewport's own aspect wins over the screen's: a square window keeps the height.
  const engine::ViewParams square = engine::ViewFromCamera(camera, 1.f);
  EXPECT_NEAR(engine::ProjectToPixels(square, {-8, 0, -12}, {960, 960}).y,
              engine::ProjectToPixels(view, {-8, 0, -12}, viewport).y, 1e-2f);
  // Where the forward ray meets the floor.
  const Vec3 focus = engine::GroundFocus(view);
  EXPECT_NEAR(focus.x, -8.f, 1e-3f);
  EXPECT_NEAR(focus.y, 0.f, 1e-3f);
  EXPECT_NEAR(focus.z, -12.f, 1e-3f);
}

TEST(RenderMathTest, WithoutACameraTheDefaultViewLooksAtTheOrigin) {
  const engine::ViewParams view = engine::ViewFromCamera(nullptr, 0.5625f);
  const Vec3 p = engine::ProjectToPixels(view, {0, 0, 0}, {540, 960});
  EXPECT_NEAR(p.x, 270.f, 1e-2f);
  EXPECT_NEAR(p.y, 480.f, 1e-2f);
  EXPECT_NEAR(p.z, glm::length(Vec3(0, 14, -10)), 1e-3f);
  // Screen right is world +x, screen up is world +z.
  EXPECT_GT(engine::ProjectToPixels(view, {1, 0, 0}, {540, 960}).x, 270.f);
  EXPECT_GT(engine::ProjectToPixels(view, {0, 0, 1}, {540, 960}).y, 480.f);
}

TEST(RenderMathTest, PixelsPerWorldUnitShrinksWithDistance) {
  engine::ViewParams view;
  view.fieldOfView = 90.f;  // at depth d the view spans 2d vertically
  EXPECT_NEAR(engine::PixelsPerWorldUnit(view, 10.f, 960.f), 48.f, 1e-3f);
  EXPECT_NEAR(engine::PixelsPerWorldUnit(view, 20.f, 960.f), 24.f, 1e-3f);
  EXPECT_EQ(engine::PixelsPerWorldUnit(view, -1.f, 960.f), 0.f);
}

TEST(RenderMathTest, TheLightCoversItsSquareAndDepthGrowsAlongTheLight) {
  const Vec3 dir = glm::normalize(Vec3(0.35f, -1.f, 0.5f));
  const Vec3 focus(-8, 0, -12);
  const glm::mat4 m = engine::LightViewProjection(dir, focus, 12.f);
  const Vec3 c = Clip(m, focus);
  EXPECT_NEAR(c.x, 0.f, 1e-4f);
  EXPECT_NEAR(c.y, 0.f, 1e-4f);
  // Corners of the square on the floor (and a little above) stay inside.
  const Vec3 side = glm::normalize(glm::cross(dir, Vec3(0, 1, 0)));
  for (const Vec3 p : {focus + side * 11.f, focus - side * 11.f, focus + Vec3(0, 3, 0)}) {
    const Vec3 q = Clip(m, p);
    for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(q[k]), 1.f) << k;
  }
  EXPECT_LT(Clip(m, focus - dir).z, Clip(m, focus).z) << "nearer the light is nearer";
  EXPECT_GT(std::abs(Clip(m, focus + side * 13.f).x), 1.f) << "beyond the radius is outside";
  // Snapped to texels: a focus that moves by a fraction of a texel keeps the matrix, so still
  // shadows stay put; a whole texel's move shifts it by one texel.
  const float texel = 24.f / 1024.f;
  const glm::mat4 a = engine::LightViewProjection(dir, focus, 12.f, 1024);
  const glm::mat4 b = engine::LightViewProjection(dir, focus + side * (texel * 0.2f), 12.f, 1024);
  const glm::mat4 c2 = engine::LightViewProjection(dir, focus + side * (texel * 1.0f), 12.f, 1024);
  const Vec3 p = focus + Vec3(1, 0, 1);
  EXPECT_NEAR(glm::length(Clip(a, p) - Clip(b, p)), 0.f, 1e-5f);
  EXPECT_NEAR(glm::length(Clip(a, p) - Clip(c2, p)), 2.f / 1024.f, 1e-4f);
  // Straight down works too (no degenerate up vector).
  const Vec3 d = Clip(engine::LightViewProjection({0, -1, 0}, focus, 5.f), focus + Vec3(4, 0, 0));
  EXPECT_NEAR(std::abs(d.x) + std::abs(d.y), 0.8f, 1e-4f);
}

TEST(RenderMathTest, PixelProjectionMapsTheViewportCorners) {
  const glm::mat4 p = engine::PixelProjection({540, 960});
  const Vec3 lo = Clip(p, {0, 0, 0}), hi = Clip(p, {540, 960, 0});
  EXPECT_NEAR(lo.x, -1.f, 1e-5f);
  EXPECT_NEAR(lo.y, -1.f, 1e-5f);
  EXPECT_NEAR(hi.x, 1.f, 1e-5f);
  EXPECT_NEAR(hi.y, 1.f, 1e-5f);
}

}  // namespace

// A sphere is kept while any of it may lie inside: wholly outside one plane, it is left out.
TEST(RenderMathTest, TheFrustumKeepsWhatTouchesItsSpace) {
  const glm::mat4 perspective = glm::perspective(glm::radians(40.f), 1.f, 0.5f, 50.f) *
                                glm::lookAt(Vec3(0, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0));
  const glm::mat4 ortho = glm::ortho(-5.f, 5.f, -5.f, 5.f, 0.f, 20.f);
  struct Case {
    const char* what;
    const glm::mat4* matrix;
    Vec3 center;
    float radius;
    bool touches;
  };
  const Case cases[] = {
      {"ahead", &perspective, {0, 0, -10}, 0.1f, true},
      {"behind the eye", &perspective, {0, 0, 3}, 1.f, false},
      {"behind, reaching past the near plane", &perspective, {0, 0, 1}, 2.f, true},
      {"beyond the far plane", &perspective, {0, 0, -52}, 1.f, false},
      {"wide of the left side", &perspective, {-10, 0, -10}, 1.f, false},
      {"across the left side", &perspective, {-4, 0, -10}, 1.f, true},
      {"above the top", &perspective, {0, 8, -10}, 1.f, false},
      {"inside the box", &ortho, {4, -4, -10}, 0.5f, true},
      {"beside the box", &ortho, {6.5f, 0, -10}, 1.f, false},
      {"across the box's side", &ortho, {5.5f, 0, -10}, 1.f, true},
      {"behind the box's start", &ortho, {0, 0, 1.5f}, 1.f, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::Frustum::FromMatrix(*c.matrix).Touches(c.center, c.radius), c.touches)
        << c.what;
}
