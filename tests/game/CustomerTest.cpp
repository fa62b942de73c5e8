// Customers: the spawn routine's limit and pacing, the shelf choice, the take of one item per
// frame up to the wanted count, a full stack that leaves items on the shelf, a customer created
// before any shelf opens, the arrival actions, the cashier's line as customers meet it, and the
// walk value while waiting at the shelf.
#include "game/store/customers/Customer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Label.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>
#include <engine/animation/AnimatorController.h>
#include <engine/navigation/NavMeshAgent.h>
#include <engine/navigation/NavigationSystem.h>

#include "game/GameSetup.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/cashier/CashierManager.h"
#include "game/store/customers/CustomerManager.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/market/ShelfSlot.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::InventoryManager;
using Tillwork::Pickables::Pickable;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kTick = 0.25f;  // seconds; a frame length that sums exactly

class CustomerTest : public ::testing::Test {
 protected:
  CustomerTest() {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    auto& data = world.Assets().Add<Tillwork::Pickables::PickableData>("BarData");
    data.IsVisible = true;
    bars = &world.Assets().Add<PickablePoolerSO>("BarPool");
    bars->_maxSize = 40;
    bars->_behaviour = engine::TemplateRef(&world.Assets().AddTemplate(
        "Bar",
        engine::Json::parse(
            R"({"name": "Bar", "components": [{"type": "Pickable", "_pickableData": "BarData"}]})")));
  }

  // The customer template, its stack `room` items high.
  engine::TemplateRef CustomerTemplate(int room) {
    const std::string name = "Customer" + std::to_string(room);
    const std::string json = R"({"name": ")" + name + R"(", "components": [
        {"type": "InventoryManager", "_inventoryVisible": {"stackingPoint": ")" +
                             name + R"(/Stack",
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": )" +
                             std::to_string(room) +
                             R"(, "HeightOffset": 0.25}}},
        {"type": "Customer", "inventory": ")" +
                             name + R"(", "quantityText": ")" + name + R"(/Bubble/Quantity"}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]},
                   {"name": "Bubble", "children": [{"name": "Quantity", "components": [{"type": "Label"}]}]}]})";
    const engine::Template* existing = world.Assets().FindTemplate(name);
    return engine::TemplateRef(
        existing ? existing : &world.Assets().AddTemplate(name, engine::Json::parse(json)));
  }

  Customer* MakeCustomer(int room = 10) {
    Customer* c = world.Instantiate(CustomerTemplate(room))->GetComponent<Customer>();
    world.Step(kTick);  // its first frame
    return c;
  }

  // A shelf of `slots` slots at (0, 0, 10), `stocked` of them holding a bar.
  MarketShelf* MakeShelf(int slots, int stocked) {
    Object* o = world.CreateObject("Shelf");
    o->SetActive(false);
    o->GetTransform().SetPosition({0, 0, 10});
    for (int i = 0; i < slots; ++i)
      world.CreateObject("Slot" + std::to_string(i), o)->AddComponent<ShelfSlot>();
    auto* shelf = o->AddComponent<MarketShelf>();
    shelf->pickableToSend = bars;
    shelf->neededPickablePool = bars;
    shelf->marketShelfPng = "bar";
    o->SetActive(true);
    world.Step(kTick);
    Stock(shelf, stocked);
    return shelf;
  }

  void Stock(MarketShelf* shelf, int count) {
    for (const auto& ref : shelf->ShelfSlots) {
      ShelfSlot* s = ref.Get();
      if (count == 0) break;
      if (!s->isAvailable) continue;
      s->isAvailable = false;
      s->Pickable = bars->TakeFromPool();
      ++shelf->currentCapacityOfShelf;
      --count;
    }
  }

  static int Stocked(const MarketShelf* shelf) {
    return shelf->totalShelvesInMarket - shelf->CountOfAvailableShelf();
  }
  static int Held(const Customer* c) { return c->inventory.Get()->_inventoryVisible.pickableIndex; }

  CustomerManager* MakeManager() {
    Object* o = world.CreateObject("CustomerManager");
    auto* m = o->AddComponent<CustomerManager>();
    Object* spawn = world.CreateObject("Spawn");
    spawn->GetTransform().SetPosition({3, 0, -2});
    m->centerPoint = spawn;
    m->customerTemplate = CustomerTemplate(10);
    return m;
  }

  int Customers() {
    std::vector<Customer*> found;
    world.FindObjectsOfType<Customer>(found, false);
    return static_cast<int>(found.size());
  }

  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(std::lround(s / kTick)); i < n; ++i) world.Step(kTick);
  }

  // A counter with a line of three running west, found through its manager.
  Cashier* MakeCashier() {
    Object* o = world.CreateObject("Counter");
    o->GetTransform().SetPosition({0, 0, -6});
    auto* cashier = o->AddComponent<Cashier>();
    for (int i = 0; i < 3; ++i) {
      Object* place = world.CreateObject("Line " + std::to_string(i), o);
      place->GetTransform().SetLocalPosition({-1.2f * static_cast<float>(i), 0, 1});
      cashier->cashierLineTransforms.emplace_back(place);
    }
    world.CreateObject("CashierManager")->AddComponent<CashierManager>()->Cashier = cashier;
    return cashier;
  }

  static float Yaw(const Customer* c) {
    return engine::EulerFromQuat(c->GetTransform().Rotation()).y;
  }

  // A customer with an animator of "WalkSpeed", at a shelf of its own with nothing on it.
  Customer* MakeAnimatedCustomer() {
    if (walkController.parameters.empty()) {
      walkController.parameters = {{"WalkSpeed", engine::AnimatorParameterType::Float}};
      walkController.states.resize(1);
      walkController.states[0].name = "Idle";
      walkController.Build();
    }
    (void)MakeShelf(4, 0);
    Object* o = world.Instantiate(CustomerTemplate(10));
    auto* anim = world.CreateObject("Rig", o)->AddComponent<engine::Animator>();
    anim->SetController(&walkController);
    Customer* c = o->GetComponent<Customer>();
    c->animator = anim;
    return c;
  }

  engine::AnimatorController walkController;  // outlives the world
  engine::World world;
  PickablePoolerSO* bars = nullptr;
};

TEST_F(CustomerTest, SpawnRoutineHonoursTheLimitOnceAtItsStart) {
  struct Case {
    int present;
    int count;
    bool allowed;
    int created;
  };
  for (const Case c :
       {Case{6, 2, true, 0}, Case{5, 3, true, 3}, Case{0, 0, true, 0}, Case{0, 2, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.present << " present, count " << c.count);
    CustomerManager* m = MakeManager();
    for (int i = 0; i < c.present; ++i) (void)MakeCustomer();
    m->canSpawnEnemies = c.allowed;
    const int before = Customers();
    m->SpawnEnemies(c.count);
    Seconds(2.f * static_cast<float>(c.count) + 3.f);
    EXPECT_EQ(Customers() - before, c.created);
    std::vector<Customer*> all;
    world.FindObjectsOfType<Customer>(all, false);
    for (Customer* cu : all) world.Destroy(&cu->GetObject());
    world.Destroy(&m->GetObject());
    world.Step(kTick);
  }
}

TEST_F(CustomerTest, OpeningAShelfStartsTrafficAtTheSpawnPoint) {
  MakeManager();
  world.Step(kTick);  // the manager installs the shelf hook
  MarketShelf* shelf = MakeShelf(6, 6);
  EXPECT_EQ(Customers(), 0);  // the first arrives after 1 to 3 seconds
  Seconds(5.f);
  ASSERT_EQ(Customers(), 2);
  std::vector<Customer*> found;
  world.FindObjectsOfType<Customer>(found, false);
  for (const Customer* c : found) {
    EXPECT_EQ(c->_marketShelf.Get(), shelf);
    EXPECT_LT(glm::distance(c->GetTransform().Position(), Vec3(3, 0, -2)),
              1e-4f);  // no agent: stays put
  }
}

TEST_F(CustomerTest, AShelfLoadedBeforeTheManagerStillStartsTraffic) {
  (void)CustomerTemplate(10);
  const engine::TemplateRef store(
      &world.Assets().AddTemplate("Store", engine::Json::parse(R"({"name": "Store",
      "children": [
        {"name": "Shelf", "components": [{"type": "MarketShelf", "ShelfSlots": ["Store/Shelf/Slot"]}],
         "children": [{"name": "Slot", "components": [{"type": "ShelfSlot"}]}]},
        {"name": "Spawn", "position": [3, 0, -2]},
        {"name": "Customers", "components": [{"type": "CustomerManager", "centerPoint": "Store/Spawn",
                                              "customerTemplate": "Customer10"}]}]})")));
  world.Instantiate(store);
  Seconds(5.f);
  EXPECT_EQ(Customers(), 2);
}

TEST_F(CustomerTest, TakesOneItemPerFrameUpToTheWantedCount) {
  world.GetRandom().Seed(7);
  for (int run = 0; run < 12; ++run) {
    MarketShelf* shelf = MakeShelf(8, 8);
    Customer* c = MakeCustomer();  // no agent: it has arrived at once
    ASSERT_GE(c->amountToCollect, 1);
    ASSERT_LE(c->amountToCollect, 5);
    EXPECT_EQ(c->quantityText.Get()->Text(), std::to_string(c->amountToCollect));
    for (int frame = 1; frame <= c->amountToCollect; ++frame) {
      world.Step(kTick);
      EXPECT_EQ(c->totalCollectedCount, frame);
      EXPECT_EQ(Held(c), frame);
      EXPECT_EQ(Stocked(shelf), 8 - frame);
      EXPECT_EQ(c->quantityText.Get()->Text(), std::to_string(c->amountToCollect - frame));
    }
    Seconds(1.f);
    EXPECT_EQ(c->totalCollectedCount, c->amountToCollect);
    EXPECT_EQ(Stocked(shelf), 8 - c->amountToCollect);
    EXPECT_FALSE(c->quantityText.Get()->GetObject().Parent()->ActiveSelf());
    // Without a cashier there is no line: the customer waits at the shelf.
    EXPECT_EQ(c->CustomerState, CustomerState::PickUpItems);
    world.Destroy(&c->GetObject());
    world.Destroy(&shelf->GetObject());
    world.Step(kTick);
  }
}

// Over seeded runs every wanted count from 1 to 5 occurs, and no other.
TEST_F(CustomerTest, WantsEveryCountFromOneToFiveOverSeededRuns) {
  std::set<int> wanted;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    world.GetRandom().Seed(seed);
    Customer* c = MakeCustomer();
    wanted.insert(c->amountToCollect);
    world.Destroy(&c->GetObject());
    world.Step(kTick);
  }
  EXPECT_EQ(wanted, (std::set<int>{1, 2, 3, 4, 5}));
}

TEST_F(CustomerTest, WalksToItsShelfAndStopsWithinReach) {
  engine::NavigationSystem::Of(world).ExtraGeometry().AddBox({0, -0.1f, 0}, {30, 0.2f, 30}, true);
  MarketShelf* shelf = MakeShelf(6, 6);
  Object* o = world.Instantiate(CustomerTemplate(10));
  auto* agent = o->AddComponent<engine::NavMeshAgent>();
  Customer* c = o->GetComponent<Customer>();
  c->agent = agent;
  world.Step(kTick);
  ASSERT_TRUE(agent->HasPath());
  EXPECT_EQ(c->CustomerState, CustomerState::GoToShelf);
  float walked = 0.f;
  while (c->CustomerState == CustomerState::GoToShelf && walked < 10.f) {
    world.Step(1.f / 60.f);
    walked += 1.f / 60.f;
  }
  EXPECT_EQ(c->CustomerState, CustomerState::PickUpItems);
  EXPECT_TRUE(agent->IsStopped());
  const float left = glm::distance(o->GetTransform().Position(), shelf->GetTransform().Position());
  EXPECT_LE(left, Customer::kShelfReachDistance + 0.1f);
  EXPECT_GT(left, 1.5f);  // it stopped on reaching, not at the shelf itself
}

TEST_F(CustomerTest, AnEmptyShelfKeepsTheCustomerWaitingForStock) {
  MarketShelf* shelf = MakeShelf(4, 0);
  Customer* c = MakeCustomer();
  c->amountToCollect = 3;
  Seconds(2.f);
  EXPECT_EQ(c->totalCollectedCount, 0);
  Stock(shelf, 1);
  Seconds(1.f);
  EXPECT_EQ(c->totalCollectedCount, 1);
  EXPECT_EQ(c->_marketShelf.Get(), shelf);
}

// At the shelf the customer asks on every frame for the walk value to ease to 0 over 0.1 s. What
// its animator shows, frame by frame and to the bit, is what a tween made on every frame (after
// the first frame's ease to 1 over 1 s) gives, whatever the frame length; an item stocked in the
// middle changes nothing in that.
TEST_F(CustomerTest, TheWalkValueAtTheShelfIsThatOfATweenMadeOnEveryFrame) {
  const float frames[] = {1.f / 60.f, 1.f / 30.f, 0.05f, 0.25f};  // seconds
  for (const float frame : frames) {
    Customer* c = MakeAnimatedCustomer();
    auto* shelf = world.FindObjectOfType<MarketShelf>();
    auto* reference = world.CreateObject("Reference")->AddComponent<engine::Animator>();
    reference->SetController(&walkController);
    const auto walkTo = [&](float value, float seconds) {
      (void)world.Tweens()
          .Float([reference] { return reference->GetFloat("WalkSpeed"); },
                 [reference](float v) { reference->SetFloat("WalkSpeed", v); }, value, seconds)
          .SetTarget(&reference->GetObject());  // ends with the animator
    };
    walkTo(1.f, 1.f);  // made in the same frame as the customer's first
    const int count = static_cast<int>(std::lround(8.f / frame));
    for (int i = 0; i < count; ++i) {
      if (c->CustomerState == CustomerState::PickUpItems) walkTo(0.f, 0.1f);
      if (i == count / 2) Stock(shelf, 1);
      world.Step(frame);
      ASSERT_EQ(std::bit_cast<uint32_t>(c->animator.Get()->GetFloat("WalkSpeed")),
                std::bit_cast<uint32_t>(reference->GetFloat("WalkSpeed")))
          << "frame length " << frame << ", frame " << i;
    }
    EXPECT_EQ(c->CustomerState, CustomerState::PickUpItems);
    EXPECT_EQ(c->totalCollectedCount, 1);
    world.Destroy(&c->GetObject());
    world.Destroy(&shelf->GetObject());
    world.Destroy(&reference->GetObject());
    world.Step(frame);
  }
}

// The same at the line position, where the arrival actions ask for the ease to 0 and the turn
// along the line on every frame, with the line's own walk tweens among them and a frame that asks
// twice; the turn is that of a turn made on every asking, to the bit.
TEST_F(CustomerTest, TheWalkValueAtTheLineIsThatOfATweenMadeOnEveryAsking) {
  struct Case {
    float frame;      // seconds
    int otherAt;      // the frame that also asks for a walk to 1 over 0.3 s
    bool otherFirst;  // asked for before that frame's arrival actions
    int twiceFrom;    // from this frame on the arrival actions run twice a frame, for 5 frames
  };
  const Case cases[] = {
      {1.f / 60.f, 120, true, 4}, {1.f / 60.f, 300, false, 120}, {1.f / 30.f, 60, false, 2},
      {0.05f, 40, true, 90},      {0.05f, 200, false, 1},        {0.25f, 10, false, 20},
  };
  for (const Case& k : cases) {
    Customer* c = MakeAnimatedCustomer();
    auto* shelf = world.FindObjectOfType<MarketShelf>();
    auto* reference = world.CreateObject("Reference")->AddComponent<engine::Animator>();
    reference->SetController(&walkController);
    const auto walkTo = [&](float value, float seconds) {
      (void)world.Tweens()
          .Float([reference] { return reference->GetFloat("WalkSpeed"); },
                 [reference](float v) { reference->SetFloat("WalkSpeed", v); }, value, seconds)
          .SetTarget(&reference->GetObject());
    };
    walkTo(1.f, 1.f);
    Object* turned = world.CreateObject("Turned");  // turns as a turn made on every asking does
    world.Step(k.frame);                            // the customer's first frame
    c->CustomerState = CustomerState::PayAndGo;     // its own frames ask for nothing more
    Object* linePos = world.CreateObject("Line1");
    c->IsFirstOnLine(linePos);
    for (int i = 0; i < 400; ++i) {
      const bool other = i == k.otherAt;
      if (other && k.otherFirst) {
        c->SetWalkAnimation(1.f, 0.3f);
        walkTo(1.f, 0.3f);
      }
      for (int n = i >= k.twiceFrom && i < k.twiceFrom + 5 ? 2 : 1; n > 0; --n) {
        c->OnArrivedCashier.Invoke();
        walkTo(0.f, 0.1f);
        (void)world.Tweens().RotateLocal(*turned, Vec3(0.f, -90.f, 0.f), 0.5f);
      }
      if (other && !k.otherFirst) {
        c->SetWalkAnimation(1.f, 0.3f);
        walkTo(1.f, 0.3f);
      }
      world.Step(k.frame);
      ASSERT_EQ(std::bit_cast<uint32_t>(c->animator.Get()->GetFloat("WalkSpeed")),
                std::bit_cast<uint32_t>(reference->GetFloat("WalkSpeed")))
          << "frame length " << k.frame << ", frame " << i;
      const engine::Quat q = c->GetTransform().LocalRotation();
      const engine::Quat want = turned->GetTransform().LocalRotation();
      for (int a = 0; a < 4; ++a)
        ASSERT_EQ(std::bit_cast<uint32_t>(q[a]), std::bit_cast<uint32_t>(want[a]))
            << "turn, frame length " << k.frame << ", frame " << i;
    }
    world.Destroy(&c->GetObject());
    world.Destroy(&shelf->GetObject());
    world.Destroy(&reference->GetObject());
    world.Destroy(turned);
    world.Destroy(linePos);
    world.Step(k.frame);
  }
}

// Waiting at the shelf for long, the customer's walk tweens do not pile up: once the value rests
// at 0 none is left running.
TEST_F(CustomerTest, AWaitingCustomerKeepsNoWalkTweensOnceAtRest) {
  Customer* c = MakeAnimatedCustomer();
  for (int i = 0; i < 60 * 10; ++i) world.Step(1.f / 60.f);
  ASSERT_EQ(c->CustomerState, CustomerState::PickUpItems);
  EXPECT_EQ(c->animator.Get()->GetFloat("WalkSpeed"), 0.f);
  EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

TEST_F(CustomerTest, AFullStackLeavesTheItemOnTheShelf) {
  MarketShelf* shelf = MakeShelf(6, 6);
  Customer* c = MakeCustomer(2);
  c->amountToCollect = 5;
  Seconds(2.f);
  EXPECT_EQ(c->totalCollectedCount, 2);
  EXPECT_EQ(Held(c), 2);
  EXPECT_EQ(Stocked(shelf), 4);
  EXPECT_EQ(shelf->currentCapacityOfShelf, 4);
}

TEST_F(CustomerTest, ACustomerCreatedBeforeAnyShelfChoosesTheFirstToOpen) {
  Customer* c = MakeCustomer();
  Seconds(1.f);
  EXPECT_EQ(c->CustomerState, CustomerState::GoToShelf);
  EXPECT_EQ(c->_marketShelf.Get(), nullptr);
  MarketShelf* shelf = MakeShelf(6, 6);
  world.Step(kTick);
  EXPECT_EQ(c->_marketShelf.Get(), shelf);
  Seconds(2.f);
  EXPECT_EQ(c->totalCollectedCount, c->amountToCollect);
}

TEST_F(CustomerTest, ArrivalActionsAreFixedWhenJoining) {
  Customer* c = MakeCustomer();
  Object* linePos = world.CreateObject("Line1");
  c->IsFirstOnLine(linePos);  // not the first position: no cashier names one
  EXPECT_FALSE(c->readyToPay);
  c->OnArrivedCashier.Invoke();
  Seconds(1.f);
  const Vec3 euler = engine::EulerFromQuat(c->GetTransform().Rotation());
  EXPECT_NEAR(euler.y, 270.f, 0.5f);  // -90 degrees
}

TEST_F(CustomerTest, JoinsTheLineWhenItHasRoomAndTurnsByWhereItJoined) {
  (void)MakeShelf(8, 8);
  Cashier* cashier = MakeCashier();
  std::vector<Customer*> all;
  for (int i = 0; i < 4; ++i) {
    all.push_back(MakeCustomer());
    all.back()->amountToCollect = 1;
  }
  Seconds(4.f);  // items taken, join attempts after 1 to 2 s, turns done
  ASSERT_EQ(cashier->CustomerLine.size(), 3u);
  const auto& places = cashier->cashierLineTransforms;
  Customer* first = cashier->CustomerLine[0].Get();
  Customer* second = cashier->CustomerLine[1].Get();
  EXPECT_EQ(first->TransformOfLine.Get(), places[0].Get());
  EXPECT_EQ(second->TransformOfLine.Get(), places[1].Get());
  EXPECT_TRUE(first->readyToPay);
  EXPECT_FALSE(second->readyToPay);
  EXPECT_NEAR(Yaw(first), 180.f, 0.5f);   // -180 degrees: faces the counter
  EXPECT_NEAR(Yaw(second), 270.f, 0.5f);  // -90 degrees
  // The fourth found the line full: it keeps its item and waits at the shelf.
  const auto waiting = std::find_if(all.begin(), all.end(), [cashier](const Customer* c) {
    return std::none_of(cashier->CustomerLine.begin(), cashier->CustomerLine.end(),
                        [c](const engine::Ref<Customer>& r) { return r.Get() == c; });
  });
  ASSERT_NE(waiting, all.end());
  EXPECT_EQ((*waiting)->totalCollectedCount, 1);
  EXPECT_EQ((*waiting)->TransformOfLine.Get(), nullptr);

  // A customer standing at its place clears the service lock on every frame.
  cashier->hasCompleted = true;
  world.Step(kTick);
  EXPECT_FALSE(cashier->hasCompleted);

  // Moved up to the first place, it is servable at once but keeps the turn fixed at joining.
  cashier->LeaveFirstLine(first);
  cashier->CheckPossibleForwardMove();
  EXPECT_TRUE(second->readyToPay);
  EXPECT_EQ(second->TransformOfLine.Get(), places[0].Get());
  Seconds(1.f);
  EXPECT_NEAR(Yaw(second), 270.f, 0.5f);
  // The room freed lets the fourth join at the back.
  Seconds(3.f);
  EXPECT_EQ(cashier->CustomerLine.size(), 3u);
  EXPECT_EQ((*waiting)->TransformOfLine.Get(), places[2].Get());
}

}  // namespace
