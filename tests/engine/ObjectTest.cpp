/*
 * Exercises the tree that objects form in a world: paths, active state inherited from ancestors,
 * reparenting, component look-ups and searches over scenes. The tests build a small hierarchy,
 * change a flag or a parent link, then compare the answers, mostly by pointer. Where callbacks
 * matter they read the journal, whose entries join an object's name and a callback, as in
 * "O.Awake"; a test that wants only later events clears it first.
 */
#include "engine/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Scene.h"

namespace enginetest {
namespace {

using engine::Object;

class ObjectTest : public EngineFixture {};

TEST_F(ObjectTest, NameTagLayerAndPath) {
  Object* root = world.CreateObject("Shop");
  Object* shelf = world.CreateObject("Shelf", root);
  Object* slot = world.CreateObject("Slot", shelf);
  EXPECT_EQ(root->Tag(), "Untagged");
  slot->SetTag("Player");
  slot->SetLayer(7);
  EXPECT_TRUE(slot->CompareTag("Player"));
  EXPECT_FALSE(slot->CompareTag("player"));
  EXPECT_EQ(slot->Layer(), 7);
  EXPECT_EQ(slot->Path(), "Shop/Shelf/Slot");
  // FindChild takes a path relative to the object it is called on and leaves out that object's own
  // name, while the scene's Find below takes the full form that Path returns.
  EXPECT_EQ(root->FindChild("Shelf/Slot"), slot);
  EXPECT_EQ(root->FindChild(""), root);
  EXPECT_EQ(root->FindChild("Shelf/Nope"), nullptr);
  EXPECT_EQ(root->GetScene()->Find("Shop/Shelf/Slot"), slot);
  EXPECT_EQ(slot->GetScene(), root->GetScene());
  // Any ancestor counts, here a grandparent, but an object is not its own child.
  EXPECT_TRUE(slot->IsChildOf(*root));
  EXPECT_FALSE(root->IsChildOf(*slot));
  EXPECT_FALSE(slot->IsChildOf(*slot));
}

TEST_F(ObjectTest, ActiveInHierarchyFollowsEveryAncestor) {
  Object* a = world.CreateObject("A");
  Object* b = world.CreateObject("B", a);
  Object* c = world.CreateObject("C", b);
  EXPECT_TRUE(c->ActiveInHierarchy());

  // Turning off the middle object leaves its parent alone and reaches C only through the
  // hierarchy, so C's own flag stays true.
  b->SetActive(false);
  EXPECT_TRUE(a->ActiveInHierarchy());
  EXPECT_FALSE(b->ActiveInHierarchy());
  EXPECT_FALSE(c->ActiveInHierarchy());
  EXPECT_TRUE(c->ActiveSelf());

  c->SetActive(false);
  b->SetActive(true);
  EXPECT_TRUE(b->ActiveInHierarchy());
  EXPECT_FALSE(c->ActiveInHierarchy());  // its own flag still holds it back

  a->SetActive(false);
  c->SetActive(true);
  EXPECT_FALSE(c->ActiveInHierarchy());
  a->SetActive(true);
  EXPECT_TRUE(c->ActiveInHierarchy());

  // A child created under an inactive parent starts inactive in the hierarchy.
  b->SetActive(false);
  Object* d = world.CreateObject("D", b);
  EXPECT_TRUE(d->ActiveSelf());
  EXPECT_FALSE(d->ActiveInHierarchy());
}

TEST_F(ObjectTest, ReparentingChangesActiveInHierarchy) {
  Object* off = world.CreateObject("Off");
  off->SetActive(false);
  Object* on = world.CreateObject("On");
  Object* child = world.CreateObject("Child", on);
  auto* p = child->AddComponent<Probe>();
  // Drops what adding the probe journalled, so that the comparison below sees only the two moves.
  Journal().clear();

  child->SetParent(off);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_FALSE(p->IsActiveAndEnabled());
  // A null parent puts the object at the end of the scene's roots, which become Off, On, Child.
  child->SetParent(nullptr);
  EXPECT_TRUE(child->ActiveInHierarchy());
  EXPECT_EQ(child->Parent(), nullptr);
  EXPECT_EQ(JournalOf({"OnEnable", "OnDisable"}),
            (std::vector<std::string>{"Child.OnDisable", "Child.OnEnable"}));
  ASSERT_EQ(child->GetScene()->Roots().size(), 3u);
  EXPECT_EQ(child->GetScene()->Roots().back().get(), child);
}

// Moving an object out of a holder (a parent's children or the scene's roots) takes exactly that
// object, wherever it stands, and keeps the others in their order.
TEST_F(ObjectTest, ReparentingTakesTheObjectFromAnyPlaceInItsHolder) {
  // First, middle and last of five. A new world for each keeps the roots of one round out of the
  // next.
  for (const int taken : {0, 2, 4}) {
    SCOPED_TRACE(taken);
    engine::World w;
    Object* parent = w.CreateObject("Parent");
    Object* other = w.CreateObject("Other");
    std::vector<Object*> kids, roots;
    for (int i = 0; i < 5; ++i) {
      kids.push_back(w.CreateObject("Kid" + std::to_string(i), parent));
      roots.push_back(w.CreateObject("Root" + std::to_string(i)));
    }
    kids[taken]->SetParent(other);
    roots[taken]->SetParent(other);
    // The expected order is the original list less one entry: with taken = 2, kids 0, 1, 3 and 4
    // remain.
    kids.erase(kids.begin() + taken);
    roots.erase(roots.begin() + taken);
    std::vector<Object*> leftKids, leftRoots;
    for (const auto& c : parent->Children()) leftKids.push_back(c.get());
    // Parent and Other are roots too but were not put in the expected list, so they are left out
    // here.
    for (const auto& r : parent->GetScene()->Roots())
      if (r.get() != parent && r.get() != other) leftRoots.push_back(r.get());
    EXPECT_EQ(leftKids, kids);
    EXPECT_EQ(leftRoots, roots);
    // New children go to the end, so the kid, moved first, comes before the root.
    ASSERT_EQ(other->Children().size(), 2u);
    EXPECT_EQ(other->Children()[0]->Name(), "Kid" + std::to_string(taken));
    EXPECT_EQ(other->Children()[1]->Name(), "Root" + std::to_string(taken));
  }
}

TEST_F(ObjectTest, AnObjectCannotBecomeItsOwnAncestor) {
  Object* a = world.CreateObject("A");
  Object* b = world.CreateObject("B", a);
  // A death test runs its statement in a child process, so the tree here is untouched and A still
  // has one child at the end.
  EXPECT_DEATH(a->SetParent(b), "cannot be parented to itself or its descendant");
  EXPECT_DEATH(a->SetParent(a), "cannot be parented to itself or its descendant");
  b->SetParent(b->Parent());  // the same parent: nothing changes
  EXPECT_EQ(a->ChildCount(), 1u);
}

TEST_F(ObjectTest, ComponentLookUpsOnTheObjectAncestorsAndDescendants) {
  Object* top = world.CreateObject("Top");
  Object* mid = world.CreateObject("Mid", top);
  Object* leaf = world.CreateObject("Leaf", mid);
  Object* other = world.CreateObject("Other", top);
  auto* topHolder = top->AddComponent<Holder>();
  auto* midProbe = mid->AddComponent<Probe>();
  auto* leafProbe = leaf->AddComponent<Probe>();
  auto* special = other->AddComponent<SpecialHolder>();

  EXPECT_EQ(leaf->GetComponent<Probe>(), leafProbe);
  EXPECT_EQ(leaf->GetComponent<Holder>(), nullptr);
  EXPECT_EQ(leaf->GetComponentInParent<Holder>(), topHolder);
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(), leafProbe);  // the object itself first
  EXPECT_EQ(top->GetComponentInChildren<Probe>(), midProbe);  // depth first

  std::vector<Holder*> holders;  // a derived type counts as its base
  top->GetComponentsInChildren<Holder>(holders);
  EXPECT_EQ(holders, (std::vector<Holder*>{topHolder, special}));

  // Leaf becomes inactive along with Mid. Probe look-ups then come back empty unless the extra
  // argument true lets inactive objects in.
  mid->SetActive(false);
  EXPECT_EQ(top->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(top->GetComponentInChildren<Probe>(true), midProbe);
  EXPECT_EQ(leaf->GetComponentInParent<Holder>(), topHolder);  // skips the inactive ones
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(), nullptr);
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(true), leafProbe);

  std::vector<Probe*> probes;
  top->GetComponentsInChildren<Probe>(probes);
  EXPECT_TRUE(probes.empty());
  top->GetComponentsInChildren<Probe>(probes, true);
  EXPECT_EQ(probes, (std::vector<Probe*>{midProbe, leafProbe}));
}

TEST_F(ObjectTest, SceneWideSearchIsInHierarchyOrderAcrossScenes) {
  engine::Scene& first = world.Scenes().CreateScene("First");
  engine::Scene& second = world.Scenes().CreateScene("Second");
  ASSERT_EQ(world.Scenes().ActiveScene(), &first);
  Object* a = world.CreateObject("A");
  Object* a1 = world.CreateObject("A1", a);
  Object* b = world.CreateObject("B");
  // CreateObject without a parent uses the active scene, so C lands in Second; creating Second had
  // not made it active.
  ASSERT_TRUE(world.Scenes().SetActiveScene(second.Handle()));
  Object* c = world.CreateObject("C");
  EXPECT_EQ(c->GetScene(), &second);

  // Added in an order unlike the hierarchy's: a search that followed it would give pc, pb, pa1,
  // pa, pa1b. The expected result goes scene by scene and parent before child; pa1 and pa1b, on
  // the same object, keep the order of adding.
  auto* pc = c->AddComponent<Probe>();
  auto* pb = b->AddComponent<Probe>();
  auto* pa1 = a1->AddComponent<Probe>();
  auto* pa = a->AddComponent<Probe>();
  auto* pa1b = a1->AddComponent<Probe>();

  std::vector<Probe*> found;
  world.FindObjectsOfType<Probe>(found);
  EXPECT_EQ(found, (std::vector<Probe*>{pa, pa1, pa1b, pb, pc}));
  EXPECT_EQ(world.FindObjectOfType<Probe>(), pa);

  a->SetActive(false);
  pb->SetEnabled(false);  // a disabled component on an active object is still found
  found.clear();
  world.FindObjectsOfType<Probe>(found);
  EXPECT_EQ(found, (std::vector<Probe*>{pb, pc}));
  found.clear();
  world.FindObjectsOfType<Probe>(found, true);
  EXPECT_EQ(found.size(), 5u);
  EXPECT_EQ(world.FindObjectOfType<Holder>(), nullptr);
}

TEST_F(ObjectTest, AddComponentOnAnInactiveObjectWaitsForActivation) {
  Object* o = world.CreateObject("O");
  o->SetActive(false);
  auto* p = o->AddComponent<Probe>();
  EXPECT_TRUE(Journal().empty());
  EXPECT_TRUE(p->Enabled());
  EXPECT_FALSE(p->IsActiveAndEnabled());
  // Both callbacks were held back until now, and Awake comes before OnEnable. Enabled() was
  // already true, since it reports the component's own flag.
  o->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"O.Awake", "O.OnEnable"}));
  EXPECT_TRUE(p->IsActiveAndEnabled());
}

}  // namespace
}  // namespace enginetest
