// The on-screen joystick: where it is placed, the value it computes, what it publishes on the
// input channel and when, and how it shows and hides.
#include <engine/World.h>
#include <engine/input/Input.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/CanvasGroup.h>
#include <engine/ui/UIRect.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "game/kit/UIJoystick.h"

namespace {

using engine::PointerEvent;
using engine::Vec2;
using Tillwork::UIJoystick;
using Tillwork::DataAssets::Channels::InputChannelSO;
using Events = std::vector<std::string>;

constexpr float kFrame = 1.f / 60.f;  // seconds
const Vec2 kTouch{200.f, 300.f};      // screen pixels, where each press begins

std::string Update(Vec2 v) {
  char text[48];
  std::snprintf(text, sizeof text, "update %.3f %.3f", static_cast<double>(v.x),
                static_cast<double>(v.y));
  return text;
}

// The joystick as the interface scene sets it up: a full-screen element holding the base (a
// group at 0.25 opacity) whose first child is the knob, publishing on a channel whose events
// are written down in order.
class UIJoystickTest : public ::testing::Test {
 protected:
  UIJoystickTest() {
    SetUpGameWorld(world);
    input = world.GetSystem<engine::Input>();
    engine::Object* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::Object* holder = world.CreateObject("Joystick", canvas);
    holder->SetActive(false);  // wakes once its references are set
    auto* area = holder->AddComponent<engine::UIRect>();
    area->SetAnchorMin({0, 0});
    area->SetAnchorMax({1, 1});
    area->SetSizeDelta({0, 0});
    engine::Object* base = world.CreateObject("Base", holder);
    baseRect = base->AddComponent<engine::UIRect>();
    baseRect->SetStoredAnchoredPosition({0, -300});
    baseRect->SetSizeDelta({140, 140});
    group = base->AddComponent<engine::CanvasGroup>();
    group->alpha = 0.25f;
    knobRect = world.CreateObject("Knob", base)->AddComponent<engine::UIRect>();
    knobRect->SetSizeDelta({64, 64});
    joystick = holder->AddComponent<UIJoystick>();
    joystick->_background = group;
    joystick->_inputChannelSO = &channel;
    holder->SetActive(true);

    channel.JoystickUpdate.Add([this](Vec2 v) {
      events.push_back(Update(v));
      last = v;
    });
    channel.PointerDown.Add([this] { events.emplace_back("down"); });
    channel.PointerUp.Add([this] { events.emplace_back("up"); });
    channel.Tap.Add([this] { events.emplace_back("tap"); });
  }

  ~UIJoystickTest() override {
    // The world goes after the journal: a joystick let go at shutdown must not write into it.
    channel.JoystickUpdate.Clear();
    channel.PointerDown.Clear();
    channel.PointerUp.Clear();
    channel.Tap.Clear();
  }

  // One frame in which the pointer does `kind` at `at` first.
  void Frame(PointerEvent::Kind kind, Vec2 at, float seconds = kFrame) {
    input->Push(kind, at);
    world.Step(seconds);
  }
  void Held(int frames, float seconds = kFrame) {
    for (int i = 0; i < frames; ++i) world.Step(seconds);
  }
  // Down at the touch point, then one frame with the finger at `offset` from it.
  void PressAndDrag(Vec2 offset) {
    Frame(PointerEvent::Kind::Down, kTouch);
    Frame(PointerEvent::Kind::Move, kTouch + offset);
  }
  [[nodiscard]] Vec2 KnobOffset() const { return knobRect->ScreenPosition() - kTouch; }

  InputChannelSO channel;  // outlives the world, which unsubscribes at destruction
  engine::World world;
  engine::Input* input = nullptr;
  engine::UIRect* baseRect = nullptr;
  engine::UIRect* knobRect = nullptr;
  engine::CanvasGroup* group = nullptr;
  UIJoystick* joystick = nullptr;
  Events events;
  Vec2 last{-9.f};
};

void ExpectVec(Vec2 actual, Vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(UIJoystickTest, TheFingersOffsetGivesTheValueAndPlacesTheKnob) {
  const float r = 1.f / std::sqrt(2.f);
  struct Case {
    const char* name;
    bool horizontal, vertical;
    Vec2 offset;  // pixels from the touch point
    Vec2 value;
    Vec2 knob;  // pixels from the centre
  };
  const std::vector<Case> cases = {
      {"beyond the range to the right", true, true, {100, 0}, {1, 0}, {50, 0}},
      {"half the range to the left", true, true, {-25, 0}, {-0.5f, 0}, {-25, 0}},
      {"straight down at the range", true, true, {0, -50}, {0, -1}, {0, -50}},
      {"a full diagonal, each axis on its own", true, true, {100, 100}, {r, r}, {50 * r, 50 * r}},
      {"inside the range", true, true, {30, -40}, {0.6f, -0.8f}, {30, -40}},
      {"up with the vertical axis off", true, false, {0, 100}, {0, 0}, {0, 0}},
      // Limited to the range first, then the axis is dropped: (60, 80) → (30, 40) → (30, 0).
      {"diagonal with the vertical axis off", true, false, {60, 80}, {0.6f, 0}, {30, 0}},
      {"right with the horizontal axis off", false, true, {100, 20}, {0, 0.196f}, {0, 9.806f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    joystick->_horizontalAxisEnabled = c.horizontal;
    joystick->_verticalAxisEnabled = c.vertical;
    PressAndDrag(c.offset);
    ExpectVec(last, c.value, "published");
    ExpectVec(joystick->JoystickValue(), c.value, "held");
    ExpectVec(KnobOffset(), c.knob, "knob");
    ExpectVec(baseRect->ScreenPosition(), kTouch, "the base stays at the touch point");
    Frame(PointerEvent::Kind::Up, kTouch + c.offset);
    ExpectVec(last, {0, 0}, "released");
    ExpectVec(KnobOffset(), {0, 0}, "knob back at the centre");
  }
}

TEST_F(UIJoystickTest, AShortPressPublishesEveryHeldFrameThenTapsAndReleases) {
  Frame(PointerEvent::Kind::Down, kTouch);
  Frame(PointerEvent::Kind::Move, kTouch + Vec2(25, 0));
  Held(1);  // unchanged, published all the same
  Frame(PointerEvent::Kind::Up, kTouch + Vec2(25, 0));
  EXPECT_EQ(events, (Events{"down", Update({0, 0}), Update({0.5f, 0}), Update({0.5f, 0}), "up",
                            "tap", Update({0, 0})}));

  // Down and up within one frame: never held, still a tap.
  events.clear();
  input->Push(PointerEvent::Kind::Down, kTouch);
  Frame(PointerEvent::Kind::Up, kTouch);
  EXPECT_EQ(events, (Events{"down", "up", "tap", Update({0, 0})}));
}

TEST_F(UIJoystickTest, APressHeldBeyondTheTapThresholdIsNoTap) {
  struct Case {
    const char* name;
    int frames;
    float seconds;
    bool tap;
  };
  // 0.1 + 0.1 is exactly the threshold: at most 0.2 s is still a tap.
  for (const Case c :
       {Case{"exactly the threshold", 2, 0.1f, true}, Case{"eleven frames", 11, kFrame, true},
        Case{"thirteen frames", 13, kFrame, false}, Case{"a second", 60, kFrame, false}}) {
    SCOPED_TRACE(c.name);
    events.clear();
    Frame(PointerEvent::Kind::Down, kTouch, c.seconds);
    Held(c.frames - 1, c.seconds);
    Frame(PointerEvent::Kind::Up, kTouch, c.seconds);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(static_cast<int>(events.size()), 1 + c.frames + 1 + (c.tap ? 1 : 0) + 1);
    EXPECT_EQ(events[events.size() - 2], c.tap ? "tap" : "up");
  }
}

TEST_F(UIJoystickTest, WithBothAxesOffOnlyTheReleasePublishes) {
  joystick->_horizontalAxisEnabled = false;
  joystick->_verticalAxisEnabled = false;
  PressAndDrag({40, 30});
  Held(2);
  Frame(PointerEvent::Kind::Up, kTouch);
  EXPECT_EQ(events, (Events{"down", "up", "tap", Update({0, 0})}));
}

TEST_F(UIJoystickTest, ThePressMovesTheBaseAndDimsItUntilRelease) {
  ExpectVec(baseRect->ScreenPosition(), {270, 180}, "where the scene put it");
  PressAndDrag({0, 80});
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  ExpectVec(joystick->NeutralPosition(), kTouch, "centre");
  Frame(PointerEvent::Kind::Up, kTouch + Vec2(0, 80));
  EXPECT_FLOAT_EQ(group->alpha, 0.25f) << "the opacity it had at creation";
  ExpectVec(baseRect->ScreenPosition(), kTouch, "the base stays where the press began");

  // The next press starts afresh from its own point.
  const Vec2 elsewhere{400, 700};
  Frame(PointerEvent::Kind::Down, elsewhere);
  Frame(PointerEvent::Kind::Move, elsewhere + Vec2(-50, 0));
  ExpectVec(baseRect->ScreenPosition(), elsewhere, "base");
  ExpectVec(last, {-1, 0}, "value");
}

TEST_F(UIJoystickTest, ADynamicCentreFollowsTheFinger) {
  struct Case {
    bool dynamic;
    Vec2 base;   // pixels from the touch point after the finger rests
    Vec2 value;  // then
  };
  for (const Case c : {Case{false, {0, 0}, {1, 0}}, Case{true, {100, 0}, {0, 0}}}) {
    SCOPED_TRACE(c.dynamic ? "dynamic" : "fixed");
    joystick->_isCenterDynamic = c.dynamic;
    PressAndDrag({100, 0});
    ExpectVec(last, {1, 0}, "first frame");
    // The centre is dragged 50 px towards the finger each frame until it reaches it.
    Held(2);
    ExpectVec(baseRect->ScreenPosition() - kTouch, c.base, "base");
    ExpectVec(last, c.value, "value once the finger rests");
    ExpectVec(knobRect->ScreenPosition() - kTouch, c.dynamic ? Vec2(100, 0) : Vec2(50, 0), "knob");
    Frame(PointerEvent::Kind::Up, kTouch + Vec2(100, 0));
    ExpectVec(knobRect->ScreenPosition(), baseRect->ScreenPosition(), "released knob on the base");
  }
}

TEST_F(UIJoystickTest, TheChannelHidesAndShowsTheJoystick) {
  channel.OnSetActiveInput(false);
  EXPECT_FALSE(joystick->GetObject().ActiveSelf());
  PressAndDrag({50, 0});
  Frame(PointerEvent::Kind::Up, kTouch);
  EXPECT_TRUE(events.empty()) << "a hidden joystick does not react";

  channel.OnSetActiveInput(true);
  EXPECT_TRUE(joystick->GetObject().ActiveSelf());
  PressAndDrag({50, 0});
  EXPECT_EQ(events, (Events{"down", Update({0, 0}), Update({1, 0})}));
}

TEST_F(UIJoystickTest, HiddenDuringAPressItLetsGoSoThePlayerStops) {
  PressAndDrag({100, 0});
  ExpectVec(last, {1, 0}, "pressed");
  events.clear();
  channel.OnSetActiveInput(false);
  EXPECT_EQ(events, (Events{Update({0, 0})})) << "the release it will never see";
  EXPECT_EQ(joystick->JoystickValue(), Vec2(0, 0));
}

// The camera's visit after an unlock hides the joystick under a held finger: shown again, the same
// press steers again from where it went down, without a new touch.
TEST_F(UIJoystickTest, APressHeldWhileHiddenSteersAgainOnceShown) {
  PressAndDrag({100, 0});
  channel.OnSetActiveInput(false);
  Held(3);
  channel.OnSetActiveInput(true);
  events.clear();
  Frame(PointerEvent::Kind::Move, kTouch + Vec2(0, 100));
  ASSERT_FALSE(events.empty()) << "the held press is heard again";
  ExpectVec(last, {0, 1}, "steering up");
}

}  // namespace
