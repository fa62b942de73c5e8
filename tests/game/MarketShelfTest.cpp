// Market shelves: slots filled in list order, one item per stay notification while a carrier
// stands in the volume, the pace of routines already running, the capacity bound, the stock
// text, customers kept from starting transfers, and the hand-out to customers.
#include "game/store/market/MarketShelf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Label.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/audio/AudioClip.h>
#include <engine/audio/AudioSource.h>
#include <engine/audio/AudioSystem.h>
#include <engine/audio/SilentAudioBackend.h>
#include <engine/physics/BoxCollider.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/Sounds.h"
#include "game/store/market/ShelfSlot.h"
#include "support/ScopedValue.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::InventoryManager;
using Tillwork::Pickables::Pickable;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kTick = 0.25f;    // seconds; a frame length that sums exactly
constexpr float kSellRate = 1.f;  // transfers per second: one pause is 4 frames

// A level with pools of bars and pods, and shelves of bars made on demand whose slots stand
// 1 unit apart along x. Shelves are told of carriers directly.
class MarketShelfTest : public ::testing::Test {
 protected:
  MarketShelfTest() {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    bars = MakePool("Bar");
    pods = MakePool("Pod");
  }

  PickablePoolerSO* MakePool(const std::string& name) {
    auto& data = world.Assets().Add<Tillwork::Pickables::PickableData>(name + "Data");
    data.IsVisible = true;
    auto* pool = &world.Assets().Add<PickablePoolerSO>(name + "Pool");
    pool->_maxSize = 20;
    pool->_behaviour = engine::TemplateRef(&world.Assets().AddTemplate(
        name, engine::Json::parse(R"({"name": ")" + name +
                                  R"(", "components": [{"type": "Pickable", "_pickableData": ")" +
                                  name + R"(Data"}]})")));
    return pool;
  }

  // A shelf at (0, 0, 10) with `slots` slot children, and a stock label when `labelled`.
  MarketShelf* MakeShelf(int slots, bool labelled = true) {
    Object* o = world.CreateObject("Shelf");
    o->SetActive(false);
    o->GetTransform().SetPosition({0, 0, 10});
    for (int i = 0; i < slots; ++i) {
      Object* s = world.CreateObject("Slot" + std::to_string(i), o);
      s->GetTransform().SetPosition({static_cast<float>(i), 1, 10});
      s->AddComponent<ShelfSlot>();
    }
    auto* shelf = o->AddComponent<MarketShelf>();
    shelf->_sellRate = kSellRate;
    shelf->pickableToSend = bars;
    shelf->neededPickablePool = bars;
    if (labelled) shelf->shelfStockUI = world.CreateObject("Stock")->AddComponent<engine::Label>();
    o->SetActive(true);
    world.Step(kTick);  // the first frame
    return shelf;
  }

  // A carrier of pile room `room`; with a mover (player, employee) or without (a customer).
  InventoryManager* MakeCarrier(const std::string& name, bool withMover, int room = 10,
                                int layer = 1) {
    const std::string mover =
        withMover ? R"({"type": "ArcadeIdleMover", "ArcadeIdleMoverType": "PLAYER"},)" : "";
    const std::string moverRef = withMover ? R"("_arcadeIdleMover": ")" + name + R"(",)" : "";
    const std::string json = R"({"name": ")" + name + R"(", "position": [0, 0, -4], "layer": )" +
                             std::to_string(layer) + R"(,
      "components": [{"type": "Rigidbody", "useGravity": false, "isKinematic": true},
        {"type": "BoxCollider", "size": [0.6, 1.6, 0.6]}, )" +
                             mover + R"(
        {"type": "InventoryManager", )" +
                             moverRef + R"(
         "_inventoryVisible": {"stackingPoint": ")" +
                             name + R"(/Stack",
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": )" +
                             std::to_string(room) + R"(, "HeightOffset": 0.25}}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]}]})";
    const engine::TemplateRef t(&world.Assets().AddTemplate(name, engine::Json::parse(json)));
    return world.Instantiate(t)->GetComponent<InventoryManager>();
  }

  // The items added, bottom first.
  std::vector<Pickable*> Give(InventoryManager* carrier, PickablePoolerSO* pool, int count) {
    std::vector<Pickable*> added;
    for (int i = 0; i < count; ++i) {
      added.push_back(pool->TakeFromPool());
      carrier->AddPickable(added.back());
    }
    world.Step(kTick);
    return added;
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kTick)); i < n; ++i) world.Step(kTick);
  }
  // Puts `m`'s body at `at`, where the physics finds it at its next step.
  static void Place(InventoryManager* m, const Vec3& at) {
    m->GetTransform().SetPosition(at);
    m->GetObject().GetComponent<engine::Rigidbody>()->MovePosition(at);
  }
  static engine::Collider& ColliderOf(InventoryManager* m) {
    return *m->GetObject().GetComponent<engine::Collider>();
  }
  static int Held(InventoryManager* m) { return m->_inventoryVisible.pickableIndex; }
  static int Filled(const MarketShelf* shelf) {
    int n = 0;
    for (const auto& s : shelf->ShelfSlots) n += s->isAvailable ? 0 : 1;
    return n;
  }
  static std::string Stock(const MarketShelf* shelf) { return shelf->shelfStockUI->Text(); }

  engine::World world;
  PickablePoolerSO* bars = nullptr;
  PickablePoolerSO* pods = nullptr;
};

TEST_F(MarketShelfTest, CreationListsTheSlotsInHierarchyOrder) {
  MarketShelf* shelf = MakeShelf(4);
  ASSERT_EQ(shelf->ShelfSlots.size(), 4u);
  EXPECT_EQ(shelf->MaximumCapacityOfShelf, 4);
  EXPECT_EQ(shelf->totalShelvesInMarket, 4);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(shelf->ShelfSlots[static_cast<size_t>(i)]->GetObject().Name(),
              "Slot" + std::to_string(i));
  EXPECT_EQ(shelf->ReturnEmptySlot(), shelf->ShelfSlots[0].Get());
  EXPECT_EQ(Stock(shelf), "0/4");
}

TEST_F(MarketShelfTest, EachStayTakesOneItemIntoTheNextSlotAndItFliesThere) {
  MarketShelf* shelf = MakeShelf(4);
  InventoryManager* player = MakeCarrier("Player", true);
  std::vector<Pickable*> expected = Give(player, bars, 3);
  std::reverse(expected.begin(), expected.end());  // the top of the pile goes first

  for (int n = 1; n <= 3; ++n) {
    shelf->OnTriggerStay(ColliderOf(player));
    EXPECT_EQ(shelf->currentCapacityOfShelf, n);
    EXPECT_EQ(Filled(shelf), n);
    EXPECT_EQ(Held(player), 3 - n);
    world.Step(kTick);
    EXPECT_EQ(Stock(shelf), std::to_string(n) + "/4");
  }
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(shelf->ShelfSlots[i]->Pickable.Get(), expected[i]) << i;
  EXPECT_TRUE(shelf->ShelfSlots[3]->isAvailable);

  Seconds(MarketShelf::kPlaceSeconds);
  for (size_t i = 0; i < 3; ++i) {
    const Vec3 at = expected[i]->GetTransform().Position();
    EXPECT_NEAR(at.x, static_cast<float>(i), 1e-4f);
    EXPECT_NEAR(at.y, 1.f, 1e-4f);
    EXPECT_NEAR(at.z, 10.f, 1e-4f);
  }
}

TEST_F(MarketShelfTest, ARunningRoutineTakesOneItemPerPauseAndLeavingStopsOnlyTheLast) {
  MarketShelf* shelf = MakeShelf(6);
  InventoryManager* player = MakeCarrier("Player", true);
  Give(player, bars, 6);

  shelf->OnTriggerStay(ColliderOf(player));  // routine A
  EXPECT_EQ(Held(player), 5);
  world.Step(kTick);
  shelf->OnTriggerStay(ColliderOf(player));  // routine B, the one stored
  EXPECT_EQ(Held(player), 4);
  shelf->OnTriggerExit(ColliderOf(player));  // stops B only
  Seconds(1.f - kTick);                      // A's pause of 1 / _sellRate ends
  EXPECT_EQ(Held(player), 3);
  Seconds(1.f);
  EXPECT_EQ(Held(player), 2);
  Seconds(2.f);
  EXPECT_EQ(Held(player), 0);
  EXPECT_EQ(shelf->currentCapacityOfShelf, 6);
}

TEST_F(MarketShelfTest, AFullShelfTakesNothingEvenFromParallelRoutines) {
  MarketShelf* shelf = MakeShelf(2);
  InventoryManager* player = MakeCarrier("Player", true);
  InventoryManager* employee = MakeCarrier("Employee", true);
  Give(player, bars, 3);
  Give(employee, bars, 3);
  for (int i = 0; i < 4; ++i) {
    shelf->OnTriggerStay(ColliderOf(player));
    shelf->OnTriggerStay(ColliderOf(employee));
    world.Step(kTick);
  }
  Seconds(3.f);
  EXPECT_EQ(shelf->currentCapacityOfShelf, 2);
  EXPECT_EQ(Held(player) + Held(employee), 4);
  EXPECT_FALSE(shelf->CanPlaceInMarket());
  EXPECT_FALSE(shelf->CheckForAI(bars));
  EXPECT_EQ(Stock(shelf), "2/2");
}

TEST_F(MarketShelfTest, OnlyTheShelfsKindLeavesACarrierHoldingTwoKinds) {
  MarketShelf* shelf = MakeShelf(4);
  InventoryManager* player = MakeCarrier("Player", true);
  Give(player, bars, 2);
  Give(player, pods, 2);  // pods on top
  for (int i = 0; i < 4; ++i) {
    shelf->OnTriggerStay(ColliderOf(player));
    world.Step(kTick);
  }
  EXPECT_EQ(shelf->currentCapacityOfShelf, 2);
  EXPECT_EQ(Held(player), 2);
  EXPECT_TRUE(player->ContainsPickable(pods));
  EXPECT_FALSE(player->ContainsPickable(bars));
}

// The store's sound board with a pick-up clip of 10 s, so every play is still sounding when
// counted; the shelf is told of the player every step, as the physics does while it stands there.
TEST_F(MarketShelfTest, StandingAtAShelfSoundsOnlyForTheItemsItTakes) {
  auto* backend =
      &static_cast<engine::SilentAudioBackend&>(world.GetSystem<engine::AudioSystem>()->Backend());
  auto* pickUp = &world.Assets().Add<engine::AudioClip>("PickUp");
  pickUp->SetSamples(std::vector<float>(80000, 0.1f), 8000);
  Object* board = world.CreateObject("Sounds");
  board->AddComponent<engine::AudioSource>()->playOnAwake = false;
  board->AddComponent<Sounds>()->pickUpSound = pickUp;
  const auto pickUps = [&] {
    return std::count_if(backend->Voices().begin(), backend->Voices().end(),
                         [&](const auto& v) { return v.clip == pickUp; });
  };

  MarketShelf* shelf = MakeShelf(4);
  InventoryManager* player = MakeCarrier("Player", true);
  Give(player, pods, 2);  // nothing of the shelf's kind
  for (int step = 0; step < 20; ++step) {
    shelf->OnTriggerStay(ColliderOf(player));
    world.Step(kTick);
  }
  EXPECT_EQ(pickUps(), 0);
  EXPECT_EQ(Held(player), 2);

  Give(player, bars, 2);
  for (int step = 0; step < 20; ++step) {
    shelf->OnTriggerStay(ColliderOf(player));
    world.Step(kTick);
  }
  EXPECT_EQ(shelf->currentCapacityOfShelf, 2);
  EXPECT_EQ(pickUps(), 2) << "one for each bar that left the pile";
}

TEST_F(MarketShelfTest, ACustomersBodyStartsNoTransfer) {
  MarketShelf* shelf = MakeShelf(4);
  InventoryManager* customer = MakeCarrier("Customer", false);
  Give(customer, bars, 2);
  for (int i = 0; i < 4; ++i) {
    shelf->OnTriggerStay(ColliderOf(customer));
    world.Step(kTick);
  }
  shelf->OnTriggerExit(ColliderOf(customer));
  EXPECT_EQ(Held(customer), 2);
  EXPECT_EQ(shelf->currentCapacityOfShelf, 0);
  EXPECT_TRUE(shelf->_cor.IsNull());
}

TEST_F(MarketShelfTest, EmployeesStartTheRoutineThemselves) {
  MarketShelf* shelf = MakeShelf(3);
  InventoryManager* employee = MakeCarrier("Employee", true);
  Give(employee, bars, 2);
  EXPECT_TRUE(shelf->CheckForAI(bars));
  EXPECT_FALSE(shelf->CheckForAI(pods));  // a different kind, though slots are free
  employee->StartRoutine(shelf->GiveToAI(engine::Ref<InventoryManager>(employee)));
  EXPECT_EQ(shelf->currentCapacityOfShelf, 1);
  Seconds(1.f);
  EXPECT_EQ(shelf->currentCapacityOfShelf, 2);
  EXPECT_EQ(shelf->CountOfAvailableShelf(), 1);
}

TEST_F(MarketShelfTest, CustomersEmptySlotsInOrderAndTheFirstSlotsAreRefilled) {
  MarketShelf* shelf = MakeShelf(3);
  EXPECT_EQ(shelf->GiveCustomerItem(), nullptr);  // nothing placed: no change
  EXPECT_EQ(shelf->currentCapacityOfShelf, 0);

  InventoryManager* player = MakeCarrier("Player", true);
  Give(player, bars, 5);
  for (int i = 0; i < 3; ++i) {
    shelf->OnTriggerStay(ColliderOf(player));
    world.Step(kTick);
  }
  Seconds(1.f);  // every routine wakes to a full shelf and ends
  EXPECT_EQ(Held(player), 2);
  // A customer takes two: the first slots, which it clears itself.
  for (size_t i = 0; i < 2; ++i) {
    ShelfSlot* slot = shelf->GiveCustomerItem();
    ASSERT_EQ(slot, shelf->ShelfSlots[i].Get());
    EXPECT_FALSE(slot->isAvailable);  // not cleared by the shelf
    EXPECT_NE(slot->Pickable.Get(), nullptr);
    slot->ClearSlot();
    EXPECT_TRUE(slot->isAvailable);
    EXPECT_EQ(slot->Pickable.Get(), nullptr);
  }
  EXPECT_EQ(shelf->currentCapacityOfShelf, 1);
  world.Step(kTick);
  EXPECT_EQ(Stock(shelf), "1/3");

  shelf->OnTriggerStay(ColliderOf(player));
  EXPECT_FALSE(shelf->ShelfSlots[0]->isAvailable);
  EXPECT_TRUE(shelf->ShelfSlots[1]->isAvailable);
  EXPECT_EQ(shelf->currentCapacityOfShelf, 2);
}

TEST_F(MarketShelfTest, AnOccupiedSlotWhoseItemIsGoneIsSkipped) {
  MarketShelf* shelf = MakeShelf(2);
  InventoryManager* player = MakeCarrier("Player", true);
  Give(player, bars, 2);
  for (int i = 0; i < 2; ++i) {
    shelf->OnTriggerStay(ColliderOf(player));
    world.Step(kTick);
  }
  world.Destroy(&shelf->ShelfSlots[0]->Pickable->GetObject());
  world.Step(kTick);
  EXPECT_EQ(shelf->GiveCustomerItem(), shelf->ShelfSlots[1].Get());
  EXPECT_EQ(shelf->currentCapacityOfShelf, 1);
}

TEST_F(MarketShelfTest, AShelfWithoutSlotsTakesNothingAndReadsZeroOfZero) {
  MarketShelf* shelf = MakeShelf(0);
  InventoryManager* player = MakeCarrier("Player", true);
  Give(player, bars, 1);
  shelf->OnTriggerStay(ColliderOf(player));
  world.Step(kTick);
  EXPECT_EQ(shelf->MaximumCapacityOfShelf, 0);
  EXPECT_EQ(Held(player), 1);
  EXPECT_FALSE(shelf->CanPlaceInMarket());
  EXPECT_EQ(Stock(shelf), "0/0");
}

TEST_F(MarketShelfTest, EnablingAShelfStartsCustomerTrafficThroughTheHook) {
  MarketShelf* shelf = MakeShelf(1, false);  // no customer manager: traffic starts nowhere
  static int starts = 0;
  starts = 0;
  auto* const installed = MarketShelf::StartCustomerTraffic;  // the customers' own, from set-up
  {
    const ScopedValue<void (*)(engine::World&)> hook(MarketShelf::StartCustomerTraffic,
                                                     [](engine::World&) { ++starts; });
    shelf->GetObject().SetActive(false);
    shelf->GetObject().SetActive(true);
  }
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(MarketShelf::StartCustomerTraffic, installed) << "the hook is given back, not cleared";
  world.Step(kTick);  // no label: the stock text is skipped
}

// Through the physics: the shelf's trigger volume reports the player's body every physics step,
// so a frame of several steps unloads several items; a customer's body (no mover) keeps its own.
TEST_F(MarketShelfTest, BodiesStandingInTheVolumeThroughThePhysics) {
  MarketShelf* shelf = MakeShelf(6);
  auto* volume = shelf->GetObject().AddComponent<engine::BoxCollider>();
  volume->SetSize({4, 2, 4});
  volume->SetTrigger(true);
  InventoryManager* customer = MakeCarrier("Customer", false, 10, 2);
  Give(customer, bars, 2);
  Place(customer, {0, 0, 10});
  InventoryManager* player = MakeCarrier("Player", true);
  Give(player, bars, 3);
  Place(player, {0, 0, 10});
  Seconds(0.5f);
  EXPECT_EQ(Held(player), 0);
  EXPECT_EQ(Held(customer), 2);
  EXPECT_EQ(shelf->currentCapacityOfShelf, 3);
  EXPECT_EQ(Stock(shelf), "3/6");
}

}  // namespace
