// The cashier counter as the store ships it: the line and moving up, who staffs the counter, the
// employee's unlock kept in the preferences, the packing timeline, the payment, items that find
// no place in the box, and a whole service through the physics that loses nothing.
#include "game/store/cashier/Cashier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Prefs.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>
#include <engine/navigation/NavMeshAgent.h>
#include <engine/navigation/NavigationSystem.h>
#include <engine/physics/CapsuleCollider.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/pickables/PickableProduct.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/cashier/Cardboard.h"
#include "game/store/cashier/CashierAI.h"
#include "game/store/cashier/CashierManager.h"
#include "game/store/cashier/CashierMoneySpawner.h"
#include "game/store/customers/Customer.h"
#include "game/store/customers/CustomerManager.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::Pickables::Pickable;
using Tillwork::Pickables::PickableData;
using Tillwork::Pickables::PickableTypes;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kTick = 1.f / 32.f;  // seconds; sums exactly, so waits end on a frame
const Vec3 kCounterAt{10, 0, -14};   // world units

class CashierTest : public ::testing::Test {
 protected:
  CashierTest() {
    SetUpGameWorld(world);
    world.Assets().LoadFolder(std::string(CS_SOURCE_DIR) + "/assets", world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    bars = world.Assets().Find<PickablePoolerSO>("ChocolateBarPool");
  }

  // The shipped counter, with the manager the level gives it and an exit point.
  Cashier* MakeCounter() {
    Object* o =
        world.Instantiate(engine::TemplateRef(world.Assets().FindTemplate("CashierCounter")));
    o->GetTransform().SetPosition(kCounterAt);
    auto* manager = world.CreateObject("CashierManager")->AddComponent<CashierManager>();
    manager->Cashier = o->GetComponent<Cashier>();
    Object* exit = world.CreateObject("Exit");
    exit->GetTransform().SetPosition({-2, 0, -21});
    manager->customerExitPosition = exit;
    return o->GetComponent<Cashier>();
  }

  // A shopper from the shipped template holding `items`: (kind, sell value) pairs. No navigation
  // mesh here, so its agent never has a path and it counts as standing where it was sent.
  Customer* Shopper(const std::vector<std::pair<PickableTypes, int>>& items = {}) {
    Object* o = world.Instantiate(engine::TemplateRef(world.Assets().FindTemplate("Customer")));
    o->GetTransform().SetPosition({0, 0, 0});
    Object* stack = o->FindChild("Stack");
    for (size_t i = 0; i < items.size(); ++i) {
      Pickable* p = Product();
      p->PickableTypes = items[i].first;
      p->_pickableData = &Value(items[i].second);
      p->GetObject().SetParent(stack, false);
      p->GetTransform().SetLocalPosition({0, 0.25f * static_cast<float>(i), 0});
      carried.emplace_back(p);
    }
    world.Step(kTick);  // its first frame: no shelf to go to, it stays put
    return o->GetComponent<Customer>();
  }

  // A product as a carrier's pile holds it: no physics.
  Pickable* Product() {
    Pickable* p = bars->TakeFromPool();
    if (auto* product = p->GetObject().GetComponent<Tillwork::Pickables::PickableProduct>())
      product->DisablePhyiscs();
    return p;
  }

  // Item data worth `value`, one asset per value.
  PickableData& Value(int value) {
    const std::string name = "Worth" + std::to_string(value);
    if (auto* d = world.Assets().Find<PickableData>(name)) return *d;
    auto& d = world.Assets().Add<PickableData>(name);
    d.IsVisible = true;
    d.SellValue = value;
    return d;
  }

  // What the customer does on its join attempt, then one frame at its place.
  Object* Join(Customer* c) {
    Object* place = cashier->AddCustomer(c);
    if (!place) return nullptr;
    c->TransformOfLine = place;
    c->IsFirstOnLine(place);
    c->goCashier = true;
    c->CustomerState = CustomerState::GoToCashier;
    world.Step(kTick);
    return place;
  }

  // A body with `tag` at `at` (the counter spot unless given).
  engine::Collider& Body(const std::string& tag, const Vec3& at = kCounterAt) {
    Object* o = world.CreateObject(tag + " Body");
    o->SetTag(tag);
    o->SetLayer(tag == "Player" ? 1 : 3);
    o->GetTransform().SetPosition(at);
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->SetKinematic(true);
    rb->SetUseGravity(false);
    auto* capsule = o->AddComponent<engine::CapsuleCollider>();
    capsule->SetCenter({0, 0.8f, 0});
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.6f);
    return *capsule;
  }

  int Boxes() {
    std::vector<Cardboard*> found;
    world.FindObjectsOfType<Cardboard>(found, false);
    return static_cast<int>(found.size());
  }

  int Pile() const { return cashier->CashierMoneySpawner.Get()->PileCount(); }

  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / kTick + 0.5f); i < n; ++i) world.Step(kTick);
  }

  engine::World world;
  PickablePoolerSO* bars = nullptr;
  Cashier* cashier = nullptr;
  std::vector<engine::Ref<Pickable>> carried;
};

TEST_F(CashierTest, TheLineHoldsThreeAndMovesUpOnePlacePerDeparture) {
  cashier = MakeCounter();
  const auto& places = cashier->cashierLineTransforms;
  ASSERT_EQ(places.size(), 3u);
  // The positions run west from the counter spot.
  EXPECT_GT(places[0]->GetTransform().Position().x, places[1]->GetTransform().Position().x);
  EXPECT_GT(places[1]->GetTransform().Position().x, places[2]->GetTransform().Position().x);

  Customer* a = Shopper();
  Customer* b = Shopper();
  Customer* c = Shopper();
  EXPECT_EQ(Join(a), places[0].Get());
  EXPECT_TRUE(a->readyToPay);
  EXPECT_EQ(Join(b), places[1].Get());
  EXPECT_EQ(cashier->AddCustomer(b), nullptr);  // already in line: nothing changes
  EXPECT_EQ(cashier->CustomerLine.size(), 2u);
  EXPECT_TRUE(cashier->IsCapacityEmpty());
  EXPECT_EQ(Join(c), places[2].Get());
  EXPECT_FALSE(cashier->IsCapacityEmpty());  // a fourth keeps waiting at its shelf
  EXPECT_FALSE(b->readyToPay);

  cashier->LeaveFirstLine(c);  // the head leaves, whatever the argument
  ASSERT_EQ(cashier->CustomerLine.size(), 2u);
  EXPECT_EQ(cashier->CustomerLine[0].Get(), b);
  cashier->CheckPossibleForwardMove();
  EXPECT_EQ(b->TransformOfLine.Get(), places[0].Get());
  EXPECT_EQ(c->TransformOfLine.Get(), places[1].Get());
  EXPECT_TRUE(b->readyToPay);  // at once, while still walking up
  EXPECT_FALSE(c->readyToPay);
  cashier->CheckPossibleForwardMove();  // everyone stands in place: nobody moves
  EXPECT_EQ(c->TransformOfLine.Get(), places[1].Get());

  cashier->RemoveCustomer(c);
  EXPECT_EQ(cashier->CustomerLine.size(), 1u);
  EXPECT_TRUE(cashier->IsFirstOnLine(places[0].Get()));
  EXPECT_FALSE(cashier->IsFirstOnLine(places[1].Get()));
}

TEST_F(CashierTest, ThePlayerStaffsTheCounterUntilTheEmployeeIsUnlocked) {
  cashier = MakeCounter();
  // Away from the counter: only the checks called here see them.
  engine::Collider& player = Body("Player", {0, 0, 10});
  engine::Collider& employee = Body("CashierAI", {0, 0, 12});
  struct Case {
    bool unlocked;
    bool byPlayer;
    bool serves;
  };
  for (const Case k : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false},
                       Case{true, false, true}}) {
    SCOPED_TRACE(testing::Message() << "unlocked " << k.unlocked << ", player " << k.byPlayer);
    cashier->cashierAIHasUnlocked = k.unlocked;
    Customer* c = Shopper({{PickableTypes::CHOCALATEPACKAGE, 5}});
    ASSERT_NE(Join(c), nullptr);
    EXPECT_FALSE(cashier->hasCompleted);  // the waiting customer clears the lock
    const int boxes = Boxes();
    cashier->OnTriggerStay(k.byPlayer ? player : employee);
    cashier->OnTriggerStay(k.byPlayer ? player : employee);  // the next physics step
    EXPECT_EQ(c->customerHasPaid, k.serves);
    EXPECT_EQ(Boxes() - boxes, k.serves ? 1 : 0);  // served once only
    cashier->LeaveFirstLine(c);
    world.Destroy(&c->GetObject());
    Seconds(1.5f);  // a packing that finds no customer removes its box
    EXPECT_EQ(Boxes(), 0);
  }
}

TEST_F(CashierTest, TheEmployeesUnlockIsKeptInThePreferences) {
  struct Case {
    int pref;
    bool active;
  };
  for (const Case k : {Case{0, false}, Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(k.pref);
    world.GetPrefs().SetInt("Cashier", k.pref);
    cashier = MakeCounter();
    Object& employee = cashier->CashierAI.Get()->GetObject();
    EXPECT_EQ(employee.ActiveSelf(), k.active);
    EXPECT_EQ(cashier->cashierAIHasUnlocked, k.active);
    employee.SetActive(true);  // what its unlock zone does
    EXPECT_TRUE(cashier->cashierAIHasUnlocked);
    EXPECT_EQ(world.GetPrefs().GetInt("Cashier"), 1);
    world.Destroy(&cashier->GetObject());
    world.Destroy(&CashierManager::Instance(world)->GetObject());
    world.Step(kTick);
  }
}

TEST_F(CashierTest, PackingFollowsItsTimelineForEveryItemCount) {
  cashier = MakeCounter();
  engine::Collider& player = Body("Player", {0, 0, 10});
  for (const int k : {1, 3, 5}) {
    SCOPED_TRACE(k);
    std::vector<std::pair<PickableTypes, int>> items(static_cast<size_t>(k),
                                                     {PickableTypes::CHOCALATEPACKAGE, 5});
    Customer* c = Shopper(items);
    ASSERT_NE(Join(c), nullptr);
    const engine::Ref<Customer> who(c);
    Object* hands = c->cardboardMovePos.Get();
    const int pileBefore = Pile();
    cashier->OnTriggerStay(player);

    // Seconds from the service check to each step's visible effect.
    float t = 0.f, paid = -1.f, handed = -1.f, left = -1.f, gone = -1.f;
    engine::Ref<Cardboard> box;
    while (gone < 0.f && t < 20.f) {
      world.Step(kTick);
      t += kTick;
      if (!box.Get()) {
        std::vector<Cardboard*> found;
        world.FindObjectsOfType<Cardboard>(found, false);
        if (!found.empty()) box = found.front();
      }
      if (paid < 0.f && Pile() > pileBefore) {
        paid = t;
        EXPECT_EQ(Pile() - pileBefore, 5 * k);  // all at once
        EXPECT_TRUE(box->GetObject().GetComponent<engine::Animator>()->GetBool("CloseBox"));
        EXPECT_EQ(who->CustomerState, CustomerState::PayAndGo);
      }
      if (handed < 0.f && box.Get() && box->GetObject().Parent() == hands) handed = t;
      if (left < 0.f && cashier->CustomerLine.empty()) left = t;
      if (!who.Get()) gone = t;
    }
    const float packed = 1.f + 0.25f * static_cast<float>(k + 1);
    EXPECT_NEAR(paid, packed, 1.5f * kTick);
    EXPECT_NEAR(handed, packed + 1.5f, 1.5f * kTick);
    EXPECT_NEAR(left, packed + 2.5f, 1.5f * kTick);
    EXPECT_NEAR(gone, packed + 6.5f, 1.5f * kTick);
    EXPECT_EQ(box.Get(), nullptr);  // the box left with the customer
    EXPECT_EQ(cashier->servedCustomers, 1 + (k > 1) + (k > 3));
  }
}

TEST_F(CashierTest, EveryItemIsPaidWhetherOrNotTheBoxHasRoomForIt) {
  cashier = MakeCounter();
  engine::Collider& player = Body("Player", {0, 0, 10});
  using Items = std::vector<std::pair<PickableTypes, int>>;
  struct Case {
    const char* what;
    Items items;
    int inBox;
  };
  const Items seven(7, {PickableTypes::CHOCALATEPACKAGE, 5});
  for (const Case& k :
       {Case{"values 3 and 5",
             {{PickableTypes::CHOCALATEPACKAGE, 3}, {PickableTypes::CHOCALATEPACKAGE, 5}},
             2},
        Case{"hazelnuts have no place",
             {{PickableTypes::HAZELNUT, 1}, {PickableTypes::HAZELNUT, 1}},
             0},
        Case{"more items than slots", seven, 6},
        // The first item's kind chooses the slot list for all of them.
        Case{"mixed kinds",
             {{PickableTypes::HAZELNUT, 1}, {PickableTypes::CHOCALATEPACKAGE, 5}},
             0}}) {
    SCOPED_TRACE(k.what);
    carried.clear();
    Customer* c = Shopper(k.items);
    ASSERT_NE(Join(c), nullptr);
    int owed = 0;
    for (const auto& item : k.items) owed += item.second;
    const int pileBefore = Pile();
    const engine::Ref<Customer> who(c);
    cashier->OnTriggerStay(player);
    Seconds(1.f + 0.25f * static_cast<float>(k.items.size() + 1) +
            1.f);  // paid; box not yet handed over
    EXPECT_EQ(Pile() - pileBefore, owed);
    std::vector<Cardboard*> found;
    world.FindObjectsOfType<Cardboard>(found, false);
    ASSERT_EQ(found.size(), 1u);
    int inBox = 0, onStack = 0;
    for (const auto& ref : carried) {
      const Object* parent = ref->GetObject().Parent();
      inBox += parent == &found.front()->GetObject();
      onStack += parent && parent->Name() == "Stack";
    }
    EXPECT_EQ(inBox, k.inBox);
    EXPECT_EQ(onStack, static_cast<int>(k.items.size()) - k.inBox);
    Seconds(7.f);
    EXPECT_EQ(who.Get(), nullptr);
    for (const auto& ref : carried) EXPECT_EQ(ref.Get(), nullptr);  // gone with the customer
  }
}

// Through the physics: the player's body stands in the counter's volume while three customers
// queue; every product leaves with a paying customer, and the pile holds what they carried.
TEST_F(CashierTest, AServedLineLosesNothing) {
  cashier = MakeCounter();
  (void)Body("Player");
  Pickable* loose = Product();  // a product nobody buys
  const engine::Ref<Pickable> looseRef(loose);
  int owed = 0;
  std::vector<engine::Ref<Customer>> line;
  for (int k = 1; k <= 3; ++k) {
    Customer* c = Shopper(std::vector<std::pair<PickableTypes, int>>(
        static_cast<size_t>(k), {PickableTypes::CHOCALATEPACKAGE, 5}));
    ASSERT_NE(Join(c), nullptr);
    line.emplace_back(c);
    owed += 5 * k;
  }
  Customer* fourth = Shopper();
  EXPECT_EQ(cashier->AddCustomer(fourth), nullptr);  // no room, no position
  // The head is served as soon as it stands first with the counter staffed; the others wait.
  EXPECT_TRUE(line[0]->customerHasPaid);
  EXPECT_FALSE(line[1]->customerHasPaid);
  EXPECT_EQ(Boxes(), 1);
  Seconds(40.f);
  EXPECT_EQ(cashier->servedCustomers, 3);
  EXPECT_TRUE(cashier->CustomerLine.empty());
  EXPECT_EQ(Pile(), owed);
  for (const auto& c : line) EXPECT_EQ(c.Get(), nullptr);
  for (const auto& p : carried) EXPECT_EQ(p.Get(), nullptr);
  EXPECT_NE(looseRef.Get(), nullptr);
  EXPECT_EQ(Boxes(), 0);
  // Every money item counts once: the pile is all distinct items.
  const auto& pile = cashier->CashierMoneySpawner.Get()->spawnedPickables;
  for (size_t i = 0; i < pile.size(); ++i)
    for (size_t j = i + 1; j < pile.size(); ++j) ASSERT_NE(pile[i].Get(), pile[j].Get());
}

// Money that reached a carrier's invisible store went back to its pool from under the carrier's
// money point; the next bills the counter puts on its pile come from that pool. They lie where
// the pile put them while the carrier walks off and turns, and none hangs under the carrier.
TEST_F(CashierTest, BillsOnThePileStayWhereTheyLieWhileTheCarrierWalksAway) {
  cashier = MakeCounter();
  auto* money = world.Assets().Find<PickablePoolerSO>("MoneyPool");
  ASSERT_NE(money, nullptr);
  const engine::TemplateRef carrierTemplate(
      &world.Assets().AddTemplate("Carrier", engine::Json::parse(R"({
      "name": "Carrier", "position": [12.4, 0, -14],
      "components": [{"type": "InventoryManager",
        "_inventoryVisible": {"stackingPoint": "Carrier/Stack",
          "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 6, "HeightOffset": 0.3}},
        "_inventoryInvisible": {"stackingPoint": "Carrier/MoneyPoint", "_capacity": 100, "money": "Money"}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.4]}, {"name": "MoneyPoint", "position": [0, 1.2, 0]}]})")));
  Object* carrier = world.Instantiate(carrierTemplate);
  auto* inventory = carrier->GetComponent<Tillwork::InventoryManager>();
  Object* moneyPoint = carrier->FindChild("MoneyPoint");

  // Ten bills picked up: each is counted and goes back to the pool when it arrives.
  for (int i = 0; i < 10; ++i) inventory->AddPickable(money->TakeFromPool());
  Seconds(1.f);
  ASSERT_EQ(inventory->_inventoryInvisible.pickableIndex, 0);
  EXPECT_EQ(moneyPoint->ChildCount(), 0u) << "an idle bill hangs under no carrier";

  // A customer pays ten: the pile takes the same bills from the pool.
  cashier->CashierMoneySpawner.Get()->SpawnXAmount(10);
  Seconds(1.f);  // the jumps are over
  const auto& pile = cashier->CashierMoneySpawner.Get()->spawnedPickables;
  ASSERT_EQ(pile.size(), 10u);
  std::vector<Vec3> lying;
  for (const auto& bill : pile) {
    EXPECT_EQ(bill->GetObject().Parent(), nullptr);
    lying.push_back(bill->GetTransform().Position());
  }

  // The carrier walks off and turns round; the pile stays put.
  for (int i = 1; i <= 30; ++i) {
    carrier->GetTransform().SetPosition(
        {12.4f - 0.2f * static_cast<float>(i), 0, -14.f + 0.1f * static_cast<float>(i)});
    carrier->GetTransform().SetEulerAngles({0, 6.f * static_cast<float>(i), 0});
    world.Step(kTick);
  }
  for (size_t i = 0; i < pile.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(pile[i]->GetObject().IsChildOf(*carrier));
    const Vec3 now = pile[i]->GetTransform().Position();
    EXPECT_NEAR(now.x, lying[i].x, 1e-4f);
    EXPECT_NEAR(now.y, lying[i].y, 1e-4f);
    EXPECT_NEAR(now.z, lying[i].z, 1e-4f);
  }
}

// On a floor the agents walk: the second in line stands at its place, the head leaves and the
// line moves up. The walk-up asks for a walk of 1 over 0.3 s and then for 0 over 0.1 s; both run,
// the longer ends last, so the customer walks up its place rather than gliding in the idle pose,
// and stands again once there.
TEST_F(CashierTest, MovingUpTheLineWalksThere) {
  engine::NavigationSystem::Of(world).ExtraGeometry().AddBox({10, -0.1f, -14}, {20, 0.2f, 20},
                                                             true);
  cashier = MakeCounter();
  const auto& places = cashier->cashierLineTransforms;
  std::vector<Customer*> line;
  for (int i = 0; i < 2; ++i) {
    Customer* c = Shopper();
    const Vec3 at = places[static_cast<size_t>(i)]->GetTransform().Position();
    ASSERT_TRUE(c->agent.Get()->Warp(at));
    ASSERT_TRUE(c->agent.Get()->SetDestination(at));
    ASSERT_NE(Join(c), nullptr);
    line.push_back(c);
  }
  Customer* second = line[1];
  engine::Animator& anim = *second->animator.Get();
  Seconds(1.5f);  // both stand at their places, in the idle pose
  ASSERT_LT(anim.GetFloat("WalkSpeed"), 0.05f);

  cashier->LeaveFirstLine(line[0]);
  world.Destroy(&line[0]->GetObject());
  cashier->CheckPossibleForwardMove();
  ASSERT_EQ(second->TransformOfLine.Get(), places[0].Get());
  float fastest = 0.f;
  for (float t = 0.f; t < 0.3f; t += kTick) {
    world.Step(kTick);
    fastest = std::max(fastest, anim.GetFloat("WalkSpeed"));
  }
  EXPECT_GT(fastest, 0.5f);
  Seconds(2.f);
  EXPECT_LT(glm::distance(second->GetTransform().Position(), places[0]->GetTransform().Position()),
            Customer::kLineReachDistance);
  EXPECT_LT(anim.GetFloat("WalkSpeed"), 0.05f) << "standing again at the counter";
}

// A payment ends with one or two newcomers, as the random draw falls: over seeded services both
// counts occur, and no other.
TEST_F(CashierTest, APaymentBringsOneOrTwoNewcomers) {
  cashier = MakeCounter();
  engine::Collider& player = Body("Player", {0, 0, 10});
  auto* manager = world.CreateObject("Customers")->AddComponent<CustomerManager>();
  manager->centerPoint = world.CreateObject("Spawn");
  manager->customerTemplate = engine::TemplateRef(world.Assets().FindTemplate("Customer"));
  manager->canSpawnEnemies = true;
  const auto customers = [this] {
    std::vector<Customer*> found;
    world.FindObjectsOfType<Customer>(found, false);
    return found;
  };
  std::set<int> newcomers;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    world.GetRandom().Seed(seed);
    Customer* c = Shopper({{PickableTypes::CHOCALATEPACKAGE, 5}});
    ASSERT_NE(Join(c), nullptr);
    const engine::Ref<Customer> who(c);
    cashier->OnTriggerStay(player);
    for (int i = 0; i < 400 && who.Get(); ++i) world.Step(kTick);
    ASSERT_EQ(who.Get(), nullptr) << "served and gone";
    Seconds(2.f * CustomerManager::kBetweenSpawnsSeconds + 3.5f);  // every newcomer is in
    const std::vector<Customer*> arrived = customers();
    newcomers.insert(static_cast<int>(arrived.size()));
    for (Customer* n : arrived) world.Destroy(&n->GetObject());
    world.Step(kTick);
  }
  EXPECT_EQ(newcomers, (std::set<int>{1, 2}));
}

// What customers paid for, by kind: counted when the money goes on the pile, every item of the
// stack whether or not it found a place in the box, and kept across customers.
TEST_F(CashierTest, SalesAreCountedByKindWhenTheMoneyIsPiled) {
  cashier = MakeCounter();
  engine::Collider& player = Body("Player", {0, 0, 10});
  using Items = std::vector<std::pair<PickableTypes, int>>;
  using Counts = std::array<int32_t, Cashier::kKindCount>;
  struct Case {
    const char* what;
    Items items;
    Counts after;  // the running totals once this customer has paid
  };
  const Items sevenBars(7, {PickableTypes::CHOCALATEPACKAGE, 5});
  const Case cases[] = {
      {"three items of two kinds",
       {{PickableTypes::CHOCALATEPACKAGE, 5},
        {PickableTypes::COCAOSEED, 2},
        {PickableTypes::CHOCALATEPACKAGE, 5}},
       {1, 2, 0, 0, 0, 0, 0}},
      {"more than the box holds", sevenBars, {1, 9, 0, 0, 0, 0, 0}},
      {"kinds without a place in the box",
       {{PickableTypes::HAZELNUT, 1},
        {PickableTypes::MMCHOCOLATE, 8},
        {PickableTypes::FERREROROCHER, 12}},
       {1, 9, 0, 1, 1, 0, 1}},
  };
  EXPECT_EQ(cashier->soldByKind, Counts{}) << "nothing sold yet";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Counts before = cashier->soldByKind;
    Customer* c = Shopper(k.items);
    ASSERT_NE(Join(c), nullptr);
    const engine::Ref<Customer> who(c);
    cashier->OnTriggerStay(player);
    // Packed but not yet paid: the money goes on the pile after the last item and a quarter second.
    Seconds(1.f + 0.25f * static_cast<float>(k.items.size()));
    EXPECT_EQ(cashier->soldByKind, before);
    Seconds(0.25f + 0.5f);
    EXPECT_EQ(cashier->soldByKind, k.after);
    for (int i = 0; i < 800 && who.Get(); ++i) world.Step(kTick);
    ASSERT_EQ(who.Get(), nullptr) << "served and gone";
    EXPECT_EQ(cashier->soldByKind, k.after) << "leaving changes nothing";
  }
}

}  // namespace
