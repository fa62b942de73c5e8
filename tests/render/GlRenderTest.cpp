// Draws a small scene offscreen and checks the picture's colours where the floor, a box, its
// shadow and an interface image should be. Skipped, with the reason, when no GL context can
// be had (EGL on Mesa's surfaceless platform or a pbuffer).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/AssetDatabase.h"
#include "engine/Label.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/render/CharacterRig.h"
#include "engine/Project.h"
#include "engine/World.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/PngWriter.h"
#include "engine/render/RenderMath.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UIRect.h"

namespace {

using engine::Vec3;
using engine::Vec4;

constexpr int kWidth = 108;   // pixels: a phone's portrait shape, small
constexpr int kHeight = 192;  // pixels

struct Pixel {
  int r, g, b;
  [[nodiscard]] int Sum() const { return r + g + b; }
};

class GlRenderTest : public ::testing::TestWithParam<engine::OffscreenContext::Api> {
 protected:
  void SetUp() override {
    if (const engine::Status made = context.Create(kWidth, kHeight, GetParam()); !made)
      GTEST_SKIP() << "no GL context: " << made.error();
    if (const engine::Status started = renderer.Init(); !started)
      GTEST_SKIP() << "the renderer cannot start here: " << started.error();
    engine::RegisterEngineTypes(world.Registry());
    engine::Screen::Install(world).SetSize({kWidth, kHeight});
    engine::Object* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 14, -10});
    cam->GetTransform().LookAt({0, 0, 0});
    camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 40.f;
    Mesh("Floor", engine::MeshShape::Plane, {0, 0, 0}, {40, 1, 40}, {0.55f, 0.75f, 0.45f, 1});
  }

  engine::MeshRenderer* Mesh(const char* name, engine::MeshShape shape, Vec3 at, Vec3 size,
                             Vec4 color) {
    engine::Object* o = world.CreateObject(name);
    o->GetTransform().SetPosition(at);
    auto* m = o->AddComponent<engine::MeshRenderer>();
    m->shape = shape;
    m->size = size;
    m->color = color;
    return m;
  }

  void Draw() {
    world.Step(0.02f);
    renderer.Render(world, kWidth, kHeight);
    ASSERT_TRUE(renderer.ReadPixels(kWidth, kHeight, pixels));
  }

  // The picture's pixel (rows from the top) where a world point shows.
  Pixel At(Vec3 world) {
    const engine::ViewParams view = engine::ViewFromCamera(camera, float(kWidth) / kHeight);
    const Vec3 p = engine::ProjectToPixels(view, world, {kWidth, kHeight});
    return AtPixel(static_cast<int>(p.x), kHeight - 1 - static_cast<int>(p.y));
  }
  Pixel AtPixel(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }

  engine::OffscreenContext context;
  engine::Renderer renderer;
  engine::World world;
  engine::Camera* camera = nullptr;
  std::vector<uint8_t> pixels;
};

TEST_P(GlRenderTest, ShapesLightShadowAndInterfaceShowWhereTheyShould) {
  engine::Object* sun = world.CreateObject("Sun");
  sun->GetTransform().LookAt(glm::normalize(Vec3(1, -1, 0)));  // shadows fall toward +x
  sun->AddComponent<engine::DirectionalLight>();
  Mesh("Box", engine::MeshShape::Box, {0, 1, 0}, {1, 2, 1}, {0.85f, 0.2f, 0.15f, 1});
  engine::Object* canvas = world.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::Object* badge = world.CreateObject("Badge", canvas);
  auto* rect = badge->AddComponent<engine::UIRect>();
  rect->SetAnchors({0, 1});
  rect->SetPivot({0, 1});
  rect->SetSizeDelta({100, 100});  // canvas units: 20 pixels at this screen's scale
  badge->AddComponent<engine::Image>()->color = Vec4(0.15f, 0.3f, 0.9f, 1);
  Draw();

  const Pixel box = At({0, 1, -0.5f});
  EXPECT_GT(box.r, box.g + 60) << "the box's front is red";
  EXPECT_GT(box.r, box.b + 60);
  const Pixel lit = At({-2, 0, 0}), shade = At({1.5f, 0, 0});
  EXPECT_GT(lit.g, lit.r) << "the floor is green";
  EXPECT_GT(lit.g, lit.b);
  EXPECT_LT(shade.Sum(), lit.Sum() - 40) << "the box's shadow darkens the floor beside it";
  EXPECT_GT(shade.g, shade.r) << "a shadow is the floor's colour, darker";
  const Pixel image = AtPixel(5, 5);
  EXPECT_GT(image.b, image.r + 80) << "the interface image at the top-left corner";
  EXPECT_LT(renderer.Stats().drawCalls, 8);
  EXPECT_EQ(renderer.Stats().meshesDrawn, 2);
  EXPECT_EQ(renderer.Stats().imagesDrawn, 1);
}

TEST_P(GlRenderTest, ManyObjectsShareAFewDrawCalls) {
  // Packed within the picture's width (shapes out of view are not drawn).
  for (int i = 0; i < 60; ++i)
    Mesh("Item", static_cast<engine::MeshShape>(i % 5),
         {0.6f * (float(i % 10) - 5.f), 0.5f, float(i / 10) - 3.f}, Vec3(0.5f),
         {0.5f, 0.3f, 0.2f, 1});
  Draw();
  EXPECT_EQ(renderer.Stats().meshesDrawn, 61);
  // Five shapes and the floor's plane, twice (shadow and colour): a dozen at most.
  EXPECT_LE(renderer.Stats().drawCalls, 12);
}

// What lies out of the camera's view is not drawn, yet its shadow still falls into the view: the
// shadow map takes what the light's square holds.
TEST_P(GlRenderTest, ShapesOutOfViewAreLeftOutButStillCastIntoIt) {
  engine::Object* sun = world.CreateObject("Sun");
  sun->GetTransform().LookAt(glm::normalize(Vec3(1, -0.5f, 0)));  // long shadows toward +x
  sun->AddComponent<engine::DirectionalLight>();
  // Well to the left of the picture (it shows about 3.5 units either side of the origin).
  Mesh("Tower", engine::MeshShape::Box, {-9, 2, 0}, {1, 4, 1}, {0.85f, 0.2f, 0.15f, 1});
  Draw();
  EXPECT_EQ(renderer.Stats().meshesDrawn, 1) << "the floor alone";
  const Pixel shade = At({-2, 0, 0}), lit = At({-2, 0, 2});
  EXPECT_LT(shade.Sum(), lit.Sum() - 40) << "the tower's shadow reaches into the picture";
  EXPECT_GT(shade.g, shade.r) << "the floor's colour, darker";
}

TEST_P(GlRenderTest, WorldLabelsAndTheOverlayDrawOverTheScene) {
  Draw();
  const std::vector<uint8_t> plain = pixels;
  engine::Object* price = world.CreateObject("Price");
  auto* label = price->AddComponent<engine::Label>();
  label->text = "150";
  label->fontSize = 2.f;  // world units
  label->color = Vec4(0.1f, 0.05f, 0.02f, 1);
  Draw();
  // Dark digits over the floor around the label's place, none far from it.
  const auto darkAround = [&](int cx, int cy) {
    int dark = 0;
    for (int y = cy - 6; y <= cy + 6; ++y)
      for (int x = cx - 15; x <= cx + 15; ++x) dark += AtPixel(x, y).Sum() < 250 ? 1 : 0;
    return dark;
  };
  EXPECT_GT(darkAround(kWidth / 2, kHeight / 2), 40);
  EXPECT_EQ(darkAround(kWidth / 2, kHeight - 20), 0);
  renderer.SetOverlayVisible(true);
  Draw();
  Draw();  // the overlay shows the previous frame's figures
  EXPECT_GT(renderer.Stats().sceneObjects, 2);
  EXPECT_LT(AtPixel(12, 12).Sum(), AtPixel(12, kHeight / 2).Sum()) << "the overlay's dark panel";
  EXPECT_NE(pixels, plain);
}

TEST_P(GlRenderTest, ABannerShowsAcrossTheTopUntilCleared) {
  Draw();
  const Pixel before = AtPixel(kWidth / 2, 3);
  renderer.SetBanner("prices.json: got 0 here");
  Draw();
  const Pixel top = AtPixel(2, 2), right = AtPixel(kWidth - 3, 2);
  EXPECT_GT(top.r, top.g + 80) << "red at the top-left";
  EXPECT_GT(right.r, right.g + 80) << "across the whole width";
  // Wrapped into lines: the banner reaches down further than one line would.
  int redRows = 0;
  for (int y = 0; y < kHeight; ++y) redRows += AtPixel(2, y).r > AtPixel(2, y).g + 80 ? 1 : 0;
  EXPECT_GT(redRows, 36) << "more than one line at this width";
  EXPECT_LT(redRows, kHeight / 2);
  EXPECT_EQ(renderer.Stats().labelsDrawn, 0) << "the banner is not one of the world's labels";
  renderer.SetBanner({});
  Draw();
  EXPECT_EQ(AtPixel(kWidth / 2, 3).r, before.r);
  EXPECT_EQ(AtPixel(kWidth / 2, 3).g, before.g);
}

// The renderer poses every rig from its animator before drawing: a walking figure's leg swings.
TEST_P(GlRenderTest, RigsArePosedFromTheirAnimatorsBeforeDrawing) {
  auto& controller = world.Assets().Add<engine::AnimatorController>("Walker");
  controller.parameters = {{"WalkSpeed", engine::AnimatorParameterType::Float, 0.f, 0, false}};
  controller.states = {{"Idle", 1.f, true, 1.f, {}}};
  controller.Build();
  engine::Object* figure = world.CreateObject("Figure");
  auto* animator = figure->AddComponent<engine::Animator>();
  animator->controller = &controller;
  auto* rig = figure->AddComponent<engine::CharacterRig>();
  engine::MeshRenderer* leg = Mesh("Leg", engine::MeshShape::Capsule, {0, 0.8f, 0},
                                   {0.2f, 0.8f, 0.2f}, {0.2f, 0.3f, 0.6f, 1});
  leg->GetObject().SetParent(figure);
  leg->center = {0, -0.4f, 0};  // hangs from its hip
  rig->leftLeg = &leg->GetObject();
  Draw();
  const engine::Quat rest = leg->GetTransform().LocalRotation();
  animator->SetFloat("WalkSpeed", 4.f);
  for (int i = 0; i < 5; ++i) Draw();
  EXPECT_LT(std::abs(glm::dot(rest, leg->GetTransform().LocalRotation())), 0.999f)
      << "the leg has swung";
}

TEST_P(GlRenderTest, SeeThroughShapesBlendFarToNearWithoutMoreDrawCalls) {
  // Two boxes on one line of sight: a red one at the back, a blue one between it and the camera.
  const Vec3 back(0, 1, 0);
  const Vec3 front = back + 3.f * glm::normalize(camera->GetTransform().Position() - back);
  engine::MeshRenderer* red =
      Mesh("Back", engine::MeshShape::Box, back, Vec3(1.5f), {0.9f, 0.1f, 0.1f, 1});
  engine::MeshRenderer* blue =
      Mesh("Front", engine::MeshShape::Box, front, Vec3(1.5f), {0.1f, 0.1f, 0.9f, 1});
  red->castShadows = blue->castShadows = false;
  Draw();
  const Pixel opaque = At(back);
  const int opaqueCalls = renderer.Stats().drawCalls;
  EXPECT_LT(opaque.r, 60) << "an opaque front box hides the back one";

  engine::Material seeThrough;
  seeThrough.color = Vec4(1, 1, 1, 0.5f);  // the material's alpha makes the shape see-through
  blue->material = &seeThrough;
  red->color.w = 0.5f;
  Draw();
  const Pixel both = At(back);
  EXPECT_GT(both.r, opaque.r + 25) << "the back box shows through the front one";
  EXPECT_GT(both.b, both.r) << "the near box is blended last, over the far one";
  EXPECT_EQ(renderer.Stats().drawCalls, opaqueCalls) << "the two see-through boxes share one draw";
  EXPECT_EQ(renderer.Stats().meshesDrawn, 3);
}

TEST_P(GlRenderTest, TheFrameBecomesAPngFile) {
  Draw();
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "cs_render_test.png";
  const engine::Status written = engine::WritePng(file.string(), kWidth, kHeight, pixels);
  ASSERT_TRUE(written.ok()) << written.error();
  std::ifstream in(file, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::filesystem::remove(file);
  EXPECT_FALSE(engine::WritePng(file.string(), kWidth, kHeight + 1, pixels).ok())
      << "size mismatch";
}

// The same pictures from GL 3.3 core and from GL ES 3.0, where phones will draw them.
INSTANTIATE_TEST_SUITE_P(Contexts, GlRenderTest,
                         ::testing::Values(engine::OffscreenContext::Api::Desktop,
                                           engine::OffscreenContext::Api::Gles),
                         [](const auto& info) {
                           return info.param == engine::OffscreenContext::Api::Gles ? "GlEs30"
                                                                                    : "Gl33";
                         });

}  // namespace
