// Source stations: the spawner's timing up to its pile's capacity (unlimited and limited, with
// upgrades), the pile convention, and the source collector's hand-out to a standing carrier,
// one handle for all carriers, and the employees' take that never pops an item nobody takes.
#include "game/kit/stations/PickableSourceCollector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/Collider.h>

#include "game/GameSetup.h"
#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/stations/PickableSourceSpawner.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::ArcadeIdleMover;
using Tillwork::ArcadeIdleMoverType;
using Tillwork::InventoryManager;
using Tillwork::PickableSourceCollector;
using Tillwork::PickableSourceSpawner;
using Tillwork::PickableSourceSpawnerType;
using Tillwork::Pickables::Pickable;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kTick = 0.25f;     // seconds; a frame length that sums exactly
constexpr float kPickTime = 0.5f;  // seconds between two items handed out
constexpr float kInterval = 3.f;   // seconds between two spawned items, before upgrades

// A level with a pool of bars, a spawner at (4, 0, 0) whose pile of 1 × 1 × 4 layers of 0.5
// rises from a pivot at (6, 0, 0), and its hand-out zone. Stations are told of carriers directly.
class SourceStationTest : public ::testing::Test {
 protected:
  SourceStationTest() {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    auto& data = world.Assets().Add<Tillwork::Pickables::PickableData>("BarData");
    data.IsVisible = true;
    bars = &world.Assets().Add<PickablePoolerSO>("BarPool");
    bars->_maxSize = 20;
    bars->_behaviour =
        engine::TemplateRef(&world.Assets().AddTemplate("Bar", engine::Json::parse(R"(
      {"name": "Bar", "components": [{"type": "Pickable", "_pickableData": "BarData"}]})")));
    spawner = MakeSpawner(PickableSourceSpawnerType::Unlimited, 4);
    Object* zoneObject = world.CreateObject("OutputZone");
    zoneObject->SetActive(false);
    zone = zoneObject->AddComponent<PickableSourceCollector>();
    zone->_pickableCollectorBase = spawner;
    zone->_pickTime = kPickTime;
    zoneObject->SetActive(true);
  }

  PickableSourceSpawner* MakeSpawner(PickableSourceSpawnerType type, int layers) {
    Object* o = world.CreateObject("Spawner");
    o->SetActive(false);
    o->GetTransform().SetPosition({4, 0, 0});
    Object* pivot = world.CreateObject("Pivot", o);
    pivot->GetTransform().SetPosition({6, 0, 0});
    auto* s = o->AddComponent<PickableSourceSpawner>();
    s->_poolerSO = bars;
    s->_stackingPoint = pivot;
    s->_oreExtractionSec = kInterval;
    s->PickableSourceSpawnerType = type;
    s->RowColumnHeight = {1, 1, layers, 0.5f, 0.f};
    s->JumpDuration = 0.3f;
    o->SetActive(true);
    return s;
  }

  // A carrier with a collider, a mover of `type` and a pile of 1 × 1 × `room`.
  InventoryManager* MakeCarrier(const std::string& name, ArcadeIdleMoverType type, int room) {
    const std::string json =
        R"({"name": ")" + name + R"(", "position": [0, 0, -4],
      "components": [
        {"type": "BoxCollider"},
        {"type": "ArcadeIdleMover", "ArcadeIdleMoverType": ")" +
        std::string(type == ArcadeIdleMoverType::PLAYER ? "PLAYER" : "EMPLOYEE") + R"("},
        {"type": "InventoryManager", "_arcadeIdleMover": ")" +
        name + R"(",
         "_inventoryVisible": {"stackingPoint": ")" +
        name + R"(/Stack",
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": )" +
        std::to_string(room) + R"(, "HeightOffset": 0.25}}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]}]})";
    const engine::TemplateRef t(&world.Assets().AddTemplate(name, engine::Json::parse(json)));
    return world.Instantiate(t)->GetComponent<InventoryManager>();
  }

  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kTick)); i < n; ++i) world.Step(kTick);
  }
  // Steps until the spawner's pile is full; the seconds it took.
  float FillPile(PickableSourceSpawner* s) {
    float t = 0.f;
    while (s->PileCount() < s->RowColumnHeight.GetCapacity() && t < 100.f) {
      world.Step(kTick);
      t += kTick;
    }
    return t;
  }
  static engine::Collider& ColliderOf(InventoryManager* m) {
    return *m->GetObject().GetComponent<engine::Collider>();
  }
  static int Held(InventoryManager* m) { return m->_inventoryVisible.pickableIndex; }
  static void Walk(InventoryManager* m, bool walking) {
    m->_arcadeIdleMover->_currentInputVector = walking ? Vec3(5, 0, 0) : Vec3(0);
  }
  // Every active bar in the level: each must be on a pile, a station's or a carrier's.
  [[nodiscard]] size_t BarsInPlay() const {
    std::vector<Pickable*> found;
    world.FindObjectsOfType<Pickable>(found, false);
    return found.size();
  }

  engine::World world;
  PickablePoolerSO* bars = nullptr;
  PickableSourceSpawner* spawner = nullptr;
  PickableSourceCollector* zone = nullptr;
};

// Items appear every interval ÷ (upgrades + 1) until the pile is full; a full pile holds the
// timer, so the next item comes one interval after a take.
TEST_F(SourceStationTest, AnUnlimitedSourceSpawnsAtItsIntervalUpToItsCapacityAndResumesAfterATake) {
  struct Case {
    int upgrades;
    float interval;  // seconds
  };
  for (const Case c : {Case{0, 3.f}, Case{2, 1.f}}) {
    SCOPED_TRACE(c.upgrades);
    PickableSourceSpawner* s = MakeSpawner(PickableSourceSpawnerType::Unlimited, 4);
    for (int i = 0; i < c.upgrades; ++i) s->Upgrade();
    std::vector<float> appeared;
    float t = 0.f;
    for (int count = 0; t < 30.f; t += kTick) {
      world.Step(kTick);
      if (s->PileCount() != count) appeared.push_back(t + kTick);
      count = s->PileCount();
    }
    ASSERT_EQ(appeared.size(), 4u);
    for (size_t k = 0; k < appeared.size(); ++k)
      EXPECT_FLOAT_EQ(appeared[k], c.interval * static_cast<float>(k + 1)) << k;

    ASSERT_NE(s->GetPickable(), nullptr);
    EXPECT_EQ(s->PileCount(), 3);
    Seconds(c.interval - kTick);
    EXPECT_EQ(s->PileCount(), 3);
    Seconds(kTick);
    EXPECT_EQ(s->PileCount(), 4);
  }
}

TEST_F(SourceStationTest, ALimitedSourceFillsItsPileOnceAndNeverAgain) {
  PickableSourceSpawner* s = MakeSpawner(PickableSourceSpawnerType::LimitedAmount, 6);
  EXPECT_FLOAT_EQ(FillPile(s), 6 * kInterval);
  EXPECT_FALSE(s->canContinueSpawn);
  for (int k = 0; k < 6; ++k) EXPECT_NE(s->GetPickable(), nullptr);
  EXPECT_EQ(s->GetPickable(), nullptr);  // empty: none
  Seconds(30.f);
  EXPECT_EQ(s->PileCount(), 0);
}

// The cell is the pile's size before the push: the first item on the pivot, the next above it.
TEST_F(SourceStationTest, SpawnedItemsStartAtTheSpawnerAndLandOnThePivotThenOneLayerUp) {
  Seconds(kInterval);
  ASSERT_EQ(spawner->PileCount(), 1);
  Pickable* first = spawner->spawnedPickables[0].Get();
  // Made at the spawner (x = 4), it has flown a frame of its 0.3 s linear jump toward the pivot.
  EXPECT_NEAR(first->GetTransform().Position().x, 4.f + 2.f * (kTick / 0.3f), 1e-3f);
  Seconds(kInterval);
  ASSERT_EQ(spawner->PileCount(), 2);
  Seconds(0.5f);  // past the 0.3 s jump
  const Vec3 pivot = spawner->_stackingPoint->GetTransform().Position();
  for (int k = 0; k < 2; ++k) {
    const Vec3 p = spawner->spawnedPickables[static_cast<size_t>(k)]->GetTransform().Position();
    const Vec3 expected = pivot + Tillwork::ArcadeIdleHelper::GetPoint(k, spawner->RowColumnHeight);
    EXPECT_NEAR(p.x, expected.x, 1e-4f) << k;
    EXPECT_NEAR(p.y, expected.y, 1e-4f) << k;
    EXPECT_NEAR(p.z, expected.z, 1e-4f) << k;
  }
}

// Nothing while walking; standing, one item per pick time from the top of the pile, until the
// carrier's pile is full.
TEST_F(SourceStationTest, AStandingCarrierReceivesOneItemPerPickTimeUntilFull) {
  FillPile(spawner);
  const Pickable* top = spawner->spawnedPickables.back().Get();
  InventoryManager* player = MakeCarrier("Player", ArcadeIdleMoverType::PLAYER, 3);
  Walk(player, true);
  zone->OnTriggerEnter(ColliderOf(player));
  Seconds(2.f);
  EXPECT_EQ(Held(player), 0);

  Walk(player, false);
  world.Step(kTick);  // the routine notices at its next frame
  EXPECT_EQ(Held(player), 1);
  EXPECT_EQ(top->GetObject().Parent(), player->ReturnStackPoint());  // last in, first out
  Seconds(kPickTime - kTick);
  EXPECT_EQ(Held(player), 1);
  Seconds(kTick);
  EXPECT_EQ(Held(player), 2);
  Seconds(kPickTime);
  EXPECT_EQ(Held(player), 3);
  Seconds(3.f);
  EXPECT_EQ(Held(player), 3);
  EXPECT_GE(spawner->PileCount(), 1);  // the pile refills, the full carrier takes no more
  EXPECT_EQ(BarsInPlay(), static_cast<size_t>(Held(player) + spawner->PileCount()));
}

TEST_F(SourceStationTest, LeavingStopsTheHandOutAtOnceAndTheItemInFlightStillLands) {
  FillPile(spawner);
  InventoryManager* player = MakeCarrier("Player", ArcadeIdleMoverType::PLAYER, 3);
  zone->OnTriggerEnter(ColliderOf(player));  // the first item goes at once
  EXPECT_EQ(Held(player), 1);
  zone->OnTriggerExit(ColliderOf(player));
  Seconds(3.f);
  EXPECT_EQ(Held(player), 1);
  const Object* stack = player->ReturnStackPoint();
  ASSERT_EQ(stack->Children().size(), 1u);
  const Vec3 landed = stack->Children()[0]->GetTransform().LocalPosition();
  EXPECT_NEAR(landed.x, 0.f, 1e-4f);
  EXPECT_NEAR(landed.z, 0.f, 1e-4f);
}

// One handle: the last carrier to enter is the one any exit stops; the first one's routine runs on.
TEST_F(SourceStationTest, AnyExitStopsTheRoutineOfTheLastCarrierToEnter) {
  FillPile(spawner);
  spawner->_oreExtractionSec = 1000.f;  // no refill during the test
  InventoryManager* first = MakeCarrier("First", ArcadeIdleMoverType::PLAYER, 3);
  InventoryManager* second = MakeCarrier("Second", ArcadeIdleMoverType::PLAYER, 3);
  zone->OnTriggerEnter(ColliderOf(first));
  zone->OnTriggerEnter(ColliderOf(second));
  zone->OnTriggerExit(ColliderOf(first));
  Seconds(2.f);
  EXPECT_EQ(Held(second), 1);  // stopped by the other carrier's exit
  EXPECT_EQ(Held(first), 3);   // nobody can stop it any more; it stops taking when full
}

TEST_F(SourceStationTest, TheSpawnersOwnZoneHandsNothingOut) {
  FillPile(spawner);
  InventoryManager* player = MakeCarrier("Player", ArcadeIdleMoverType::PLAYER, 3);
  spawner->OnTriggerEnter(ColliderOf(player));
  Seconds(2.f);
  EXPECT_EQ(Held(player), 0);
  EXPECT_EQ(spawner->PileCount(), 4);
}

// An employee's take: one item when it can take one; otherwise nothing leaves the station and no
// item ends up outside a pile.
TEST_F(SourceStationTest, AICollectGivesAtMostOneItemAndPopsOnlyForACarrierThatCanTakeIt) {
  struct Case {
    const char* name;
    ArcadeIdleMoverType type;
    int room;
    int preload;  // items the carrier already holds
    bool walking;
    int received;
  };
  const Case cases[] = {
      {"employee with room", ArcadeIdleMoverType::EMPLOYEE, 3, 0, false, 1},
      {"employee full", ArcadeIdleMoverType::EMPLOYEE, 1, 1, false, 0},
      {"walking player", ArcadeIdleMoverType::PLAYER, 3, 0, true, 0},
  };
  FillPile(spawner);
  spawner->_oreExtractionSec = 1000.f;  // no refill during the test
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InventoryManager* carrier = MakeCarrier("Carrier" + std::to_string(n++), c.type, c.room);
    for (int k = 0; k < c.preload; ++k) carrier->AddPickable(spawner->GetPickable());
    Walk(carrier, c.walking);
    const int pileBefore = spawner->PileCount();
    const size_t barsBefore = BarsInPlay();
    (void)carrier->StartRoutine(zone->AI_Collect(carrier));
    Seconds(1.f);
    EXPECT_EQ(Held(carrier), c.preload + c.received);
    EXPECT_EQ(spawner->PileCount(), pileBefore - c.received);
    EXPECT_EQ(BarsInPlay(), barsBefore);
    Walk(carrier, false);
    Seconds(1.f);
    EXPECT_EQ(Held(carrier), c.preload + c.received);  // one call, at most one item, ever
  }
}

}  // namespace
