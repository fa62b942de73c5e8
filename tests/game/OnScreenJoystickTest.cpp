// The template's joystick control: its dead zone, handle range and axis options, and the
// direction it leaves in InputManager.JoystickDirection for drags, releases and the keys.
#include "game/base/OnScreenJoystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <engine/World.h>
#include <engine/input/Input.h>

#include "game/GameSetup.h"
#include "game/base/InputManager.h"

namespace {

using engine::PointerEvent;
using engine::Vec2;
using Axes = OnScreenJoystick::AxisOptions;
constexpr float kFrame = 1.f / 60.f;  // seconds
const Vec2 kTouch{300.f, 400.f};      // screen pixels

// The tolerance is per component and absorbs float rounding, as with the diagonals built from 1 /
// sqrt(2).
void ExpectVec(Vec2 actual, Vec2 expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

// Pointer events and key axes go in through Input and the result is read back from the
// InputManager, so the drag and key tests cover the whole path; the table test calls DirectionFor
// directly.
class OnScreenJoystickTest : public ::testing::Test {
 protected:
  OnScreenJoystickTest() {
    SetUpGameWorld(world);
    input = world.GetSystem<engine::Input>();
    manager = world.CreateObject("Managers")->AddComponent<InputManager>();
    control = world.CreateObject("Joystick")->AddComponent<OnScreenJoystick>();
    control->handleRange = 50.f;
    control->deadZone = 0.1f;
    world.Step(kFrame);  // Start finds the manager
  }
  // The event is queued before the step, so a direction read afterwards already reflects it.
  void Frame(PointerEvent::Kind kind, Vec2 at) {
    input->Push(kind, at);
    world.Step(kFrame);
  }
  [[nodiscard]] Vec2 Direction() const { return manager->JoystickDirection; }

  engine::World world;
  engine::Input* input = nullptr;
  InputManager* manager = nullptr;
  OnScreenJoystick* control = nullptr;
};

TEST_F(OnScreenJoystickTest, DeadZoneRangeAndAxisOptionsShapeTheDirection) {
  const float r = 1.f / std::sqrt(2.f);
  struct Case {
    const char* name;
    Axes axes;
    Vec2 offset;  // pixels of drag, with a handle range of 50 and a dead zone of 0.1
    Vec2 direction;
  };
  // An offset is divided by the range, zeroed up to and including the dead zone, and cut to length
  // 1 beyond it. 6 pixels give 6 / 50 = 0.12, which is passed on without rescaling from the dead
  // zone's edge. The cut comes after the axis is dropped: {-90, 120} vertical becomes 120 / 50 =
  // 2.4, cut to 1, where cutting first would leave 0.8.
  const std::vector<Case> cases = {
      {"no drag", Axes::Both, {0, 0}, {0, 0}},
      {"inside the dead zone", Axes::Both, {3, -3}, {0, 0}},
      {"on the dead zone's edge", Axes::Both, {5, 0}, {0, 0}},
      {"just outside the dead zone", Axes::Both, {6, 0}, {0.12f, 0}},
      {"half the range", Axes::Both, {0, -25}, {0, -0.5f}},
      {"at the range", Axes::Both, {30, 40}, {0.6f, 0.8f}},
      {"beyond the range keeps the heading", Axes::Both, {-300, -400}, {-0.6f, -0.8f}},
      {"a long diagonal", Axes::Both, {100, 100}, {r, r}},
      {"horizontal only", Axes::Horizontal, {30, 40}, {0.6f, 0}},
      {"vertical only", Axes::Vertical, {30, 40}, {0, 0.8f}},
      {"vertical only beyond the range", Axes::Vertical, {-90, 120}, {0, 1}},
      // The dead zone is measured after the other axis is dropped.
      {"horizontal only, the rest inside the dead zone", Axes::Horizontal, {4, 100}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    control->axisOptions = c.axes;
    const Vec2 d = control->DirectionFor(c.offset);
    ExpectVec(d, c.direction);
    // The small slack allows for rounding when a long drag is scaled back to length 1.
    EXPECT_LE(glm::length(d), 1.f + 1e-6f);
  }
  control->axisOptions = Axes::Both;
  // With no range there is nothing to divide by; the result must be zero, and a NaN would fail
  // this check too.
  control->handleRange = 0.f;
  ExpectVec(control->DirectionFor({40, 0}), {0, 0}, "no handle range");
}

TEST_F(OnScreenJoystickTest, ADragWritesTheDirectionAndTheReleaseClearsIt) {
  Frame(PointerEvent::Kind::Down, kTouch);
  ExpectVec(Direction(), {0, 0}, "pressed, not moved");
  Frame(PointerEvent::Kind::Move, kTouch + Vec2(-25, 0));
  ExpectVec(Direction(), {-0.5f, 0}, "dragged left");
  // Offsets count from the press point, not from the previous event: 200 / 50 = 4, cut to 1, with
  // no trace of the earlier 25 pixels to the left.
  Frame(PointerEvent::Kind::Move, kTouch + Vec2(0, 200));
  ExpectVec(Direction(), {0, 1}, "dragged far up");
  Frame(PointerEvent::Kind::Move, kTouch + Vec2(2, 2));
  ExpectVec(Direction(), {0, 0}, "back inside the dead zone");
  Frame(PointerEvent::Kind::Move, kTouch + Vec2(50, 0));
  // The finger lifts where the direction was still full right, so the zero comes from the release
  // and not from the position.
  Frame(PointerEvent::Kind::Up, kTouch + Vec2(50, 0));
  ExpectVec(Direction(), {0, 0}, "released");
}

TEST_F(OnScreenJoystickTest, TheKeysSteerWhileNoFingerDoes) {
  // The axes stay set until changed below, so the keys are still held during the whole finger
  // drag.
  input->SetKeyAxes({1, 1});
  world.Step(kFrame);
  const float r = 1.f / std::sqrt(2.f);
  ExpectVec(Direction(), {r, r}, "two keys: length 1");

  // A finger takes over from the keys and, let go, hands back to them.
  Frame(PointerEvent::Kind::Down, kTouch);
  Frame(PointerEvent::Kind::Move, kTouch + Vec2(0, -50));
  ExpectVec(Direction(), {0, -1}, "the finger");
  Frame(PointerEvent::Kind::Up, kTouch);
  ExpectVec(Direction(), {r, r}, "the keys again");

  input->SetKeyAxes({0, 0});
  world.Step(kFrame);
  ExpectVec(Direction(), {0, 0}, "keys let go");
}

}  // namespace
