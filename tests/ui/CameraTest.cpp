// Camera projection, the world-to-interface conversion and the follow camera.
#include "UiFixture.h"
#include "engine/ui/Camera.h"
#include "engine/ui/FollowCamera.h"
#include "engine/ui/Screen.h"

namespace uitest {
namespace {

using engine::Vec2;
using engine::Vec3;

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public UiFixture {
 protected:
  // At (0, 0, -10) looking along +z with a 90° vertical view: at distance d the screen spans
  // ±d vertically and ±d × 540/960 horizontally.
  CameraTest() {
    cameraObject = world.CreateObject("Camera");
    cameraObject->GetTransform().SetPosition({0, 0, -10});
    camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 90.f;
  }
  engine::Object* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
};

TEST_F(CameraTest, WorldToScreenOfKnownPoints) {
  const struct {
    const char* name;
    Vec3 world, screen;
  } cases[] = {
      {"centre of view", {0, 0, 0}, {270, 480, 10}},
      {"top edge", {0, 10, 0}, {270, 960, 10}},
      {"a quarter up from the bottom", {0, -5, 0}, {270, 240, 10}},
      {"right edge", {10 * 0.5625f, 0, 0}, {540, 480, 10}},
      {"three times as far, same ray", {0, 30, 20}, {270, 960, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen);
    ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world);
    const engine::Ray ray = camera->ScreenPointToRay(Vec2(c.screen));
    const Vec3 toPoint = glm::normalize(c.world - ray.origin);
    ExpectNear(ray.direction, toPoint);
  }
  EXPECT_LT(camera->WorldToScreenPoint({0, 0, -20}).z, 0.f) << "behind the camera";
  ExpectNear(camera->ScreenPointToRay({270, 480}).origin, {0, 0, -9.7f});

  // A wider screen widens the view, not the height.
  engine::Screen::Install(world).SetSize({960, 960});
  ExpectNear(camera->WorldToScreenPoint({10, 10, 0}), {960, 960, 10});
}

TEST_F(CameraTest, WorldPointLandsOnTheCanvasWhereTheCameraSeesIt) {
  engine::Screen::Install(world).SetSize({1080, 1920});  // canvas scale 2
  const Vec3 gem{0, 5, 0};
  const Vec3 screen = camera->WorldToScreenPoint(gem);
  ExpectNear(screen, {540, 1440, 10});
  const Vec2 local = canvas->ScreenToCanvasPoint(Vec2(screen));
  EXPECT_EQ(local, Vec2(270, 720)) << "canvas units";
  ExpectNear(canvas->CanvasToWorldPoint(local), {540, 1440, 0});
  // An element put there sits on that screen point.
  engine::UIRect& coin = Box("Coin", nullptr, {0, 0}, {20, 20});
  coin.GetTransform().SetPosition(canvas->CanvasToWorldPoint(local));
  EXPECT_EQ(coin.ScreenPosition(), Vec2(540, 1440));
  EXPECT_EQ(coin.AnchoredPosition(), Vec2(270, 720));
}

TEST_F(CameraTest, MainCameraPrefersTheTag) {
  EXPECT_EQ(engine::Camera::Main(world), camera) << "the only camera";
  engine::Object* tagged = world.CreateObject("Tagged");
  auto* second = tagged->AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::Main(world), camera);
  tagged->SetTag("MainCamera");
  EXPECT_EQ(engine::Camera::Main(world), second);
  second->SetEnabled(false);
  EXPECT_EQ(engine::Camera::Main(world), camera);
}

TEST_F(CameraTest, FollowCameraSwitchesTargetsRigidOrSmooth) {
  engine::Object* a = world.CreateObject("A");
  engine::Object* b = world.CreateObject("B");
  b->GetTransform().SetPosition({10, 0, 5});
  auto* follow = cameraObject->AddComponent<engine::FollowCamera>();
  follow->SetFollowTarget(a);
  const auto looksAt = [&](engine::Object* target) {
    const Vec3 s = camera->WorldToScreenPoint(target->GetTransform().Position());
    EXPECT_NEAR(s.x, 270, 1e-2f);
    EXPECT_NEAR(s.y, 480, 1e-2f);
  };

  world.Step(1.f / 60);
  ExpectNear(cameraObject->GetTransform().Position(), {0, 14, -10});
  looksAt(a);
  follow->SetFollowTarget(b);
  world.Step(1.f / 60);
  ExpectNear(cameraObject->GetTransform().Position(), {10, 14, -5});
  looksAt(b);

  // Smoothed: it travels back over several frames, looking along its offset all the way (the
  // view pans, it does not turn towards the new target at once), and at the target once there.
  follow->smoothTime = 0.3f;
  follow->SetFollowTarget(a);
  world.Step(1.f / 60);
  const Vec3 first = cameraObject->GetTransform().Position();
  EXPECT_GT(first.x, 0.5f);
  EXPECT_LT(first.x, 10.f);
  const Vec3 heading = camera->WorldToScreenPoint(first - follow->offset);
  EXPECT_NEAR(heading.x, 270, 1e-2f);
  EXPECT_NEAR(heading.y, 480, 1e-2f);
  EXPECT_LT(camera->WorldToScreenPoint(a->GetTransform().Position()).x, 270 - 1.f)
      << "a is still off centre, left";
  for (int i = 0; i < 180; ++i) world.Step(1.f / 60);
  ExpectNear(cameraObject->GetTransform().Position(), {0, 14, -10}, 0.01f);
  looksAt(a);

  follow->SetFollowTarget(nullptr);  // stays put
  world.Step(1.f / 60);
  ExpectNear(cameraObject->GetTransform().Position(), {0, 14, -10}, 0.01f);
}

// Clamped, the camera follows the target's position held inside the bounds (x and z; the
// height is the target's), so near a wall it stops short and the target walks off centre.
TEST_F(CameraTest, ClampedFollowCameraStopsAtItsBounds) {
  engine::Object* target = world.CreateObject("Target");
  auto* follow = cameraObject->AddComponent<engine::FollowCamera>();
  follow->SetFollowTarget(target);
  follow->clampTarget = true;
  follow->clampMin = {-4.f, -2.f};
  follow->clampMax = {4.f, 6.f};
  const struct {
    const char* name;
    Vec3 target, followed;
  } cases[] = {
      {"inside", {1, 0.5f, 3}, {1, 0.5f, 3}},
      {"west of the bounds", {-9, 0, 3}, {-4, 0, 3}},
      {"north-east beyond both", {7, 1, 20}, {4, 1, 6}},
      {"south", {0, 0, -30}, {0, 0, -2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    target->GetTransform().SetPosition(c.target);
    world.Step(1.f / 60);
    ExpectNear(cameraObject->GetTransform().Position(), c.followed + follow->offset);
    const Vec3 s = camera->WorldToScreenPoint(c.followed);
    EXPECT_NEAR(s.x, 270, 1e-2f);
    EXPECT_NEAR(s.y, 480, 1e-2f);
  }
  follow->clampTarget = false;
  world.Step(1.f / 60);
  ExpectNear(cameraObject->GetTransform().Position(), Vec3(0, 0, -30) + follow->offset);
}

}  // namespace
}  // namespace uitest
