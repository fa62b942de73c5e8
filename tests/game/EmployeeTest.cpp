// Employees: the fixed job search, the arrival test, the hand-overs through the stations, a tree
// that gives nothing to an employee passing it, the search again when a zone opens, the speed and
// pile settings from outside, and no item lost while employees carry. The shipped employee,
// cocoa tree and chocolate factory on a floor, with shelves built in code.
#include "game/store/employees/Employee.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/navigation/NavMeshAgent.h>
#include <engine/navigation/NavigationSystem.h>

#include "game/GameSetup.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/spender/Unlocker.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/store/factories/Factory.h"
#include "game/store/factories/PickableCollectorStockpiler.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/market/ShelfSlot.h"
#include "game/store/trees/PickableTreeCollector.h"
#include "game/store/trees/PickableTreeSpawner.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::InventoryBase;
using Tillwork::InventoryManager;
using Tillwork::Pickables::Pickable;
using Tillwork::Pickables::PickableCollectorStockpiler;
using Tillwork::Pools::PickablePoolerSO;

// Drives employees through a world stepped at a fixed tick and checks which job they pick and
// where pods and bars end up. The fixture loads the real assets, lays a floor for navigation and
// offers helpers that place stations, fill trees and output piles, and step time. Some tests
// switch the employee's own loop off and call single methods; others let it run and wait for stock
// to appear on a shelf. The last test counts, frame by frame, the places that hold each item.
constexpr float kTick = 1.f / 30.f;  // seconds

// Never instantiated: a derived type may form a pointer to a protected member of its base when it
// names the member through itself. The pointer then works on an ordinary inventory, which lets the
// item count in the last test read the stacks.
struct StackPeek : InventoryBase {
  static auto Member() { return &StackPeek::PickableStacks; }
};

class EmployeeTest : public ::testing::Test {
 protected:
  // Prepares the world in the order the tests rely on: game setup, assets, an active scene for new
  // objects, then the floor. The two pools are looked up only after the load, because they come
  // from the asset files.
  EmployeeTest() {
    SetUpGameWorld(world);
    world.Assets().LoadFolder(std::filesystem::path(CS_SOURCE_DIR) / "assets", world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    // The scene has no ground object of its own, so the walkable surface is handed to navigation
    // directly.
    engine::NavigationSystem::Of(world).ExtraGeometry().AddBox({0, -0.1f, 0}, {40, 0.2f, 40}, true);
    pods = world.Assets().Find<PickablePoolerSO>("CocoaPodPool");
    bars = world.Assets().Find<PickablePoolerSO>("ChocolateBarPool");
    // A fixed seed makes the random draws repeat from run to run, so tests that wait for a random
    // choice stay stable.
    world.GetRandom().Seed(3);
  }

  // Instantiates a loaded template by name and then moves it, so the object is in position before
  // the next step. The tests remove such objects with world.Destroy, not with delete.
  Object* Place(const char* templ, const Vec3& at) {
    Object* o = world.Instantiate(engine::TemplateRef(world.Assets().FindTemplate(templ)));
    o->GetTransform().SetPosition(at);
    return o;
  }
  PickableTreeSpawner* MakeTree(const Vec3& at) {
    return Place("CocoaTree", at)->GetComponent<PickableTreeSpawner>();
  }
  Factory* MakeFactory(const Vec3& at) {
    return Place("ChocolateFactory", at)->GetComponent<Factory>();
  }
  Employee* MakeEmployee(const Vec3& at) { return Place("Employee", at)->GetComponent<Employee>(); }

  // A shelf of `slots` slots of `pool`'s kind.
  MarketShelf* MakeShelf(const char* name, PickablePoolerSO* pool, const Vec3& at, int slots = 6) {
    Object* o = world.CreateObject(name);
    // Kept inactive until the slots, pools and rate are in place, so the shelf first becomes
    // active fully configured.
    o->SetActive(false);
    o->GetTransform().SetPosition(at);
    for (int i = 0; i < slots; ++i)
      world.CreateObject("Slot" + std::to_string(i), o)->AddComponent<ShelfSlot>();
    auto* shelf = o->AddComponent<MarketShelf>();
    shelf->pickableToSend = pool;
    shelf->neededPickablePool = pool;
    shelf->_sellRate = 10.f;
    o->SetActive(true);
    return shelf;
  }

  // Pods grown on every slot of `tree`.
  void Grow(PickableTreeSpawner* tree) {
    // Longer than a pod's growth, so that each slot grows one pod.
    tree->_oreExtractionSec = PickableTreeSpawner::kGrowSeconds + 0.05f;
    // Four intervals plus one growth: with a growth time of 1 s, the interval is 1.05 s and the
    // wait 5.2 s. The last growth time lets a pod started at the end of the fourth interval
    // finish.
    Seconds(4.f * tree->_oreExtractionSec + PickableTreeSpawner::kGrowSeconds);
    tree->_oreExtractionSec = 1000.f;  // no more growth during the test
  }
  // Puts bars straight on the output pile, past the production. They come from the bar pool
  // whatever the factory makes, and a count of 0 leaves the pile as it is.
  void PutOutput(Factory* f, int count) {
    PickableCollectorStockpiler* s = f->ReturnStockPiler();
    for (int i = 0; i < count; ++i) {
      Pickable* bar = bars->TakeFromPool();
      bar->GetTransform().SetPosition(f->GetTransform().Position());
      s->spawnedPickables.emplace_back(bar);
    }
  }
  // Rounds to the nearest whole number of ticks: 0.1 s gives 3 steps, 1.5 s gives 45.
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kTick)); i < n; ++i) world.Step(kTick);
  }
  // Steps until `done` or `limit` seconds; whether it came true.
  template <typename F>
  bool StepUntil(F done, float limit) {
    // The condition is tested before each step, so one that already holds costs no time. The
    // return after the loop tests once more, for a condition that came true in the last step.
    for (float t = 0.f; t < limit; t += kTick) {
      if (done()) return true;
      world.Step(kTick);
    }
    return done();
  }
  // Reads the index of the visible pile as the number of items carried; it is 0 for empty hands.
  static int Held(const Employee* e) {
    return e->_inventoryManager.Get()->_inventoryVisible.pickableIndex;
  }
  // Derived from the free slots: a shelf of 6 with 5 free counts as 1 stocked.
  static int Stocked(const MarketShelf* s) {
    return s->totalShelvesInMarket - s->CountOfAvailableShelf();
  }

  engine::World world;
  // Borrowed from the world's asset database. Tests use the two pointers both to take items and to
  // tell the kinds apart.
  PickablePoolerSO* pods = nullptr;
  PickablePoolerSO* bars = nullptr;
};

// Builds a tree, a factory and at most one shelf per case, then asks for a job once, without
// letting the employee walk. A product counts only when a shelf can take it, and a bar already in
// hand leads to the factory job even with an empty output pile.
TEST_F(EmployeeTest, SearchPrefersAFactoryWithAProductThenACocoaTreeWithAPod) {
  struct Case {
    const char* name;
    int products;    // on the factory's output pile
    bool pods;       // the tree has grown pods
    bool cocoaTree;  // the tree is marked as a cocoa tree
    JobTypes expected;
    bool carriesBar = false;                 // an output zone handed the employee a bar on its way
    enum { Room, Full, None } shelf = Room;  // the bar shelf
  };
  const Case cases[] = {
      {"a product and pods", 1, true, true, JobTypes::FACTORY},
      {"a product, no pods", 2, false, true, JobTypes::FACTORY},
      {"pods only", 0, true, true, JobTypes::TREE},
      {"pods on a tree not marked cocoa", 0, true, false, JobTypes::NONE},
      {"nothing", 0, false, true, JobTypes::NONE},
      {"a carried bar and pods", 0, true, true, JobTypes::FACTORY, true},
      // Its shelf full or not open: the products wait, the trees come first.
      {"a product and pods, the shelf full", 1, true, true, JobTypes::TREE, false, Case::Full},
      {"a carried bar, the shelf full, no pods", 0, false, true, JobTypes::NONE, true, Case::Full},
      {"a product and pods, no shelf", 1, true, true, JobTypes::TREE, false, Case::None},
  };
  // The cases share one world, so each has to remove its stations at the end, or the next search
  // would find them too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickableTreeSpawner* tree = MakeTree({-6, 0, 0});
    Factory* factory = MakeFactory({6, 0, 0});
    tree->isCocaoSeed = c.cocoaTree;
    world.Step(kTick);
    if (c.pods) Grow(tree);
    PutOutput(factory, c.products);
    MarketShelf* shelf =
        c.shelf == Case::None ? nullptr : MakeShelf("Bar Shelf", bars, {0, 0, 6}, 2);
    if (shelf && c.shelf == Case::Full)
      for (auto& slot : shelf->ShelfSlots) {
        // Marks the slot taken without an item and raises the counter with it, so the two agree:
        // both slots taken, count 2.
        slot.Get()->isAvailable = false;
        ++shelf->currentCapacityOfShelf;
      }
    Employee* e = MakeEmployee({0, 0, -6});
    if (c.carriesBar) e->_inventoryManager.Get()->AddPickable(bars->TakeFromPool());
    // No step has run since the employee was made, so its list of stations is filled by hand.
    // SearchJob chooses from that list and has to come after.
    e->FindStations();
    EXPECT_EQ(e->SearchJob(), c.expected);
    EXPECT_EQ(e->HasFoundJob, c.expected != JobTypes::NONE);
    if (c.expected == JobTypes::FACTORY) {
      EXPECT_EQ(e->jobAssignedFactory.Get(), factory);
    }
    if (c.expected == JobTypes::TREE) {
      EXPECT_EQ(e->jobAssignedTree.Get(), tree);
    }
    for (Object* o : {&tree->GetObject(), &factory->GetObject(), &e->GetObject()}) world.Destroy(o);
    if (shelf) world.Destroy(&shelf->GetObject());
    // Steps once after the removals, before the next case builds its own stations.
    world.Step(kTick);
  }
}

// The employee stands about 2.8 units from one factory and 21.6 from the other. The check compares
// with the front of the list and not with the closer factory, so list order is what it pins down.
TEST_F(EmployeeTest, OfTwoFactoriesWithProductsTheFirstInTheListIsTaken) {
  Factory* near = MakeFactory({2, 0, -4});
  Factory* far = MakeFactory({12, 0, 12});
  MakeShelf("Bar Shelf", bars, {0, 0, 6});
  world.Step(kTick);
  PutOutput(near, 1);
  PutOutput(far, 1);
  Employee* e = MakeEmployee({0, 0, -6});
  e->FindStations();
  // Stops the test here on a wrong count, since front() and back() on an empty list are undefined.
  ASSERT_EQ(e->Factories.size(), 2u);
  EXPECT_EQ(e->SearchJob(), JobTypes::FACTORY);
  EXPECT_EQ(e->jobAssignedFactory.Get(), e->Factories.front().Get());
  // Both take pods: the last one in list order is the cocoa factory.
  EXPECT_EQ(e->chocolateFactory.Get(), e->Factories.back().Get());
}

// The limit itself counts as arrived: 1.0 passes and 1.2 does not. Distance alone is not enough,
// as the case at distance 0 without a path shows.
TEST_F(EmployeeTest, ArrivesWithAPathWithinOneUnitOfTheDestination) {
  struct Case {
    const char* name;
    float distance;  // straight line to the destination
    bool path;
    bool arrived;
  };
  const Case cases[] = {
      {"0.9 with a path", 0.9f, true, true},   {"1.0 with a path", 1.0f, true, true},
      {"1.2 with a path", 1.2f, true, false},  {"5 with a path", 5.f, true, false},
      {"0 without a path", 0.f, false, false},
  };
  Employee* e = MakeEmployee({0, 0, 0});
  e->SetEnabled(false);  // the loop stays out of it
  world.Step(kTick);
  engine::NavMeshAgent* agent = e->agent.Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The destination is measured from where the employee stands, and no step runs before the
    // check, so the distance is exactly the one in the table.
    ASSERT_TRUE(agent->SetDestination(e->GetTransform().Position() + Vec3(c.distance, 0, 0)));
    if (!c.path) agent->ResetPath();
    EXPECT_EQ(e->HasArrived(), c.arrived);
  }
}

// Follows one pod from the tree into the factory, then one bar from the factory to the shelf,
// calling each hand-over directly.
TEST_F(EmployeeTest, HandOversThroughTheStations) {
  PickableTreeSpawner* tree = MakeTree({-6, 0, 0});
  Factory* factory = MakeFactory({6, 0, 0});
  MarketShelf* barShelf = MakeShelf("Bar Shelf", bars, {0, 0, 8});
  world.Step(kTick);
  Grow(tree);
  Employee* e = MakeEmployee({0, 0, -8});
  // With its loop off the employee takes no job of its own, so the items move only through the
  // calls below.
  e->SetEnabled(false);
  world.Step(kTick);
  InventoryManager* inv = e->_inventoryManager.Get();
  const size_t podsOnTree = tree->spawnedPickables.size();
  ASSERT_GT(podsOnTree, 0u);

  // Tree → employee, one pod per call.
  tree->_pickableTreeCollector.Get()->GiveToAI(*inv);
  EXPECT_EQ(Held(e), 1);
  EXPECT_EQ(tree->spawnedPickables.size(), podsOnTree - 1);

  // Employee → factory intake.
  PickableCollectorStockpiler* s = factory->ReturnStockPiler();
  (void)e->StartRoutine(s->CollectFromAI(inv));
  Seconds(0.1f);
  EXPECT_EQ(Held(e), 0);
  // The pod may still be waiting as raw material or may already have become a product, so both
  // lists are summed.
  EXPECT_GE(s->_unmodifiedItems.size() + s->spawnedPickables.size(), 1u);

  // Factory output → employee → shelf.
  factory->GetObject().SetActive(false);  // no production meanwhile
  // Drops what the pod may have become, so that the single bar added below is the only product to
  // collect.
  s->spawnedPickables.clear();
  factory->GetObject().SetActive(true);
  PutOutput(factory, 1);
  auto* zone = factory->GetObject().GetComponentInChildren<Tillwork::PickableSourceCollector>(true);
  ASSERT_NE(zone, nullptr);
  (void)e->StartRoutine(zone->AI_Collect(inv));
  // No step runs between starting the routine and this check, so the bar has to change hands
  // before the routine first waits.
  EXPECT_EQ(Held(e), 1);
  EXPECT_TRUE(s->spawnedPickables.empty());
  (void)e->StartRoutine(barShelf->GiveToAI(inv));
  Seconds(1.f);
  EXPECT_EQ(Held(e), 0);
  EXPECT_EQ(Stocked(barShelf), 1);
}

TEST_F(EmployeeTest, AFactoryJobCarriesTheProductToItsShelf) {
  struct Case {
    const char* name;
    bool named;  // the factory names its shelf; otherwise the first shelf of the bars' kind
  };
  // The second case depends on creation order: both shelves take bars, and the one made first is
  // expected to be chosen.
  for (const Case& c : {Case{"named shelf", true}, Case{"shelf of the kind", false}}) {
    SCOPED_TRACE(c.name);
    Factory* factory = MakeFactory({6, 0, 0});
    MarketShelf* first = MakeShelf("First Bar Shelf", bars, {-4, 0, 8});
    MarketShelf* named = MakeShelf("Named Bar Shelf", bars, {4, 0, 8});
    if (c.named) factory->MarketShelfToGo = named;
    world.Step(kTick);
    // Empties the pile after the first step, so exactly one bar is there to be delivered.
    factory->ReturnStockPiler()->spawnedPickables.clear();
    PutOutput(factory, 1);
    Employee* e = MakeEmployee({0, 0, -6});
    MarketShelf* expected = c.named ? named : first;
    EXPECT_TRUE(StepUntil([&] { return Stocked(expected) == 1; }, 30.f));
    EXPECT_EQ(Held(e), 0);
    // The other shelf must stay empty, which shows that the bar went to the chosen shelf and was
    // not merely delivered somewhere.
    EXPECT_EQ(Stocked(c.named ? first : named), 0);
    for (Object* o :
         {&factory->GetObject(), &first->GetObject(), &named->GetObject(), &e->GetObject()})
      world.Destroy(o);
    world.Step(kTick);
  }
}

TEST_F(EmployeeTest, ATreeJobBringsAPodToTheCocoaFactoryOrThePodShelf) {
  MarketShelf* podShelf = MakeShelf("Pod Shelf", pods, {-6, 0, 8});
  (void)MakeShelf("Bar Shelf", bars, {6, 0, 8});
  PickableTreeSpawner* tree = MakeTree({-6, 0, 0});
  Factory* factory = MakeFactory({6, 0, 0});
  world.Step(kTick);
  Grow(tree);
  // Undoes the long interval left by Grow. Without new pods the trips could run out before both
  // destinations have been served.
  tree->_oreExtractionSec = PickableTreeSpawner::kGrowSeconds + 0.05f;  // and keeps growing
  Employee* e = MakeEmployee({0, 0, -6});
  PickableCollectorStockpiler* s = factory->ReturnStockPiler();
  // Both ways are taken within a few trips.
  EXPECT_TRUE(StepUntil(
      [&] {
        // Both parts have to hold at the same check. A pod fed to the factory counts as raw
        // material or as a product, until that product is carried off.
        return Stocked(podShelf) >= 1 &&
               (s->_unmodifiedItems.size() + s->spawnedPickables.size()) >= 1;
      },
      90.f));
  EXPECT_EQ(e->chocolateFactory.Get(), factory);
}

TEST_F(EmployeeTest, WithoutACocoaFactoryOpenEveryPodGoesToThePodShelf) {
  MarketShelf* podShelf = MakeShelf("Pod Shelf", pods, {-6, 0, 8});
  PickableTreeSpawner* tree = MakeTree({-6, 0, 0});
  world.Step(kTick);
  Grow(tree);
  const int grown = static_cast<int>(tree->spawnedPickables.size());
  Employee* e = MakeEmployee({0, 0, -6});
  // Waits for the exact number grown. This works because Grow leaves an interval of 1000 s, so no
  // pod is added after the count was taken.
  EXPECT_TRUE(StepUntil([&] { return Stocked(podShelf) == grown; }, 60.f));
  EXPECT_EQ(Held(e), 0);
  EXPECT_EQ(e->chocolateFactory.Get(), nullptr);
}

// Checks both ways of being in the zone, passing and standing, since either could set off a
// hand-over meant for others.
TEST_F(EmployeeTest, AnEmployeeStandingInATreesZoneTakesNothing) {
  PickableTreeSpawner* tree = MakeTree({0, 0, 0});
  world.Step(kTick);
  Grow(tree);
  const size_t grown = tree->spawnedPickables.size();
  ASSERT_GT(grown, 0u);
  Employee* e = MakeEmployee({-6, 0, 0.8f});
  e->SetEnabled(false);  // walked by hand, through the zone and to a stop inside it
  world.Step(kTick);
  ASSERT_TRUE(e->agent.Get()->SetDestination({6, 0, 0.8f}));
  // At the template's speed of 4, 1.5 s covers at most 6 units, from x = -6 to about x = 0, right
  // beside the tree. The new destination then stops the walk inside the zone.
  Seconds(1.5f);
  (void)e->agent.Get()->SetDestination({0.8f, 0, 0.8f});
  Seconds(4.f);
  // Makes sure the employee really reached the spot; otherwise its empty hands would prove
  // nothing.
  EXPECT_LT(glm::distance(e->GetTransform().Position(), Vec3(0.8f, 0, 0.8f)), 1.f);
  EXPECT_EQ(Held(e), 0);
  EXPECT_EQ(tree->spawnedPickables.size(), grown);
  // Only GiveToAI hands a pod to it.
  tree->_pickableTreeCollector.Get()->GiveToAI(*e->_inventoryManager.Get());
  EXPECT_EQ(Held(e), 1);
}

TEST_F(EmployeeTest, SearchesAgainWhenAZoneOpens) {
  Factory* factory = MakeFactory({6, 0, 0});
  MarketShelf* barShelf = MakeShelf("Bar Shelf", bars, {0, 0, 8});
  factory->GetObject().SetActive(false);
  barShelf->GetObject().SetActive(false);
  // Only the event of this zone is used: the test invokes it by hand, without paying a price.
  auto* zone = world.CreateObject("Zone")->AddComponent<Tillwork::Unlocker>();
  // Captures the local pointers by reference, which holds because the event is invoked only within
  // this test.
  zone->_onUnlocked.Add([&] {
    factory->GetObject().SetActive(true);
    barShelf->GetObject().SetActive(true);
  });
  Employee* e = MakeEmployee({0, 0, -6});
  Seconds(1.f);
  // With both stations inactive the employee's own search has to come back empty. This sets the
  // state that the opening must change.
  EXPECT_TRUE(e->Factories.empty());
  EXPECT_EQ(e->assignedJob, JobTypes::NONE);
  zone->_onUnlocked.Invoke();
  factory->ReturnStockPiler()->spawnedPickables.clear();
  PutOutput(factory, 1);
  // Gives the running employee two steps to search again by itself; the test does not call
  // FindStations.
  world.Step(kTick);
  world.Step(kTick);
  ASSERT_EQ(e->Factories.size(), 1u);
  EXPECT_EQ(e->marketShelves.size(), 1u);
  EXPECT_TRUE(StepUntil([&] { return Stocked(barShelf) == 1; }, 30.f));
}

TEST_F(EmployeeTest, SpeedAndLayersAreSetFromTheTemplateNeverAdded) {
  Employee* e = MakeEmployee({0, 0, 0});
  world.Step(kTick);
  engine::NavMeshAgent* agent = e->agent.Get();
  // A reference to the live grid, so the checks in the loop see each change without fetching it
  // again.
  auto& grid = e->_inventoryManager.Get()->_inventoryVisible._rowColumnHeight;
  EXPECT_FLOAT_EQ(e->TemplateSpeed(), 4.f);
  EXPECT_EQ(grid.HeightCount, 3);
  struct Case {
    float bonus;
    int extra;
    float speed;
    int layers;
  };
  // The cases run in order on one employee. Setting a bonus of 2 twice gives 4 + 2 = 6 both times,
  // not 8, and a bonus of 0 returns to 4. Layers stop at 1: 3 - 5 would be -2.
  for (const Case& c :
       {Case{2.f, 1, 6.f, 4}, Case{2.f, 1, 6.f, 4}, Case{0.f, 0, 4.f, 3}, Case{1.f, -5, 5.f, 1}}) {
    e->SetSpeedBonus(c.bonus);
    e->SetExtraLayers(c.extra);
    EXPECT_FLOAT_EQ(agent->speed, c.speed);
    EXPECT_EQ(grid.HeightCount, c.layers);
  }
}

// Two employees carrying between a tree, the cocoa factory and two shelves while the factory
// converts: every pod and bar is, at every frame, in exactly one place or in a motion.
TEST_F(EmployeeTest, NoItemIsLostWhileEmployeesCarry) {
  // The order matters below: index 0 is the pod shelf, index 1 the bar shelf.
  std::vector<MarketShelf*> shelves{MakeShelf("Pod Shelf", pods, {-6, 0, 8}, 4),
                                    MakeShelf("Bar Shelf", bars, {6, 0, 8}, 4)};
  std::vector<PickableTreeSpawner*> trees{MakeTree({-6, 0, 0}), MakeTree({-10, 0, -6})};
  Factory* factory = MakeFactory({6, 0, 0});
  world.Step(kTick);
  for (auto* t : trees) t->_oreExtractionSec = 1.5f;
  std::vector<Employee*> staff{MakeEmployee({0, 0, -6}), MakeEmployee({2, 0, -6})};
  PickableCollectorStockpiler* s = factory->ReturnStockPiler();
  std::vector<Pickable*> items;
  // Highest values seen, not final ones, because shelves are emptied and the factory uses up its
  // pods during the run.
  int barsShelved = 0, podsShelved = 0, podsFed = 0;
  // 2700 frames at 30 per second, which is 90 s. Shelves are cleared on frames 299, 599 and so on,
  // nine times in all.
  for (int frame = 0; frame < 30 * 90; ++frame) {
    world.Step(kTick);
    barsShelved = std::max(barsShelved, Stocked(shelves[1]));
    podsShelved = std::max(podsShelved, Stocked(shelves[0]));
    podsFed = std::max(podsFed, static_cast<int>(s->_unmodifiedItems.size()));
    // Customers of a sort: a full shelf is emptied now and then, its items handed back.
    if (frame % 300 == 299)
      for (MarketShelf* shelf : shelves)
        for (const auto& ref : shelf->ShelfSlots)
          if (ShelfSlot* slot = ref.Get(); slot && !slot->isAvailable && slot->Pickable.Get()) {
            // Taken before ClearSlot, because the item is still needed afterwards to go back to
            // its pool.
            Pickable* p = slot->Pickable.Get();
            slot->ClearSlot();
            // Lowered with each cleared slot, so the counter keeps matching the number of taken
            // slots.
            --shelf->currentCapacityOfShelf;
            p->ReleasePool();
          }
    items.clear();
    world.FindObjectsOfType<Pickable>(items, true);
    for (Pickable* p : items) {
      // Items of other pools are left out, since the places counted below are those of pods and
      // bars.
      if (p->Pool() != pods && p->Pool() != bars) continue;
      // Each comparison adds 0 or 1, so the sum is the number of places holding the item. An item
      // both in the pool's queue and on a shelf gives 2.
      int places = p->Pool()->pooledObjectQueue.Contains(p) ? 1 : 0;
      for (auto* t : trees)
        for (const auto& r : t->spawnedPickables) places += r.Get() == p;
      for (const auto& r : s->spawnedPickables) places += r.Get() == p;
      for (const auto& r : s->_unmodifiedItems) places += r.Get() == p;
      for (MarketShelf* shelf : shelves)
        for (const auto& ref : shelf->ShelfSlots)
          places += ref.Get() && !ref.Get()->isAvailable && ref.Get()->Pickable.Get() == p;
      for (Employee* e : staff)
        for (const auto& entry :
             (e->_inventoryManager.Get()->_inventoryVisible.*StackPeek::Member())())
          for (const auto& r : entry.second) places += r.Get() == p;
      // More than one place means the item was handed on without being removed from where it came
      // from.
      ASSERT_LE(places, 1) << "an item in two places at frame " << frame;
      // Between two places an item is in no list while it jumps, so a count of 0 is accepted only
      // as long as a tween moves it.
      if (places == 0) {
        ASSERT_TRUE(world.Tweens().IsTweening(p->GetObject())) << "an item lost at frame " << frame;
      }
    }
  }
  // Every way was taken: pods to the shelf and the factory, bars to their shelf.
  EXPECT_GT(podsShelved, 0);
  // Guards the counting above: if no pod had reached the factory, the run would pass without
  // testing that way at all.
  EXPECT_GT(podsFed, 0);
  EXPECT_GT(barsShelved, 0);
}

}  // namespace
