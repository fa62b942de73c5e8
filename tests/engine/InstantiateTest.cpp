// Copies of templates and of live objects.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/AssetDatabase.h"
#include "engine/Log.h"
#include "engine/SceneBuilder.h"

namespace enginetest {
namespace {

using engine::Object;
using Lines = std::vector<std::string>;

// Checks the copies that World::Instantiate makes, from templates and from live objects. The
// constructor registers a Box template whose Holder refers to the template's own Lid by path,
// while tests that need a richer original make it with Build or CreateObject. A test then copies,
// and compares the copy's state, its references and the callback lines in the shared Journal. That
// journal collects lines from the whole world, so a test clears it just before the action whose
// callbacks it wants to see alone.
class InstantiateTest : public EngineFixture {
 protected:
  InstantiateTest() {
    // Money is added before the template that names it, so the asset name has something to resolve
    // to when a copy is built.
    world.Assets().Add<TestAsset>("Money");
    box = engine::TemplateRef(&world.Assets().AddTemplate("Box", engine::Json::parse(R"({
      "name": "Box", "tag": "Crate", "position": [1, 0, 0],
      "components": [{"type": "Holder", "count": 3, "asset": "Money", "target": "Box/Lid",
                      "probe": "Box/Lid", "onFire": [{"target": "Box/Lid", "call": "SetActive", "arg": false}]}],
      "children": [{"name": "Lid", "components": [{"type": "Probe"}]}]})")));
  }
  // Builds `json` (an array of objects) into the active scene, as a scene load would.
  std::vector<Object*> Build(const char* json) {
    // Without an active scene one is created, so a test can call Build as its first step.
    engine::Scene* scene = world.Scenes().ActiveScene();
    if (!scene) scene = &world.Scenes().CreateScene("Test");
    engine::SceneBuilder builder(world);
    // Roots come back in the order of the JSON array, which lets callers pick them by index. The
    // whole array is built before Activate is called on it.
    std::vector<Object*> roots =
        builder.Build(engine::Json::parse(json), "test.json", "objects", *scene, nullptr);
    world.Activate(roots);
    return roots;
  }

  engine::TemplateRef box;
};

TEST_F(InstantiateTest, ATemplateCopyIsBuiltInTheActiveSceneAndStartsNextFrame) {
  engine::Scene& other = world.Scenes().CreateScene("Other");
  engine::Scene& level = world.Scenes().CreateScene("Level");
  // Two scenes exist, so the target is set explicitly; a copy built in the wrong one would show up
  // in other.Roots().
  ASSERT_TRUE(world.Scenes().SetActiveScene(level.Handle()));

  Object* a = world.Instantiate(box);
  Object* b = world.Instantiate(box);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetScene(), &level);
  EXPECT_TRUE(other.Roots().empty());
  EXPECT_EQ(a->Name(), "Box");
  EXPECT_EQ(a->Tag(), "Crate");
  EXPECT_FLOAT_EQ(a->GetTransform().Position().x, 1.f);
  // No frame has run yet: Awake and OnEnable come from inside Instantiate, one pair for each copy,
  // and Start is still missing.
  EXPECT_EQ(Journal(), (Lines{"Lid.Awake", "Lid.OnEnable", "Lid.Awake", "Lid.OnEnable"}));

  auto* ha = a->GetComponent<Holder>();
  EXPECT_EQ(ha->count, 3);
  EXPECT_EQ(ha->asset, world.Assets().Find("Money"));
  EXPECT_EQ(ha->target.Get(), a->FindChild("Lid"));  // each copy points into itself
  EXPECT_EQ(b->GetComponent<Holder>()->target.Get(), b->FindChild("Lid"));
  EXPECT_EQ(ha->probe.Get(), a->FindChild("Lid")->GetComponent<Probe>());
  // Fire runs the onFire entry from the template, SetActive(false) on Box/Lid. Only a's Lid may go
  // inactive, which shows that event targets belong to one copy just as plain references do.
  ha->Fire();
  EXPECT_FALSE(a->FindChild("Lid")->ActiveSelf());
  EXPECT_TRUE(b->FindChild("Lid")->ActiveSelf());

  Journal().clear();
  // Both Lids were waiting for Start, but the one line that appears belongs to b.
  world.Step(0.01f);
  EXPECT_EQ(JournalOf({"Start"}), (Lines{"Lid.Start"}));  // a's Lid is inactive now
}

TEST_F(InstantiateTest, ACopyUnderAParentFollowsItsActivation) {
  Object* shelf = world.CreateObject("Shelf");
  shelf->SetActive(false);
  // The copy's own active flag is on, yet its parent is inactive, so even Awake is held back until
  // the shelf is activated.
  Object* copy = world.Instantiate(box, shelf);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Parent(), shelf);
  EXPECT_FALSE(copy->ActiveInHierarchy());
  EXPECT_TRUE(Journal().empty());
  shelf->SetActive(true);
  EXPECT_EQ(Journal(), (Lines{"Lid.Awake", "Lid.OnEnable"}));
  // An empty reference gives null instead of a copy.
  EXPECT_EQ(world.Instantiate(engine::TemplateRef()), nullptr);
}

TEST_F(InstantiateTest, ACopyOfALiveObjectKeepsItsStateAndPointsIntoItself) {
  // The Holder mixes references into the shelf's own subtree with references to Customer outside
  // it, both as fields and as event targets, so each kind can be told apart in the copy.
  const auto roots = Build(R"([
    {"name": "Shelf", "position": [0, 0, 5], "components": [
      {"type": "Holder", "count": 1, "target": "Shelf/Slots/Slot", "probe": "Customer",
       "points": ["Shelf/Slots/Slot", "Customer", "Shelf"],
       "onFire": [{"target": "Shelf/Slots", "call": "SetActive", "arg": false},
                  {"target": "Customer", "type": "Probe", "call": "Ping"}]},
      {"type": "Probe", "label": "shelf", "enabled": false}],
     "children": [{"name": "Slots", "children": [{"name": "Slot"}]}]},
    {"name": "Customer", "components": [{"type": "Probe"}]}
  ])");
  Object* shelf = roots[0];
  Object* customer = roots[1];
  auto* original = shelf->GetComponent<Holder>();
  original->count = 42;  // changed at run time: the copy takes the current value
  original->text = "stocked";
  shelf->GetTransform().SetLocalEulerAngles({0, 30, 0});
  // This frame uses up the Start calls of the originals, so that after the clear the journal holds
  // only what copying causes.
  world.Step(0.01f);
  Journal().clear();

  Object* copy = world.Instantiate(*shelf);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, shelf);
  EXPECT_EQ(copy->Name(), "Shelf");
  EXPECT_EQ(copy->GetScene(), shelf->GetScene());
  EXPECT_FLOAT_EQ(copy->GetTransform().Position().z, 5.f);
  EXPECT_NEAR(copy->GetTransform().EulerAngles().y, 30.f, 1e-3f);
  auto* h = copy->GetComponent<Holder>();
  EXPECT_EQ(h->count, 42);
  EXPECT_EQ(h->text, "stocked");
  Object* copySlot = copy->FindChild("Slots/Slot");
  ASSERT_NE(copySlot, nullptr);
  EXPECT_EQ(h->target.Get(), copySlot);                        // inside: into the copy
  EXPECT_EQ(h->probe.Get(), customer->GetComponent<Probe>());  // outside: the same object
  ASSERT_EQ(h->points.size(), 3u);
  EXPECT_EQ(h->points[0].Get(), copySlot);
  EXPECT_EQ(h->points[1].Get(), customer);
  // A reference to the copied root itself is redirected too, not just references to its
  // descendants.
  EXPECT_EQ(h->points[2].Get(), copy);
  EXPECT_FALSE(copy->GetComponent<Probe>()->Enabled());  // a disabled component stays disabled
  // Awake runs even for a disabled component, but OnEnable does not. The line carries the label
  // "shelf", so the label was copied as well.
  EXPECT_EQ(Journal(), (Lines{"shelf.Awake"}));

  h->Fire();
  EXPECT_FALSE(copy->FindChild("Slots")->ActiveSelf());
  EXPECT_TRUE(shelf->FindChild("Slots")->ActiveSelf());
  // Customer is shared by original and copy. One ping is expected because only the copy's Holder
  // fired.
  EXPECT_EQ(customer->GetComponent<Probe>()->pings, 1);
}

TEST_F(InstantiateTest, ACopyWithoutParentKeepsTheOriginalsWorldPlace) {
  Object* shelf = world.CreateObject("Shelf");
  // The shelf is moved and turned, so the item's world position differs from its local (0, 1, 2).
  // A copy that took over local values without the parent would land in the wrong place.
  shelf->GetTransform().SetLocalPosition({10, 0, 0});
  shelf->GetTransform().SetLocalEulerAngles({0, 90, 0});
  Object* item = world.CreateObject("Item", shelf);
  item->GetTransform().SetLocalPosition({0, 1, 2});
  item->GetTransform().SetLocalScale({3, 3, 3});
  item->AddComponent<Quiet>();

  Object* loose = world.Instantiate(*item);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->Parent(), nullptr);
  const engine::Vec3 at = loose->GetTransform().Position();
  const engine::Vec3 want = item->GetTransform().Position();
  EXPECT_NEAR(at.x, want.x, 1e-4f);
  EXPECT_NEAR(at.y, want.y, 1e-4f);
  EXPECT_NEAR(at.z, want.z, 1e-4f);
  // The item has no rotation of its own; the 90 degrees come from the shelf and must become the
  // loose copy's own.
  EXPECT_NEAR(loose->GetTransform().EulerAngles().y, 90.f, 1e-3f);
  EXPECT_FLOAT_EQ(loose->GetTransform().LocalScale().x, 3.f);

  // Under a parent it keeps the original's local values.
  Object* other = world.CreateObject("Other");
  other->GetTransform().SetLocalPosition({0, 5, 0});
  Object* placed = world.Instantiate(*item, other);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->Parent(), other);
  EXPECT_FLOAT_EQ(placed->GetTransform().LocalPosition().z, 2.f);
  // The parent's height 5 plus the item's local height 1 gives 6.
  EXPECT_FLOAT_EQ(placed->GetTransform().Position().y, 6.f);
}

TEST_F(InstantiateTest, ReferencesToSameNamedChildrenKeepTheirOwnTarget) {
  const auto roots = Build(R"([{"name": "Tree", "children": [
    {"name": "Seed"}, {"name": "Seed"}, {"name": "Seed", "children": [{"name": "Pod"}]}]}])");
  Object* tree = roots[0];
  auto* h = tree->AddComponent<Holder>();
  // The three children share the name Seed, so a path such as Tree/Seed could not tell them apart.
  // Each point must lead to the child at the same index in the copy.
  for (size_t i = 0; i < 3; ++i) h->points.emplace_back(tree->GetChild(i));
  h->target = tree->GetChild(2)->GetChild(0);

  Object* copy = world.Instantiate(*tree);
  ASSERT_NE(copy, nullptr);
  auto* hc = copy->GetComponent<Holder>();
  ASSERT_EQ(hc->points.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(hc->points[i].Get(), copy->GetChild(i)) << i;
  EXPECT_EQ(hc->target.Get(), copy->GetChild(2)->GetChild(0));
}

TEST_F(InstantiateTest, CopiesOfInactiveOriginalsAndOfCopies) {
  Object* original = world.Instantiate(box);
  original->SetActive(false);
  Journal().clear();
  Object* copy = world.Instantiate(*original);
  ASSERT_NE(copy, nullptr);
  // The original was switched off after it was built, and the copy takes over that flag. It is
  // therefore never activated, and the journal stays empty.
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_TRUE(Journal().empty());
  copy->SetActive(true);
  // In a copy of a copy, the reference must lead into the newest object, not back to either
  // earlier one.
  Object* second = world.Instantiate(*copy);
  EXPECT_EQ(second->GetComponent<Holder>()->target.Get(), second->FindChild("Lid"));
}

TEST_F(InstantiateTest, DestroyingACopyRemovesItsChildrenAndLeavesTheOriginal) {
  Object* original = world.Instantiate(box);
  Object* copy = world.Instantiate(*original);
  engine::Ref<Object> lid = copy->FindChild("Lid");
  world.Destroy(copy);
  // Destroy only marks the copy; it is removed at the end of this frame, and only then does the
  // reference to its Lid read as empty.
  world.Step(0.01f);
  EXPECT_FALSE(lid);
  ASSERT_EQ(world.Scenes().ActiveScene()->Roots().size(), 1u);
  EXPECT_EQ(world.Scenes().ActiveScene()->Roots()[0].get(), original);
  EXPECT_EQ(original->GetComponent<Holder>()->target.Get(), original->FindChild("Lid"));
}

TEST_F(InstantiateTest, ABrokenTemplateIsLoggedAndBuildsNothing) {
  const engine::Template& bad = world.Assets().AddTemplate(
      "Bad",
      engine::Json::parse(R"({"name": "Bad", "components": [{"type": "Holder", "count": "x"}]})"),
      "templates/Bad.json");
  world.Scenes().CreateScene("Level");
  // Capture starts after AddTemplate, so the expected error must come from Instantiate.
  engine::LogCapture log;
  EXPECT_EQ(world.Instantiate(engine::TemplateRef(&bad)), nullptr);
  // The message names the source path given to AddTemplate, then the object, then the component
  // and field whose value has the wrong type.
  EXPECT_TRUE(log.Contains("templates/Bad.json: Bad: Holder.count", engine::LogLevel::Error));
  // A failed build leaves no partly made root in the scene.
  EXPECT_TRUE(world.Scenes().ActiveScene()->Roots().empty());
}

}  // namespace
}  // namespace enginetest
