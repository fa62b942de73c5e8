// Hit testing and groups: the topmost raycast target under the point, group alpha and ray
// blocking through the hierarchy.
#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"

namespace uitest {
namespace {

using engine::CanvasGroup;
using engine::Vec2;

TEST_F(UiFixture, NestedGroupsMultiplyAlphaUnlessOneIgnoresItsParents) {
  engine::UIRect& outer = Box("Outer", nullptr, {270, 480}, {300, 300}, false);
  engine::UIRect& inner = Box("Inner", &outer.GetObject(), {0, 0}, {100, 100});
  engine::UIRect& leaf = Box("Leaf", &inner.GetObject(), {0, 0}, {50, 50});
  auto* g1 = outer.GetObject().AddComponent<CanvasGroup>();
  auto* g2 = inner.GetObject().AddComponent<CanvasGroup>();
  g1->alpha = 0.5f;
  g2->alpha = 0.4f;
  g1->interactable = false;
  EXPECT_FLOAT_EQ(CanvasGroup::Resolve(leaf.GetObject()).alpha, 0.2f);
  EXPECT_FALSE(CanvasGroup::Resolve(leaf.GetObject()).interactable);

  g2->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(CanvasGroup::Resolve(leaf.GetObject()).alpha, 0.4f);
  EXPECT_TRUE(CanvasGroup::Resolve(leaf.GetObject()).interactable);

  g2->SetEnabled(false);  // a disabled group counts for nothing, the outer one applies again
  EXPECT_FLOAT_EQ(CanvasGroup::Resolve(leaf.GetObject()).alpha, 0.5f);
}

TEST_F(UiFixture, RaycastFindsTheTopmostTargetThatGroupsLetThrough) {
  // Back and Front overlap around (270, 480); Front comes later, so it is drawn on top.
  engine::UIRect& back = Box("Back", nullptr, {250, 480}, {200, 200});
  engine::UIRect& front = Box("Front", nullptr, {300, 480}, {200, 200});
  engine::UIRect& frontChild = Box("FrontChild", &front.GetObject(), {100, 100}, {20, 20});
  frontChild.GetObject().SetActive(false);
  const Vec2 both{270, 480}, backOnly{160, 480}, none{20, 20};

  const auto hitName = [&](Vec2 p) {
    engine::Object* h = canvas->RaycastAt(p);
    return h ? h->Name() : std::string();
  };

  EXPECT_EQ(hitName(both), "Front");
  EXPECT_EQ(hitName(backOnly), "Back");
  EXPECT_EQ(hitName(none), "");

  // A group that lets rays through hides Front from the hit test; alpha 0 alone does not.
  auto* g = front.GetObject().AddComponent<CanvasGroup>();
  g->alpha = 0.f;
  EXPECT_EQ(hitName(both), "Front");
  g->blocksRaycasts = false;
  EXPECT_EQ(hitName(both), "Back");

  // Its child in a group that ignores the parents blocks again (once it is active).
  frontChild.GetObject().AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  EXPECT_EQ(hitName({300, 480}), "Back");
  frontChild.GetObject().SetActive(true);
  EXPECT_EQ(hitName({300, 480}), "FrontChild");

  // Not a raycast target, squashed to nothing, or on a disabled canvas: not hit.
  g->blocksRaycasts = true;
  front.GetObject().GetComponent<engine::Image>()->raycastTarget = false;
  EXPECT_EQ(hitName(both), "Back");
  back.GetTransform().SetLocalScale({0.f, 1.f, 1.f});
  EXPECT_EQ(hitName(backOnly), "");
  canvas->SetEnabled(false);
  EXPECT_EQ(hitName({300, 480}), "");
}

TEST_F(UiFixture, HigherSortingOrderCanvasIsOnTop) {
  Box("Low", nullptr, {270, 480}, {100, 100});
  engine::Object* top = world.CreateObject("Overlay");
  auto* overlay = top->AddComponent<engine::Canvas>();
  Box("High", top, {270, 480}, {100, 100});
  EXPECT_EQ(engine::Canvas::RaycastAll(world, {270, 480})->Name(), "High") << "later canvas";
  canvas->sortingOrder = 1;
  EXPECT_EQ(engine::Canvas::RaycastAll(world, {270, 480})->Name(), "Low");
  overlay->sortingOrder = 2;
  EXPECT_EQ(engine::Canvas::RaycastAll(world, {270, 480})->Name(), "High");
}

}  // namespace
}  // namespace uitest
