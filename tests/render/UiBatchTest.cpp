// The interface's triangles: fills, group alpha, drawing order and world labels.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/AssetDatabase.h"
#include "engine/Label.h"
#include "engine/Project.h"
#include "engine/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace {

using engine::Rect;
using engine::UiVertex;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

Rect QuadBounds(const std::vector<UiVertex>& v, size_t quad) {
  Vec2 lo(1e9f), hi(-1e9f);
  for (size_t i = quad * 6; i < quad * 6 + 6; ++i) {
    lo = glm::min(lo, v[i].position);
    hi = glm::max(hi, v[i].position);
  }
  return {lo, hi - lo};
}

TEST(UiBatchTest, SpriteNamesPickShapes) {
  const struct {
    const char* name;
    engine::SpriteShape shape;
  } cases[] = {{"", engine::SpriteShape::Rect},
               {"zone_bar", engine::SpriteShape::Rounded},
               {"thought_bubble", engine::SpriteShape::Disc},
               {"joystick_base", engine::SpriteShape::Ring},
               {"joystick_knob", engine::SpriteShape::Disc},
               {"progress_ring", engine::SpriteShape::Ring},
               {"circle", engine::SpriteShape::Disc}};
  for (const auto& c : cases) EXPECT_EQ(engine::ShapeOfSprite(c.name), c.shape) << c.name;
}

TEST(UiBatchTest, FilledImagesCutTheirQuadOrPassTheRadialShare) {
  const Rect r{{10, 20}, {200, 40}};
  const struct {
    engine::FillMethod method;
    int origin;
    Rect expected;
  } cases[] = {
      {engine::FillMethod::Horizontal, 0, {{10, 20}, {50, 40}}},
      {engine::FillMethod::Horizontal, 1, {{160, 20}, {50, 40}}},
      {engine::FillMethod::Vertical, 0, {{10, 20}, {200, 10}}},
      {engine::FillMethod::Vertical, 1, {{10, 50}, {200, 10}}},
      {engine::FillMethod::Radial360, 2, r},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.origin);
    engine::Image image;
    image.type = engine::ImageType::Filled;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.SetFillAmount(0.25f);
    engine::UiBatch batch;
    batch.AddImage(image, r, 1.f);
    ASSERT_EQ(batch.Vertices().size(), 6u);
    const Rect b = QuadBounds(batch.Vertices(), 0);
    EXPECT_NEAR(b.min.x, c.expected.min.x, 1e-4f);
    EXPECT_NEAR(b.min.y, c.expected.min.y, 1e-4f);
    EXPECT_NEAR(b.size.x, c.expected.size.x, 1e-4f);
    EXPECT_NEAR(b.size.y, c.expected.size.y, 1e-4f);
    EXPECT_FLOAT_EQ(batch.Vertices()[0].params.y,
                    c.method == engine::FillMethod::Radial360 ? 0.25f : 1.f);
  }
  // Empty and simple images.
  engine::Image image;
  image.type = engine::ImageType::Filled;
  image.fillMethod = engine::FillMethod::Horizontal;
  image.SetFillAmount(0.f);
  engine::UiBatch batch;
  batch.AddImage(image, r, 1.f);
  EXPECT_TRUE(batch.Vertices().empty()) << "nothing of an empty bar";
  image.type = engine::ImageType::Simple;
  batch.AddImage(image, r, 1.f);
  EXPECT_NEAR(QuadBounds(batch.Vertices(), 0).size.x, 200.f, 1e-4f) << "a simple image ignores the fill";
}

class UiBatchWorldTest : public ::testing::Test {
 protected:
  UiBatchWorldTest() {
    engine::RegisterEngineTypes(world.Registry());
    engine::Object* cam = world.CreateObject("Camera");
    cam->GetTransform().SetPosition({0, 14, -10});
    cam->GetTransform().LookAt({0, 0, 0});
    camera = cam->AddComponent<engine::Camera>();
  }
  engine::Object* Element(const char* name, engine::Object* parent, Vec2 center, Vec2 size) {
    engine::Object* o = world.CreateObject(name, parent);
    auto* r = o->AddComponent<engine::UIRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->anchoredPosition = center;
    r->sizeDelta = size;
    return o;
  }
  engine::ViewParams View() { return engine::ViewFromCamera(camera, 540.f / 960.f); }

  engine::World world;
  engine::Camera* camera = nullptr;
};

TEST_F(UiBatchWorldTest, GroupsFadeTheirBranchAndCanvasesDrawBySortingOrder) {
  RENDER_NEED_FONT(font);
  engine::Object* top = world.CreateObject("Top");
  top->AddComponent<engine::Canvas>()->sortingOrder = 5;
  engine::Object* bottom = world.CreateObject("Bottom");
  bottom->AddComponent<engine::Canvas>();
  engine::Object* panel = Element("Panel", top, {100, 100}, {80, 80});
  panel->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
  panel->AddComponent<engine::Image>()->color = Vec4(1, 0, 0, 0.8f);
  Element("Child", panel, {0, 0}, {20, 20})->AddComponent<engine::Image>();
  Element("Under", bottom, {300, 300}, {10, 10})->AddComponent<engine::Image>();
  engine::Object* hidden = Element("Hidden", bottom, {300, 300}, {10, 10});
  hidden->AddComponent<engine::Image>();
  hidden->AddComponent<engine::CanvasGroup>()->alpha = 0.f;
  world.Step(0.02f);

  engine::UiBatch batch;
  batch.Build(world, View(), *font, {540, 960});
  const auto& v = batch.Vertices();
  ASSERT_EQ(v.size(), 18u);
  EXPECT_EQ(batch.Images(), 3);
  EXPECT_NEAR(QuadBounds(v, 0).min.x, 295.f, 1e-3f) << "the lower sorting order first";
  EXPECT_NEAR(QuadBounds(v, 1).min.x, 60.f, 1e-3f);
  EXPECT_FLOAT_EQ(v[6].color.w, 0.4f) << "its own alpha times the group's";
  EXPECT_FLOAT_EQ(v[12].color.w, 0.5f) << "a child inherits the group";
}

TEST_F(UiBatchWorldTest, WorldLabelsFaceTheCameraFarFirstAndShrinkWithDistance) {
  RENDER_NEED_FONT(font);
  const auto label = [&](const char* name, Vec3 at) {
    engine::Object* o = world.CreateObject(name);
    o->GetTransform().SetPosition(at);
    auto* l = o->AddComponent<engine::Label>();
    l->text = "15";
    l->fontSize = 1.2f;  // world units
    l->color = Vec4(0.2f, 0.1f, 0.05f, 1.f);  // dark: no shadow copy
    return o;
  };
  label("Near", {0, 0, -4});
  label("Far", {0, 0, 8});
  label("Behind", {0, 20, -20});
  world.Step(0.02f);

  engine::UiBatch batch;
  batch.Build(world, View(), *font, {540, 960});
  ASSERT_EQ(batch.Labels(), 2) << "behind the camera is not drawn";
  ASSERT_EQ(batch.Vertices().size(), 4u * 6u);
  const Rect far = QuadBounds(batch.Vertices(), 0), near = QuadBounds(batch.Vertices(), 2);
  EXPECT_GT(far.min.y, near.min.y) << "the far label first, higher up the screen";
  EXPECT_GT(near.size.y, far.size.y * 1.2f);
  const Vec3 p = engine::ProjectToPixels(View(), {0, 0, -4}, {540, 960});
  const Rect both{near.min, QuadBounds(batch.Vertices(), 3).Max() - near.min};
  EXPECT_NEAR(both.Center().x, p.x, 3.f) << "centred on its object";
  EXPECT_NEAR(both.Center().y, p.y, 0.3f * both.size.y + 2.f);
  // Upright on the screen whatever the camera's tilt: quads are axis-aligned in pixels.
  EXPECT_EQ(batch.Vertices()[0].position.y, batch.Vertices()[1].position.y);
}

TEST_F(UiBatchWorldTest, SpriteAssetsGiveImagesTheirShapeAndTint) {
  RENDER_NEED_FONT(font);
  auto& pod = world.Assets().Add<engine::Sprite>("cocoa_pod");
  pod.shape = engine::SpriteShape::Disc;
  pod.color = Vec4(0.8f, 0.5f, 0.2f, 1.f);
  engine::Object* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  const auto icon = [&](const char* sprite) {
    engine::Object* o = Element("Icon", canvas, {100, 100}, {40, 40});
    auto* image = o->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = Vec4(1.f, 1.f, 1.f, 0.5f);
  };
  icon("cocoa_pod");
  icon("chocolate_bar");  // no asset: the name's own shape, untinted
  world.Step(0.02f);

  engine::UiBatch batch;
  batch.Build(world, View(), *font, {540, 960});
  ASSERT_EQ(batch.Vertices().size(), 12u);
  const UiVertex& a = batch.Vertices()[0];
  const UiVertex& b = batch.Vertices()[6];
  EXPECT_FLOAT_EQ(a.params.x, 2.f) << "a disc";
  EXPECT_FLOAT_EQ(a.color.x, 0.8f);
  EXPECT_FLOAT_EQ(a.color.w, 0.5f) << "the tint multiplies the image's colour";
  EXPECT_FLOAT_EQ(b.params.x, 4.f) << "a rounded rectangle";
  EXPECT_FLOAT_EQ(b.color.x, 1.f);
}

TEST_F(UiBatchWorldTest, WorldImagesAreSizedInWorldUnits) {
  RENDER_NEED_FONT(font);
  // A loose image: 1 × 1 world unit times its scale.
  engine::Object* bar = world.CreateObject("Bar");
  bar->GetTransform().SetPosition({0, 0, 0});
  bar->GetTransform().SetLocalScale({2.f, 0.5f, 1.f});
  bar->AddComponent<engine::Image>();
  // Under a world-space canvas scaled 0.01: a 100 × 20 rectangle is 1 × 0.2 world units.
  engine::Object* panel = world.CreateObject("Panel");
  panel->AddComponent<engine::Canvas>()->renderMode = engine::CanvasRenderMode::WorldSpace;
  panel->GetTransform().SetPosition({0, 0, 4});  // after Awake, which placed it as a screen canvas
  panel->GetTransform().SetLocalScale(Vec3(0.01f));
  engine::Object* badge = world.CreateObject("Badge", panel);
  auto* r = badge->AddComponent<engine::UIRect>();
  r->sizeDelta = {100, 20};
  badge->AddComponent<engine::Image>();
  world.Step(0.02f);

  engine::UiBatch batch;
  batch.Build(world, View(), *font, {540, 960});
  ASSERT_EQ(batch.Vertices().size(), 12u);
  const auto ppu = [&](Vec3 at) {
    return engine::PixelsPerWorldUnit(View(), engine::ProjectToPixels(View(), at, {540, 960}).z, 960.f);
  };
  const Rect far = QuadBounds(batch.Vertices(), 0), near = QuadBounds(batch.Vertices(), 1);
  EXPECT_NEAR(far.size.x, 1.f * ppu(badge->GetTransform().Position()), 0.5f);
  EXPECT_NEAR(far.size.y, 0.2f * ppu(badge->GetTransform().Position()), 0.5f);
  EXPECT_NEAR(near.size.x, 2.f * ppu({0, 0, 0}), 0.5f);
  EXPECT_NEAR(near.size.y, 0.5f * ppu({0, 0, 0}), 0.5f);
}

}  // namespace
