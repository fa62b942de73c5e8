// Element rectangles: anchors, pivot, stretching, nesting, screen sizes, and the rule that the
// transform holds the place.
#include "UiFixture.h"
#include "engine/TweenManager.h"
#include "engine/ui/Screen.h"

namespace uitest {
namespace {

using engine::Vec2;

struct PlaceCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Vec2 screenMin, screenSize;  // expected, pixels, on the 540 × 960 screen
};

TEST_F(UiFixture, AnchorsAndPivotPlaceTheRectangle) {
  const std::vector<PlaceCase> cases = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {220, 455},
       {100, 50}},
      {"top-right corner, pivot on the corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -20},
       {100, 50},
       {430, 890},
       {100, 50}},
      {"bottom-left, pivot centred",
       {0, 0},
       {0, 0},
       {0.5f, 0.5f},
       {60, 40},
       {100, 50},
       {10, 15},
       {100, 50}},
      {"stretched with a 20 px margin",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-40, -40},
       {20, 20},
       {500, 920}},
      {"top bar: stretched across, pinned to the top",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {0, 0},
       {0, 80},
       {0, 880},
       {540, 80}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::UIRect& r =
        Element(c.name, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
    ExpectRect(r.ScreenRect(), c.screenMin, c.screenSize);
  }
}

TEST_F(UiFixture, ChildIsPlacedAgainstItsParentRectangle) {
  engine::UIRect& panel = Element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {200, 100});
  engine::UIRect& badge =
      Element("Badge", &panel.GetObject(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 20});
  ExpectRect(badge.ScreenRect(), {290, 290}, {20, 20});
  // Scaling the parent shrinks the child on screen too, about the parent's pivot.
  panel.GetTransform().SetLocalScale({0.5f, 0.5f, 1.f});
  ExpectRect(badge.ScreenRect(), {195, 245}, {10, 10});
}

TEST_F(UiFixture, OtherScreensKeepTheAnchoring) {
  engine::UIRect& corner =
      Element("Corner", nullptr, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100});
  engine::Screen& screen = engine::Screen::Install(world);

  screen.SetSize({1080, 1920});  // twice the reference: everything doubles
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.f);
  ExpectRect(corner.ScreenRect(), {860, 1700}, {200, 200});

  screen.SetSize({1080, 2400});  // taller: the canvas is wider in reference units
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.5f);
  ExpectRect(corner.ScreenRect(), {805, 2125}, {250, 250});
  EXPECT_EQ(corner.AnchoredPosition(), Vec2(-10, -10));
}

TEST_F(UiFixture, TheTransformHoldsThePlace) {
  engine::UIRect& knob =
      Element("Knob", nullptr, {1, 0}, {1, 0}, {0.5f, 0.5f}, {-100, 100}, {40, 40});
  EXPECT_EQ(knob.ScreenPosition(), Vec2(440, 100));

  knob.SetScreenPosition({300, 400});
  EXPECT_EQ(knob.ScreenPosition(), Vec2(300, 400));
  EXPECT_EQ(knob.AnchoredPosition(), Vec2(-240, 400)) << "anchoredPosition follows the transform";

  // Moving the world position (what tweens do) moves the element, and it stays moved.
  knob.GetTransform().SetPosition({50, 60, 0});
  world.Step(1.f / 60);
  ExpectRect(knob.ScreenRect(), {30, 40}, {40, 40});

  // Writing anchoredPosition when the transform is untouched places it again.
  knob.SetStoredAnchoredPosition({-20, 20});
  EXPECT_EQ(knob.ScreenPosition(), Vec2(520, 20));

  // A world-position tween ends on its target.
  world.Tweens().Move(knob.GetObject(), {270, 480, 0}, 0.5f);
  for (int i = 0; i < 40; ++i) world.Step(1.f / 60);
  EXPECT_EQ(knob.ScreenPosition(), Vec2(270, 480));
}

}  // namespace
}  // namespace uitest
