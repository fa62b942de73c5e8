// The endless decorative motions: the hover's swing on each axis, the turn's restart and yoyo,
// the pulse, the billboard, and that their tweens keep running for good and are recycled.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/ui/Camera.h>

#include "game/GameSetup.h"
#include "game/base/utilities/HoverAnimation.h"
#include "game/base/utilities/LookAt.h"
#include "game/base/utilities/RotationAnimation.h"
#include "game/base/utilities/ScaleAnimation.h"
#include "support/ExpectVec.h"

namespace {

using engine::Object;
using engine::Vec3;
constexpr float kFrame = 1.f / 100.f;  // seconds

class LoopingAnimationTest : public ::testing::Test {
 protected:
  LoopingAnimationTest() { SetUpGameWorld(world); }
  void Run(float seconds) {
    // Adding a half rounds to the nearest frame; without it, a quotient just under a whole number
    // would lose a frame.
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) world.Step(kFrame);
  }
  engine::World world;
};

TEST_F(LoopingAnimationTest, AHoverSwingsFromItsStartToTwiceItsDistanceBeyondForEver) {
  struct Case {
    HoverDirection direction;
    Vec3 start;
    float distance;
    int axis;
  };
  const std::vector<Case> cases = {
      {HoverDirection::Vertical, Vec3(0.f), 100.f, 1},
      {HoverDirection::Horizontal, Vec3(3.f, 1.f, 0.f), 0.25f, 0},
      {HoverDirection::Forward, Vec3(0.f, 0.f, -2.f), -1.f, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    Object* o = world.CreateObject("Hover");
    o->GetTransform().SetLocalPosition(c.start);
    auto* h = o->AddComponent<HoverAnimation>();
    // The fields are set before a frame runs, so the swing starts with these values and not the
    // defaults.
    h->HoverDirection = c.direction;
    h->HoverDistance = c.distance;
    h->Duration = 0.5f;
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 1000; ++i) {  // ten seconds: ten whole swings there and back
      world.Step(kFrame);
      const Vec3 p = o->GetTransform().LocalPosition();
      low = std::min(low, p[c.axis]);
      high = std::max(high, p[c.axis]);
      for (int other = 0; other < 3; ++other) {
        // The two axes that are not swinging must hold their start value in each frame, not just
        // at the end.
        if (other != c.axis) {
          ASSERT_FLOAT_EQ(p[other], c.start[other]);
        }
      }
    }
    // With a negative distance the far end is the lower one, so the ends are ordered before they
    // are compared with the extremes.
    const float a = c.start[c.axis], b = c.start[c.axis] + 2.f * c.distance;
    EXPECT_NEAR(low, std::min(a, b), 1e-3f);
    EXPECT_NEAR(high, std::max(a, b), 1e-3f);
    EXPECT_TRUE(world.Tweens().IsTweening(*o)) << "still swinging";
    world.Destroy(o);
    world.Step(kFrame);
  }
}

// At 90 degrees a second, Restart after 1.25 s is a quarter into its second turn, at 22.5 degrees.
// Yoyo at that time has come back a quarter from 90, to 67.5, and after 2.5 s it is half way out
// again, at 45.
TEST_F(LoopingAnimationTest, ATurnRestartsOrSwingsBackAsItsLoopTypeSays) {
  struct Case {
    engine::LoopType loop;
    float at;     // seconds after the first frame
    float angle;  // degrees about y then
  };
  // One turn of 90 degrees a second.
  const std::vector<Case> cases = {
      {engine::LoopType::Restart, 0.5f, 45.f},   {engine::LoopType::Restart, 1.25f, 22.5f},
      {engine::LoopType::Restart, 3.75f, 67.5f}, {engine::LoopType::Yoyo, 1.25f, 67.5f},
      {engine::LoopType::Yoyo, 2.5f, 45.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    Object* o = world.CreateObject("Turn");
    auto* r = o->AddComponent<RotationAnimation>();
    r->Distance = 90.f;
    r->LoopType = c.loop;
    world.Step(kFrame);  // the first frame starts the turn; it moves from the next
    Run(c.at);
    // One frame turns the object by 0.9 degrees, so a tolerance of 1 allows for being a single
    // frame out.
    EXPECT_NEAR(o->GetTransform().LocalEulerAngles().y, c.angle, 1.f) << "within a frame";
    world.Destroy(o);
    world.Step(kFrame);
  }
}

TEST_F(LoopingAnimationTest, APulseGrowsByThreeTenthsAndBack) {
  Object* o = world.CreateObject("Pulse");
  // A starting scale other than 1 shows that the growth is relative: 2 times 1.3 is 2.6, whereas
  // adding 0.3 would give 2.3.
  o->GetTransform().SetLocalScale(Vec3(2.f));
  o->AddComponent<ScaleAnimation>();
  world.Step(kFrame);
  Run(1.f);
  ExpectVec(o->GetTransform().LocalScale(), Vec3(2.6f), 0.02f, "at its largest after a second");
  Run(1.f);
  ExpectVec(o->GetTransform().LocalScale(), Vec3(2.f), 0.02f, "back after two");
}

TEST_F(LoopingAnimationTest, ABillboardTakesTheCamerasOrientationEveryFrame) {
  Object* cam = world.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<engine::Camera>();
  cam->GetTransform().SetEulerAngles(Vec3(50.f, 20.f, 0.f));
  Object* label = world.CreateObject("Label");
  // The label stands away from the origin, so turning to face the camera's position would
  // generally give a different direction from copying its orientation.
  label->GetTransform().SetPosition(Vec3(4.f, 1.f, -3.f));
  label->AddComponent<LookAt>();
  // The second orientation proves that the label follows the camera after the first frame instead
  // of taking its orientation once.
  for (const Vec3 euler : {Vec3(50.f, 20.f, 0.f), Vec3(30.f, -140.f, 0.f)}) {
    cam->GetTransform().SetEulerAngles(euler);
    world.Step(kFrame);
    ExpectVec(label->GetTransform().Forward(), cam->GetTransform().Forward(), 1e-4f,
              "same way as the camera");
    // Forward alone would leave a roll about the view axis unnoticed; matching Up as well fixes
    // the whole orientation.
    ExpectVec(label->GetTransform().Up(), cam->GetTransform().Up(), 1e-4f);
  }
}

TEST_F(LoopingAnimationTest, LoopsEndWithTheirObjectAndTheirTweensAreReused) {
  // Makes 40 objects with three looping components each, and steps one frame so that their tweens
  // are running on return.
  const auto make = [&] {
    std::vector<Object*> made;
    for (int i = 0; i < 40; ++i) {
      Object* o = world.CreateObject("Deco " + std::to_string(i));
      o->AddComponent<HoverAnimation>();
      o->AddComponent<RotationAnimation>();
      o->AddComponent<ScaleAnimation>();
      made.push_back(o);
    }
    world.Step(kFrame);
    return made;
  };
  const size_t before = world.Tweens().ActiveCount();
  std::vector<Object*> first = make();
  Run(5.f);
  // 40 objects with three loops each give 120 tweens. After five seconds the count must be
  // unchanged, so none has ended and none has been started twice.
  EXPECT_EQ(world.Tweens().ActiveCount(), before + 120) << "all still running";
  const size_t capacity = world.Tweens().Capacity();
  for (Object* o : first) world.Destroy(o);
  // The step lets the destruction take effect before the tweens are counted again.
  world.Step(kFrame);
  EXPECT_EQ(world.Tweens().ActiveCount(), before);
  // The second batch needs as many tweens as the first. If the ended ones had not given their
  // records back, the capacity would have to grow to hold both.
  make();
  EXPECT_EQ(world.Tweens().Capacity(), capacity) << "the new loops took the old records";
}

}  // namespace
