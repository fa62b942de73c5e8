// Layout groups: padding, spacing, preferred and flexible sizes, alignment, and when they apply.
#include <functional>

#include "UiFixture.h"
#include "engine/AssetDatabase.h"
#include "engine/DataContext.h"
#include "engine/TypeRegistry.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuild.h"
#include "engine/ui/Screen.h"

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
    e->SetPreferredWidth(preferred.x);
    e->SetPreferredHeight(preferred.y);
    return r;
  }

  engine::UIRect& panel;
  LayoutGroup& group;
};

TEST_F(LayoutTest, VerticalGroupStacksFromTheTopInsideThePadding) {
  group.SetPaddingLeft(10);
  group.SetPaddingRight(10);
  group.SetPaddingTop(20);
  group.SetPaddingBottom(20);
  group.SetSpacing(5);
  group.SetChildForceExpandHeight(false);
  engine::UIRect& a = Child("A", {-1, 50});
  engine::UIRect& b = Child("B", {-1, 100});
  engine::UIRect& loose = Child("Loose", {-1, 70});
  loose.GetObject().GetComponent<LayoutElement>()->SetIgnoreLayout(true);
  loose.SetAnchoredPosition({5, 6});
  Child("Hidden", {-1, 500}).GetObject().SetActive(false);

  engine::LayoutRebuild(panel);  // final at once, before any frame
  ExpectRect(a.ScreenRect(), {10, 330}, {180, 50});
  ExpectRect(b.ScreenRect(), {10, 225}, {180, 100});
  EXPECT_EQ(loose.AnchoredPosition(), Vec2(5, 6)) << "ignoreLayout leaves it where it is";

  // A flexible child takes the room that is left, down to the bottom padding.
  b.GetObject().GetComponent<LayoutElement>()->SetFlexibleHeight(1);
  engine::LayoutRebuild(panel);
  ExpectRect(b.ScreenRect(), {10, 20}, {180, 305});
}

TEST_F(LayoutTest, HorizontalGroupAlignsItsContentAsABlock) {
  group.SetDirection(engine::LayoutDirection::Horizontal);
  group.SetSpacing(10);
  group.SetChildAlignment(engine::TextAnchor::MiddleCenter);
  group.SetChildForceExpandWidth(false);
  group.SetChildForceExpandHeight(false);
  engine::UIRect& a = Child("A", {40, 30});
  engine::UIRect& b = Child("B", {60, 30});
  engine::LayoutRebuild(panel);
  ExpectRect(a.ScreenRect(), {45, 185}, {40, 30});
  ExpectRect(b.ScreenRect(), {95, 185}, {60, 30});

  // Without size control the children keep their sizes and are only placed.
  group.SetChildControlWidth(false);
  group.SetChildControlHeight(false);
  a.SetSize({20, 20});
  b.SetSize({30, 30});
  engine::LayoutRebuild(panel);
  ExpectRect(a.ScreenRect(), {70, 190}, {20, 20});
  ExpectRect(b.ScreenRect(), {100, 185}, {30, 30});
}

TEST_F(LayoutTest, NestedGroupOffersItsContentAndCanvasKeepsLayoutCurrent) {
  group.SetChildForceExpandHeight(false);
  engine::UIRect& header = Child("Header", {-1, 50});
  engine::UIRect& row =
      Element("Row", &panel.GetObject(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  auto* rowGroup = row.GetObject().AddComponent<LayoutGroup>();
  rowGroup->SetDirection(engine::LayoutDirection::Horizontal);
  rowGroup->SetPaddingTop(5);
  rowGroup->SetPaddingBottom(5);
  rowGroup->SetChildForceExpandHeight(false);  // else the row would offer to stretch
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
  group.SetChildForceExpandHeight(false);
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
      {"an element's preferred size", [&] { aElement->SetPreferredHeight(80); },
       [&] {
         ExpectRect(b.ScreenRect(), {0, 220}, {200, 100});
       }},
      {"a group's field", [&] { group.SetSpacing(10); },
       [&] {
         ExpectRect(b.ScreenRect(), {0, 210}, {200, 100});
       }},
      {"a rectangle's field",
       [&] {
         panel.SetSizeDelta({300, 400});
       },
       [&] {
         ExpectRect(b.ScreenRect(), {0, 210}, {300, 100});
       }},
      {"an element leaving the layout", [&] { aElement->SetIgnoreLayout(true); },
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
       [&] { EXPECT_EQ(free.StoredAnchoredPosition(), Vec2(320, 310)); }},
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

namespace uitest {
namespace {

// A settled canvas learns of a change from its subtree's stamp, not by looking: each way of
// changing what a pass reads marks the tree, and the change is laid out on the next frame (a
// destroyed component leaves at the end of its frame, so one frame later).
TEST_F(LayoutTest, EveryKindOfChangeBeneathASettledCanvasIsLaidOut) {
  group.SetChildForceExpandHeight(false);
  engine::UIRect& a = Child("A", {-1, 50});
  engine::UIRect& b = Child("B", {-1, 100});
  // No layout element: the group gives it no height until it has one.
  engine::UIRect& c =
      Element("C", &panel.GetObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  engine::UIRect& stretch =
      Element("Stretch", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Never under a canvas yet, so no canvas has read it.
  engine::Object* outside = world.CreateObject("Outside");
  outside->AddComponent<engine::UIRect>();
  outside->AddComponent<LayoutElement>()->SetPreferredHeight(30);
  engine::Screen& screen = engine::Screen::Install(world);
  const auto& row = world.Assets().AddTemplate("Row", engine::Json::parse(R"({
      "name": "Row", "components": [
        {"type": "UIRect", "sizeDelta": [10, 10]},
        {"type": "LayoutElement", "preferredHeight": 20}]})"));
  engine::Object* built = nullptr;
  const auto frames = [this](int n) {
    for (int i = 0; i < n; ++i) world.Step(1.f / 60);
  };
  const auto top = [](engine::UIRect& r) { return r.ScreenRect().Max().y; };
  frames(3);
  ExpectRect(a.ScreenRect(), {0, 350}, {200, 50});
  ExpectRect(b.ScreenRect(), {0, 250}, {200, 100});

  struct Change {
    const char* what;
    std::function<void()> make;
    int frames;
    std::function<void()> expect;
  };
  const Change changes[] = {
      {"a child's order",
       [&] {
         a.GetObject().SetParent(canvasObject, false);
         a.GetObject().SetParent(&panel.GetObject(), false);  // now after B and C
       },
       1,
       [&] {
         EXPECT_EQ(top(b), 400);
         EXPECT_EQ(top(a), 300);
       }},
      {"a rectangle's field through data",
       [&] {
         engine::TypeRegistry& r = world.Registry();
         engine::ReadContext ctx{r, nullptr, "ui.json", {"Panel"}, {}};
         r.ReadFields(*r.Find("UIRect"), &panel, engine::Json{{"sizeDelta", {300, 400}}}, ctx);
       },
       1,
       [&] {
         ExpectRect(b.ScreenRect(), {0, 300}, {300, 100});
       }},
      {"an object's activity", [&] { b.GetObject().SetActive(false); }, 1,
       [&] { EXPECT_EQ(top(a), 400); }},
      {"an object active again", [&] { b.GetObject().SetActive(true); }, 1,
       [&] { EXPECT_EQ(top(a), 300); }},
      {"a component added",
       [&] { c.GetObject().AddComponent<LayoutElement>()->SetPreferredHeight(40); }, 1,
       [&] {
         ExpectRect(c.ScreenRect(), {0, 260}, {300, 40});
       }},
      {"a component's enabled flag",
       [&] { c.GetObject().GetComponent<LayoutElement>()->SetEnabled(false); }, 1,
       [&] { EXPECT_EQ(c.ScreenRect().size.y, 0); }},
      {"a component destroyed", [&] { world.Destroy(b.GetObject().GetComponent<LayoutElement>()); },
       2,
       [&] {
         EXPECT_EQ(b.ScreenRect().size.y, 0);
         EXPECT_EQ(top(a), 400);
       }},
      {"an element from outside every canvas moved under the group",
       [&] { outside->SetParent(&panel.GetObject(), false); }, 1,
       [&] {
         ExpectRect(outside->GetComponent<engine::UIRect>()->ScreenRect(), {0, 320}, {300, 30});
       }},
      {"objects built from data under the group",
       [&] { built = world.Instantiate(engine::TemplateRef(&row), &panel.GetObject()); }, 1,
       [&] {
         ExpectRect(built->GetComponent<engine::UIRect>()->ScreenRect(), {0, 300}, {300, 20});
       }},
      // Read without bringing anything up to date: only the pass moves its transform.
      {"the screen resized",
       [&] {
         screen.SetSize({600, 960});
       },
       1, [&] { EXPECT_EQ(stretch.GetTransform().LocalPosition().x, 300); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    frames(change.frames);
    change.expect();
    frames(3);  // settles again
  }
}

}  // namespace
}  // namespace uitest
