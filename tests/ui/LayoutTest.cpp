// Layout groups: padding, spacing, preferred and flexible sizes, alignment, and when they apply.
#include <functional>

#include "UiFixture.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuild.h"

namespace uitest {
namespace {

using engine::LayoutElement;
using engine::LayoutGroup;
using engine::Vec2;

class LayoutTest : public UiFixture {
 protected:
  LayoutTest()
      : panel(Element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 400})),
        group(*panel.GetObject().AddComponent<LayoutGroup>()) {}

  // A child whose element asks for `preferred` (negative: unset).
  engine::UIRect& Child(const char* name, Vec2 preferred, engine::Object* parent = nullptr) {
    engine::UIRect& r = Element(name, parent ? parent : &panel.GetObject(), {0.5f, 0.5f},
                                {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* e = r.GetObject().AddComponent<LayoutElement>();
    e->preferredWidth = preferred.x;
    e->preferredHeight = preferred.y;
    return r;
  }

  engine::UIRect& panel;
  LayoutGroup& group;
};

TEST_F(LayoutTest, VerticalGroupStacksFromTheTopInsideThePadding) {
  group.paddingLeft = group.paddingRight = 10;
  group.paddingTop = group.paddingBottom = 20;
  group.spacing = 5;
  group.childForceExpandHeight = false;
  engine::UIRect& a = Child("A", {-1, 50});
  engine::UIRect& b = Child("B", {-1, 100});
  engine::UIRect& loose = Child("Loose", {-1, 70});
  loose.GetObject().GetComponent<LayoutElement>()->ignoreLayout = true;
  loose.SetAnchoredPosition({5, 6});
  Child("Hidden", {-1, 500}).GetObject().SetActive(false);

  engine::LayoutRebuild(panel);  // final at once, before any frame
  ExpectRect(a.ScreenRect(), {10, 330}, {180, 50});
  ExpectRect(b.ScreenRect(), {10, 225}, {180, 100});
  EXPECT_EQ(loose.AnchoredPosition(), Vec2(5, 6)) << "ignoreLayout leaves it where it is";

  // A flexible child takes the room that is left, down to the bottom padding.
  b.GetObject().GetComponent<LayoutElement>()->flexibleHeight = 1;
  engine::LayoutRebuild(panel);
  ExpectRect(b.ScreenRect(), {10, 20}, {180, 305});
}

TEST_F(LayoutTest, HorizontalGroupAlignsItsContentAsABlock) {
  group.direction = engine::LayoutDirection::Horizontal;
  group.spacing = 10;
  group.childAlignment = engine::TextAnchor::MiddleCenter;
  group.childForceExpandWidth = group.childForceExpandHeight = false;
  engine::UIRect& a = Child("A", {40, 30});
  engine::UIRect& b = Child("B", {60, 30});
  engine::LayoutRebuild(panel);
  ExpectRect(a.ScreenRect(), {45, 185}, {40, 30});
  ExpectRect(b.ScreenRect(), {95, 185}, {60, 30});

  // Without size control the children keep their sizes and are only placed.
  group.childControlWidth = group.childControlHeight = false;
  a.SetSize({20, 20});
  b.SetSize({30, 30});
  engine::LayoutRebuild(panel);
  ExpectRect(a.ScreenRect(), {70, 190}, {20, 20});
  ExpectRect(b.ScreenRect(), {100, 185}, {30, 30});
}

TEST_F(LayoutTest, NestedGroupOffersItsContentAndCanvasKeepsLayoutCurrent) {
  group.childForceExpandHeight = false;
  engine::UIRect& header = Child("Header", {-1, 50});
  engine::UIRect& row =
      Element("Row", &panel.GetObject(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto* rowGroup = row.GetObject().AddComponent<LayoutGroup>();
  rowGroup->direction = engine::LayoutDirection::Horizontal;
  rowGroup->paddingTop = rowGroup->paddingBottom = 5;
  rowGroup->childForceExpandHeight = false;  // else the row would offer to stretch
  engine::UIRect& icon = Child("Icon", {40, 30}, &row.GetObject());

  world.Step(1.f / 60);  // the canvas lays out every frame
  ExpectRect(row.ScreenRect(), {0, 310}, {200, 40});
  ExpectRect(icon.ScreenRect(), {0, 315}, {200, 30});

  // A child added later is placed by the next frame.
  engine::UIRect& footer = Child("Footer", {-1, 20});
  world.Step(1.f / 60);
  ExpectRect(footer.ScreenRect(), {0, 290}, {200, 20});
  EXPECT_EQ(header.ScreenRect().min.y, 350);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// The canvas's pass each frame is skipped while nothing it reads has changed: a settled
// interface is not written at all, and each kind of change is still laid out by the next frame.
TEST_F(LayoutTest, CanvasLaysOutAgainOnlyWhenSomethingChanged) {
  group.childForceExpandHeight = false;
  engine::UIRect& a = Child("A", {-1, 50});
  engine::UIRect& b = Child("B", {-1, 100});
  engine::UIRect& free = Element("Free", nullptr, {0, 0}, {0, 0}, {0, 0}, {300, 300}, {10, 10});
  engine::UIRect& moved = Element("Moved", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
  const auto frames = [this](int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60);
  };
  frames(3);
  const uint64_t stamp = a.GetTransform().WorldStamp();
  frames(3);
  EXPECT_EQ(a.GetTransform().WorldStamp(), stamp) << "a settled interface is left alone";

  auto* aElement = a.GetObject().GetComponent<LayoutElement>();
  struct Change {
    const char* what;
    std::function<void()> make;
    std::function<void()> expect;
  };
  engine::UIRect* added = nullptr;
  const Change changes[] = {
      {"an element's preferred size", [&] { aElement->preferredHeight = 80; },
       [&] {
         ExpectRect(b.ScreenRect(), {0, 220}, {200, 100});
       }},
      {"a group's field", [&] { group.spacing = 10; },
       [&] {
         ExpectRect(b.ScreenRect(), {0, 210}, {200, 100});
       }},
      {"a rectangle's field",
       [&] {
         panel.sizeDelta = {300, 400};
       },
       [&] {
         ExpectRect(b.ScreenRect(), {0, 210}, {300, 100});
       }},
      {"an element leaving the layout", [&] { aElement->ignoreLayout = true; },
       [&] {
         ExpectRect(b.ScreenRect(), {0, 300}, {300, 100});
       }},
      {"an active flag", [&] { b.GetObject().SetActive(false); }, [] {}},
      {"a child added",
       [&] {
         added = &Child("C", {-1, 40});
       },
       [&] {
         ExpectRect(added->ScreenRect(), {0, 360}, {300, 40});
       }},
      // Made in the room the destroyed one left: the same address, another object.
      {"a child destroyed and another made in its place",
       [&] {
         world.DestroyImmediate(&added->GetObject());
         added = &Child("D", {-1, 60});
       },
       [&] {
         ExpectRect(added->ScreenRect(), {0, 340}, {300, 60});
       }},
      {"an object moved under the group",
       [&] { moved.GetObject().SetParent(&panel.GetObject(), false); },
       [&] {
         ExpectRect(moved.ScreenRect(), {0, 330}, {300, 0});
       }},
      {"an element moved through its transform",
       [&] {
         free.GetTransform().SetLocalPosition({320, 310, 0});
       },
       [&] { EXPECT_EQ(free.anchoredPosition, Vec2(320, 310)); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    frames(1);
    c.expect();
    frames(3);  // settles again
  }
  EXPECT_FALSE(b.GetObject().ActiveSelf());
}

}  // namespace
}  // namespace uitest
