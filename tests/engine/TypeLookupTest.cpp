// Lookups by type (GetComponent, FindObjectsOfType, Ref::FromId, the asset database) against
// what dynamic_cast and a walk of the hierarchy answer, on bases, interfaces beside Component
// (on either side of it), destroyed, moved and inactive objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/AssetDatabase.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/TypeIndex.h"

namespace enginetest {
namespace {

using engine::Component;
using engine::Object;

class ITouchable {
 public:
  virtual ~ITouchable() = default;
  [[nodiscard]] virtual int Touch() const = 0;
};
class IGlowing {
 public:
  virtual ~IGlowing() = default;
  [[nodiscard]] virtual int Glow() const { return 1; }
};

class Shape : public Component {};
class Box : public Shape {};
class Ball : public Shape {};
// The interface before Component: its part lies before the Component part.
class Button : public ITouchable, public Component {
 public:
  [[nodiscard]] int Touch() const override { return 10; }
};
class FancyButton : public IGlowing, public Button {
 public:
  [[nodiscard]] int Touch() const override { return 20; }
  [[nodiscard]] int Glow() const override { return 5; }
};
// The interface after Component.
class Lever : public Shape, public ITouchable {
 public:
  [[nodiscard]] int Touch() const override { return 30; }
};
class Plain : public Component {};

// What the walk of the hierarchy with dynamic_cast answers: the order to keep.
template <class T>
void Walk(const Object& o, std::vector<T*>& out, bool includeInactive) {
  if (!includeInactive && !o.ActiveInHierarchy()) return;
  for (const auto& c : o.Components())
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (const auto& child : o.Children()) Walk<T>(*child, out, includeInactive);
}
template <class T>
std::vector<T*> WalkAll(engine::World& world, bool includeInactive) {
  std::vector<T*> out;
  for (size_t i = 0; i < world.Scenes().SceneCount(); ++i)
    for (const auto& root : world.Scenes().GetSceneAt(i)->Roots())
      Walk<T>(*root, out, includeInactive);
  return out;
}

class TypeLookupTest : public EngineFixture {
 protected:
  // FindObjectsOfType and FindObjectOfType agree with the walk for T, active only and all.
  template <class T>
  void ExpectSameAsWalk(const char* what) {
    for (const bool all : {false, true}) {
      SCOPED_TRACE(std::string(what) + (all ? ", inactive included" : ", active only"));
      const std::vector<T*> expected = WalkAll<T>(world, all);
      std::vector<T*> found;
      world.FindObjectsOfType<T>(found, all);
      EXPECT_EQ(found, expected);
      EXPECT_EQ(world.FindObjectOfType<T>(all), expected.empty() ? nullptr : expected.front());
    }
  }
  void ExpectAllSameAsWalk(const char* when) {
    SCOPED_TRACE(when);
    ExpectSameAsWalk<Shape>("Shape");
    ExpectSameAsWalk<Box>("Box");
    ExpectSameAsWalk<ITouchable>("ITouchable");
    ExpectSameAsWalk<IGlowing>("IGlowing");
    ExpectSameAsWalk<Button>("Button");
    ExpectSameAsWalk<Plain>("Plain");
    ExpectSameAsWalk<Component>("Component");
  }
};

TEST_F(TypeLookupTest, CastsAgreeWithDynamicCastForEveryPair) {
  Object* o = world.CreateObject("All");
  std::vector<Component*> comps = {o->AddComponent<Plain>(),       o->AddComponent<Box>(),
                                   o->AddComponent<Ball>(),        o->AddComponent<Button>(),
                                   o->AddComponent<FancyButton>(), o->AddComponent<Lever>()};
  // Twice: the first time fills the tables, the second reads them.
  for (int pass = 0; pass < 2; ++pass) {
    for (Component* c : comps) {
      SCOPED_TRACE("pass " + std::to_string(pass) + ", component " +
                   std::to_string(c->ConcreteType()));
      EXPECT_EQ(engine::ComponentCast<Shape>(c), dynamic_cast<Shape*>(c));
      EXPECT_EQ(engine::ComponentCast<Box>(c), dynamic_cast<Box*>(c));
      EXPECT_EQ(engine::ComponentCast<Button>(c), dynamic_cast<Button*>(c));
      EXPECT_EQ(engine::ComponentCast<FancyButton>(c), dynamic_cast<FancyButton*>(c));
      EXPECT_EQ(engine::ComponentCast<ITouchable>(c), dynamic_cast<ITouchable*>(c));
      EXPECT_EQ(engine::ComponentCast<IGlowing>(c), dynamic_cast<IGlowing*>(c));
      EXPECT_EQ(engine::ComponentCast<Component>(c), c);
      const Component* constant = c;
      EXPECT_EQ(engine::ComponentCast<ITouchable>(constant), dynamic_cast<const ITouchable*>(c));
    }
  }
  EXPECT_EQ(engine::ComponentCast<Shape>(static_cast<Component*>(nullptr)), nullptr);
}

TEST_F(TypeLookupTest, GetComponentFindsBasesAndInterfacesInOrder) {
  Object* o = world.CreateObject("Panel");
  o->AddComponent<Plain>();
  auto* lever = o->AddComponent<Lever>();
  auto* fancy = o->AddComponent<FancyButton>();
  auto* box = o->AddComponent<Box>();

  EXPECT_EQ(o->GetComponent<Shape>(), lever);
  EXPECT_EQ(o->GetComponent<Box>(), box);
  EXPECT_EQ(o->GetComponent<Ball>(), nullptr);
  // Through an interface the part found is the right one: its calls reach the right override.
  ASSERT_NE(o->GetComponent<ITouchable>(), nullptr);
  EXPECT_EQ(o->GetComponent<ITouchable>()->Touch(), 30);
  ASSERT_NE(o->GetComponent<IGlowing>(), nullptr);
  EXPECT_EQ(o->GetComponent<IGlowing>()->Glow(), 5);
  EXPECT_EQ(o->GetComponent<Button>(), fancy);

  std::vector<ITouchable*> touchables;
  o->GetComponents(touchables);
  ASSERT_EQ(touchables.size(), 2u);
  EXPECT_EQ(touchables[0]->Touch(), 30);
  EXPECT_EQ(touchables[1]->Touch(), 20);

  Object* child = world.CreateObject("Child", o);
  auto* button = child->AddComponent<Button>();
  EXPECT_EQ(child->GetComponentInParent<Lever>(), lever);
  std::vector<Button*> buttons;
  o->GetComponentsInChildren(buttons);
  EXPECT_EQ(buttons, (std::vector<Button*>{fancy, button}));
}

TEST_F(TypeLookupTest, RefFromIdKeepsOnlyTheRightType) {
  Object* o = world.CreateObject("Refs");
  auto* ball = o->AddComponent<Ball>();
  auto* fancy = o->AddComponent<FancyButton>();
  EXPECT_EQ(engine::Ref<Shape>::FromId(ball->Id()).Get(), ball);
  EXPECT_EQ(engine::Ref<Box>::FromId(ball->Id()).Get(), nullptr);
  EXPECT_EQ(engine::Ref<Button>::FromId(fancy->Id()).Get(), fancy);
  EXPECT_EQ(engine::Ref<Shape>::FromId(fancy->Id()).Get(), nullptr);
  const engine::HandleId gone = ball->Id();
  world.Destroy(ball);
  Frames(1);
  EXPECT_EQ(engine::Ref<Shape>::FromId(gone).Get(), nullptr);
}

TEST_F(TypeLookupTest, AssetsByBaseAndInterface) {
  struct Stock : engine::DataAsset {};
  struct Price : Stock, IGlowing {};
  engine::AssetDatabase& assets = world.Assets();
  Price& price = assets.Add<Price>("Price");
  Stock& stock = assets.Add<Stock>("Stock");
  EXPECT_EQ(assets.Find<Stock>("Price"), &price);
  EXPECT_EQ(assets.Find<Price>("Stock"), nullptr);
  EXPECT_EQ(assets.Find<IGlowing>("Price"), static_cast<IGlowing*>(&price));
  EXPECT_EQ(assets.Find<Stock>("None"), nullptr);
  std::vector<Stock*> all;
  assets.FindAll(all);
  EXPECT_EQ(all, (std::vector<Stock*>{&price, &stock}));
  // A rollback forgets the later assets and their types together.
  const engine::AssetDatabase::Mark mark = assets.Current();
  assets.Add<Stock>("Later");
  assets.RollBack(mark);
  auto& again = assets.Add<Price>("Again");
  EXPECT_EQ(assets.Find<IGlowing>("Again"), static_cast<IGlowing*>(&again));
}

// A mixed hierarchy over two scenes, then moves, removals and deactivations: every lookup
// answers what the walk answers, in its order, at each step.
TEST_F(TypeLookupTest, FindObjectsOfTypeKeepsTheWalksOrder) {
  Object* shop = world.CreateObject("Shop");
  shop->AddComponent<Lever>();
  Object* shelves = world.CreateObject("Shelves", shop);
  std::vector<Object*> slots;
  for (int i = 0; i < 6; ++i) {
    Object* slot = world.CreateObject("Slot" + std::to_string(i), shelves);
    if (i % 2 == 0) slot->AddComponent<Box>();
    if (i % 3 == 0) slot->AddComponent<Button>();
    slot->AddComponent<Ball>();
    if (i == 4) world.CreateObject("Deep", slot)->AddComponent<FancyButton>();
    slots.push_back(slot);
  }
  Object* counter = world.CreateObject("Counter");
  counter->AddComponent<Plain>();
  counter->AddComponent<Box>();
  engine::Scene& second = world.Scenes().CreateScene("Second");
  ASSERT_TRUE(world.Scenes().SetActiveScene(second.Handle()));
  Object* yard = world.CreateObject("Yard");
  yard->AddComponent<FancyButton>();
  world.CreateObject("Gate", yard)->AddComponent<Lever>();
  ExpectAllSameAsWalk("as built");

  // Added later to an early object: found in its place, not at the end.
  shop->AddComponent<Ball>();
  slots[1]->AddComponent<Lever>();
  ExpectAllSameAsWalk("components added later");

  slots[0]->SetParent(counter);  // to the end of another root's children
  slots[3]->SetParent(nullptr);  // to the end of the first scene's roots
  yard->SetParent(slots[5]);     // across scenes
  ExpectAllSameAsWalk("moved");

  shelves->SetActive(false);
  slots[3]->SetActive(false);
  ExpectAllSameAsWalk("deactivated");
  shelves->SetActive(true);

  world.Destroy(slots[2]);
  world.Destroy(counter->GetComponent<Plain>());
  ExpectAllSameAsWalk("destroyed, before the end of the frame");
  Frames(1);
  ExpectAllSameAsWalk("destroyed, after the end of the frame");

  world.DestroyImmediate(shop);
  ExpectAllSameAsWalk("first root gone at once");
}

// Many siblings removed from the front and the middle: the places kept from earlier lookups
// are out of date, and the order still comes out right.
TEST_F(TypeLookupTest, OrderHoldsAfterSiblingsBeforeGo) {
  Object* row = world.CreateObject("Row");
  std::vector<Object*> items;
  for (int i = 0; i < 40; ++i) {
    Object* item = world.CreateObject("Item" + std::to_string(i), row);
    item->AddComponent<Box>();
    items.push_back(item);
  }
  ExpectSameAsWalk<Box>("all");
  for (int i : {0, 1, 7, 20, 21, 22, 39}) world.Destroy(items[static_cast<size_t>(i)]);
  Frames(1);
  ExpectSameAsWalk<Box>("some gone");
  world.CreateObject("Item40", row)->AddComponent<Box>();
  items[10]->SetParent(nullptr);
  items[10]->SetParent(row);
  ExpectSameAsWalk<Box>("one added, one moved to the end");
}

// Types that appear only after a lookup, or leave and come back, are found when they are there.
TEST_F(TypeLookupTest, TypesThatComeAndGoAreFound) {
  Object* row = world.CreateObject("Row");
  world.CreateObject("A", row)->AddComponent<Box>();
  ExpectSameAsWalk<Shape>("boxes only");
  Object* ball = world.CreateObject("B", row);
  ball->AddComponent<Ball>();
  ExpectSameAsWalk<Shape>("a ball after the first lookup");
  world.Destroy(ball);
  Frames(1);
  ExpectSameAsWalk<Shape>("the ball gone");
  world.CreateObject("C", row)->AddComponent<Ball>();
  world.CreateObject("D", row)->AddComponent<Lever>();
  ExpectSameAsWalk<Shape>("a ball back, a lever new");
  ExpectSameAsWalk<ITouchable>("a ball back, a lever new");
}

TEST_F(TypeLookupTest, NothingFoundWithoutMatches) {
  world.CreateObject("Empty")->AddComponent<Plain>();
  std::vector<Shape*> found;
  world.FindObjectsOfType(found, true);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(world.FindObjectOfType<Box>(true), nullptr);
}

TEST(TypeIndexTest, OneNumberPerType) {
  const engine::TypeId box = engine::TypeIndex::Of(typeid(Box));
  EXPECT_NE(box, 0u);
  EXPECT_EQ(engine::TypeIndex::Of(typeid(Box)), box);
  EXPECT_EQ(engine::TypeIdOf<Box>(), box);
  EXPECT_NE(engine::TypeIndex::Of(typeid(Ball)), box);
  EXPECT_LT(box, engine::TypeIndex::Limit());
}

}  // namespace
}  // namespace enginetest
