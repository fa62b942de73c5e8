// The trash bin, from the shipped template and through the physics: one pass per physics step
// while a carrier stands in its volume, one item of each accepted kind per pass in list order,
// kinds it does not know left alone, and every item that has landed in the bin back in its pool.
#include "game/store/props/TrashCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/PhysicsWorld.h>

#include "game/GameSetup.h"
#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "support/ExpectVec.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::InventoryManager;
using Tillwork::Pickables::Pickable;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kStep = 0.02f;  // one frame = one physics step
const Vec3 kBinAt{0, 0, 6};

// The shipped assets and layers, the shipped bin at kBinAt, and a player-like carrier far away.
class TrashCollectorTest : public ::testing::Test {
 protected:
  TrashCollectorTest() {
    SetUpGameWorld(world);
    const std::filesystem::path assets = std::filesystem::path(CS_SOURCE_DIR) / "assets";
    EXPECT_TRUE(engine::PhysicsWorld::Of(world).LoadSettings(assets / "physics.json"));
    world.Assets().LoadFolder(assets, world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    pods = world.Assets().Find<PickablePoolerSO>("CocoaPodPool");
    bars = world.Assets().Find<PickablePoolerSO>("ChocolateBarPool");
    Object* o = world.Instantiate(engine::TemplateRef(world.Assets().FindTemplate("TrashBin")));
    o->GetTransform().SetPosition(kBinAt);
    bin = o->GetComponent<TrashCollector>();

    const std::string json = R"({"name": "Player", "layer": 1, "tag": "Player",
      "components": [
        {"type": "Rigidbody", "useGravity": false, "isKinematic": true},
        {"type": "BoxCollider", "center": [0, 0.8, 0], "size": [0.6, 1.6, 0.6]},
        {"type": "ArcadeIdleMover", "ArcadeIdleMoverType": "PLAYER"},
        {"type": "InventoryManager", "_arcadeIdleMover": "Player", "_inventoryInvisible": {"stackingPoint": "Player/Money"},
         "_inventoryVisible": {"stackingPoint": "Player/Stack",
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 12, "HeightOffset": 0.25}}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]}, {"name": "Money", "position": [0, 1, 0]}]})";
    Object* c = world.Instantiate(
        engine::TemplateRef(&world.Assets().AddTemplate("Carrier", engine::Json::parse(json))));
    c->GetTransform().SetPosition(kAway);
    carrier = c->GetComponent<InventoryManager>();
    world.Step(kStep);
  }

  // `n` items of `pool` onto the carrier's pile (or store); they are left a second to settle.
  void Give(PickablePoolerSO* pool, int n) {
    for (int i = 0; i < n; ++i) {
      Pickable* p = pool->TakeFromPool();
      given.push_back(p);
      carrier->AddPickable(p);
    }
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
  void Seconds(float s) { Steps(static_cast<int>(s / kStep + 0.5f)); }
  void StepIn() { carrier->GetObject().GetTransform().SetPosition(kBinAt + Vec3(0.8f, 0, 0)); }
  void StepOut() { carrier->GetObject().GetTransform().SetPosition(kAway); }
  // Items of `pool` the carrier still holds: the ones given, less the ones the bin has taken.
  [[nodiscard]] int Held(PickablePoolerSO* pool) const {
    int n = 0;
    for (Pickable* p : given)
      if (p->Pool() == pool && p->GetObject().Parent() == carrier->ReturnStackPoint()) ++n;
    return n;
  }
  [[nodiscard]] int Thrown(PickablePoolerSO* pool) const {
    return static_cast<int>(std::count_if(bin->_unmodifiedItems.begin(),
                                          bin->_unmodifiedItems.end(),
                                          [pool](const auto& r) { return r->Pool() == pool; }));
  }

  static constexpr Vec3 kAway{-10, 0, -10};
  engine::World world;
  PickablePoolerSO* pods = nullptr;
  PickablePoolerSO* bars = nullptr;
  TrashCollector* bin = nullptr;
  InventoryManager* carrier = nullptr;
  std::vector<Pickable*> given;
};

// 3 pods and 2 bars at a bin that takes both: each physics step takes one of each kind the
// carrier still holds, so it holds 2 and 1, then 1 and 0, then nothing.
TEST_F(TrashCollectorTest, EachPhysicsStepTakesOneItemOfEveryAcceptedKind) {
  Give(pods, 3);
  Give(bars, 2);
  Seconds(1.f);
  StepIn();
  const struct { int pods, bars; } after[] = {{2, 1}, {1, 0}, {0, 0}, {0, 0}};
  for (size_t step = 0; step < std::size(after); ++step) {
    SCOPED_TRACE(step + 1);
    Steps(1);
    EXPECT_EQ(3 - Thrown(pods), after[step].pods);
    EXPECT_EQ(2 - Thrown(bars), after[step].bars);
    EXPECT_EQ(carrier->_inventoryVisible.pickableIndex, after[step].pods + after[step].bars);
  }
}

// The kinds a bin takes and the order a pass takes them in are its list's; other kinds stay
// with the carrier.
TEST_F(TrashCollectorTest, OnlyTheKindsOnItsListAreTakenInListOrder) {
  Give(pods, 2);
  Give(bars, 2);
  Seconds(1.f);
  const struct {
    const char* what;
    std::vector<PickablePoolerSO*> accepts;
    int podsLeft, barsLeft;
    PickablePoolerSO* first;  // the kind of the pass's first throw
  } cases[] = {
      {"pods only", {pods}, 0, 2, pods},
      {"bars, then pods", {bars, pods}, 0, 0, bars},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bin->allPickablesInTheScene = c.accepts;
    const size_t before = bin->_unmodifiedItems.size();
    StepIn();
    Steps(1);
    ASSERT_GT(bin->_unmodifiedItems.size(), before);
    EXPECT_EQ(bin->_unmodifiedItems[before]->Pool(), c.first);
    Steps(4);
    StepOut();
    Seconds(1.f);
    EXPECT_EQ(Held(pods), c.podsLeft);
    EXPECT_EQ(Held(bars), c.barsLeft);
  }
}

// A carrier that leaves keeps what it still holds: its leaving stops the pass, and no new one
// starts.
TEST_F(TrashCollectorTest, ACarrierThatLeavesKeepsTheRest) {
  Give(pods, 4);
  Seconds(1.f);
  StepIn();
  Steps(1);
  StepOut();
  Seconds(1.f);
  EXPECT_EQ(Held(pods), 3);
}

// Each item jumps to the cell of the items still on their way in (the first to the bin's pivot),
// and once it has landed it goes back to its pool at its default scale: the bin keeps nothing,
// and the same items come out of the pool again.
TEST_F(TrashCollectorTest, AnItemThatHasLandedInTheBinReturnsToItsPool) {
  Give(pods, 1);
  Give(bars, 1);
  Seconds(1.f);
  StepIn();
  Steps(1);
  ASSERT_EQ(bin->ItemsOnTheirWay(), 2);
  Seconds(bin->JumpDuration + 0.1f);

  EXPECT_EQ(bin->ItemsOnTheirWay(), 0);
  const Object* pivot = bin->_unmodifiedStockpilePoint.Get();
  for (size_t i = 0; i < given.size(); ++i) {
    SCOPED_TRACE(i);
    Pickable* item = given[i];
    EXPECT_FALSE(item->GetObject().ActiveSelf());
    EXPECT_TRUE(item->Pool()->pooledObjectQueue.Contains(item));
    ExpectVec(item->GetTransform().LocalScale(), item->DefaultScale(), 1e-6f);
    const Vec3 cell = pivot->GetTransform().TransformPoint(
        Tillwork::ArcadeIdleHelper::GetPoint(static_cast<int>(i), bin->RowColumnHeight));
    ExpectVec(item->GetTransform().Position(), cell, 1e-4f, "where it landed");
  }
  EXPECT_EQ(pods->TakeFromPool(), given[0]);
  EXPECT_EQ(bars->TakeFromPool(), given[1]);
}

// The shipped bin takes every kind a carrier carries on its pile, and never money.
TEST_F(TrashCollectorTest, TheShippedBinTakesEveryVisibleKindAndNoMoney) {
  std::vector<PickablePoolerSO*> all;
  world.Assets().FindAll(all);
  for (PickablePoolerSO* pool : all) {
    SCOPED_TRACE(pool->AssetName());
    const auto& list = bin->allPickablesInTheScene;
    const bool listed = std::find(list.begin(), list.end(), pool) != list.end();
    EXPECT_EQ(listed, InventoryManager::IsVisibleKind(pool));
  }
}

// Over a long game the bin's pile does not grow and no new items are made: the same three pods
// go round and round.
TEST_F(TrashCollectorTest, RoundAfterRoundTheBinKeepsNothingAndThePoolMakesNoNewItems) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    StepOut();
    given.clear();
    Give(pods, 3);
    Seconds(0.5f);
    StepIn();
    Seconds(1.f);
    EXPECT_EQ(carrier->_inventoryVisible.pickableIndex, 0);
    EXPECT_EQ(bin->ItemsOnTheirWay(), 0);
    std::vector<Pickable*> all;
    world.FindObjectsOfType<Pickable>(all, true);
    EXPECT_EQ(all.size(), 3u);
  }
}

}  // namespace
