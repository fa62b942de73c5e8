// The carried inventory: kinds in the order first seen, the pile's layers and its capacity, the
// stand-still rule, last in first out, the money store that credits one unit per item and hands
// arrived money back to its pool, the pick-up sound, the "Carrying" flag, and items taken out of
// a store (also while still flying in).
#include "game/kit/inventory/InventoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Random.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>
#include <engine/animation/AnimatorController.h>
#include <engine/audio/AudioClip.h>
#include <engine/audio/AudioSource.h>
#include <engine/audio/AudioSystem.h>
#include <engine/audio/SilentAudioBackend.h>

#include "game/GameSetup.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/Sounds.h"
#include "support/ExpectVec.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::ArcadeIdleMover;
using Tillwork::InventoryManager;
using Tillwork::Pickables::Pickable;
using Tillwork::Pools::PickablePoolerSO;
constexpr float kFrame = 1.f / 60.f;  // seconds
constexpr float kArrived = 0.55f;     // seconds: past the 0.5 s arrival motion
constexpr float kLayer = 0.25f;       // world units between the pile's layers

// A level with the sound board, pods and bars (visible), money (invisible, tagged "Money", sold
// for 7) and gems (invisible, not money), and a standing carrier made from a template: a pile of
// 1 × 1 × 3 layers of 0.25 units behind it, a money store of 10 above it, an animator with
// "Carrying". The carrier stands at (2, 0, 5) turned 90° so that local and world differ.
class InventoryTest : public ::testing::Test {
 protected:
  InventoryTest() {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    backend = &static_cast<engine::SilentAudioBackend&>(
        world.GetSystem<engine::AudioSystem>()->Backend());

    auto& controller = world.Assets().Add<engine::AnimatorController>("CarrierAnimator");
    controller.parameters = {{"Carrying", engine::AnimatorParameterType::Bool}};
    controller.states.resize(1);
    controller.states[0].name = "Idle";
    controller.Build();
    money = &world.Assets().Add<Tillwork::DataAssets::SaveableRuntimeIntVariable>("Money");

    Data("PodData", true, 2);
    Data("BarData", true, 5);
    Data("MoneyData", false, 7);
    Data("GemData", false, 3);
    pods = Pool(
        "PodPool",
        R"({"name": "Pod", "components": [{"type": "Pickable", "_pickableData": "PodData"}]})");
    bars = Pool(
        "BarPool",
        R"({"name": "Bar", "components": [{"type": "Pickable", "_pickableData": "BarData"}]})");
    cash = Pool(
        "MoneyPool",
        R"({"name": "Money", "tag": "Money", "components": [{"type": "Pickable", "_pickableData": "MoneyData"}]})");
    gems = Pool(
        "GemPool",
        R"({"name": "Gem", "components": [{"type": "Pickable", "_pickableData": "GemData"}]})");

    pickUp = &world.Assets().Add<engine::AudioClip>("PickUp");
    pickUp->SetSamples(std::vector<float>(8000, 0.1f), 8000);  // 1 s
    Object* board = world.CreateObject("Sounds");
    board->AddComponent<engine::AudioSource>()->playOnAwake = false;
    board->AddComponent<Sounds>()->pickUpSound = pickUp;

    carrierTemplate =
        engine::TemplateRef(&world.Assets().AddTemplate("Carrier", engine::Json::parse(R"({
      "name": "Carrier", "position": [2, 0, 5], "rotation": [0, 90, 0],
      "components": [
        {"type": "ArcadeIdleMover", "ArcadeIdleMoverType": "PLAYER"},
        {"type": "InventoryManager", "_arcadeIdleMover": "Carrier", "_animator": "Carrier/Model",
         "_inventoryVisible": {"stackingPoint": "Carrier/Stack", "isMainPlayer": true,
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 3, "HeightOffset": 0.25}},
         "_inventoryInvisible": {"stackingPoint": "Carrier/MoneyPoint", "_capacity": 10, "money": "Money",
           "IsPlayer": true}}],
      "children": [
        {"name": "Stack", "position": [0, 1, -0.5]},
        {"name": "MoneyPoint", "position": [0, 1.5, 0]},
        {"name": "Model", "components": [{"type": "Animator", "controller": "CarrierAnimator"}]}]})")));
    carrier = Spawn();
    mover = carrier->_arcadeIdleMover.Get();
    animator = carrier->_animator.Get();
  }

  void Data(const char* name, bool visible, int sellValue) {
    auto& d = world.Assets().Add<Tillwork::Pickables::PickableData>(name);
    d.IsVisible = visible;
    d.SellValue = sellValue;
  }
  PickablePoolerSO* Pool(const char* name, const char* templ) {
    auto& p = world.Assets().Add<PickablePoolerSO>(name);
    p._behaviour =
        engine::TemplateRef(&world.Assets().AddTemplate(name, engine::Json::parse(templ)));
    p._maxSize = 60;
    return &p;
  }
  InventoryManager* Spawn() {
    return world.Instantiate(carrierTemplate)->GetComponent<InventoryManager>();
  }
  // A fresh item of `pool` standing at `at`, turned away from the pile's orientation.
  Pickable* Item(PickablePoolerSO* pool, Vec3 at = {-3, 0, 1}) {
    Pickable* p = pool->TakeFromPool();
    p->GetTransform().SetPosition(at);
    p->GetTransform().SetEulerAngles({10, 45, 0});
    return p;
  }
  void Seconds(float s, float dt = kFrame) {
    for (int i = 0, n = static_cast<int>(std::lround(s / dt)); i < n; ++i) world.Step(dt);
  }
  // Pick-up clips sounding now (each play adds one, for the clip's 1 s).
  [[nodiscard]] int PickUps() const {
    int n = 0;
    for (const auto& v : backend->Voices()) n += v.clip == pickUp ? 1 : 0;
    return n;
  }
  [[nodiscard]] Object& StackOf(InventoryManager* m) const {
    return *m->_inventoryVisible.stackingPoint.Get();
  }
  [[nodiscard]] Object& MoneyPointOf(InventoryManager* m) const {
    return *m->_inventoryInvisible.stackingPoint.Get();
  }

  engine::World world;
  engine::SilentAudioBackend* backend = nullptr;
  engine::AudioClip* pickUp = nullptr;
  Tillwork::DataAssets::SaveableRuntimeIntVariable* money = nullptr;
  PickablePoolerSO* pods = nullptr;
  PickablePoolerSO* bars = nullptr;
  PickablePoolerSO* cash = nullptr;
  PickablePoolerSO* gems = nullptr;
  engine::TemplateRef carrierTemplate;
  InventoryManager* carrier = nullptr;
  ArcadeIdleMover* mover = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(InventoryTest, AFreshInventoryHoldsNothing) {
  EXPECT_TRUE(carrier->IsInventoryEmpty());
  Pickable* p = pods->TakeFromPool();  // not null: every take must clear it
  EXPECT_FALSE(carrier->TakeRandomPickable(p));
  EXPECT_EQ(p, nullptr);
  EXPECT_FALSE(carrier->TakeRandomVisiblePickable(p));
  EXPECT_FALSE(carrier->TakeRandomInvisiblePickable(p));
  for (PickablePoolerSO* pool : {pods, bars, cash, gems}) {
    EXPECT_FALSE(carrier->ContainsPickable(pool)) << pool->AssetName();
    EXPECT_FALSE(carrier->TakePickable(pool, p)) << pool->AssetName();
    EXPECT_EQ(p, nullptr);
  }
  EXPECT_EQ(carrier->_inventoryVisible.pickableIndex, 0);
  EXPECT_EQ(carrier->_inventoryInvisible.pickableIndex, 0);
}

// The first kind a store sees comes first in its takes; a capacity question counts as seeing a
// kind, a question of what the carrier holds does not.
TEST_F(InventoryTest, KindsComeInTheOrderFirstSeenAndOnlyCapacityQuestionsLearnOne) {
  struct Case {
    const char* name;
    bool askCanTake;  // else ContainsPickable
    bool barFirst;
  };
  for (const Case c : {Case{"contains learns nothing", false, false},
                       Case{"can-take learns the bar", true, true}}) {
    SCOPED_TRACE(c.name);
    InventoryManager* m = Spawn();
    if (c.askCanTake)
      EXPECT_TRUE(m->CanTakePickable(bars));
    else
      EXPECT_FALSE(m->ContainsPickable(bars));
    Pickable* pod = Item(pods);
    Pickable* bar = Item(bars);
    m->AddPickable(pod);
    m->AddPickable(bar);
    Pickable* first = nullptr;
    ASSERT_TRUE(m->TakeRandomVisiblePickable(first));
    EXPECT_EQ(first, c.barFirst ? bar : pod);
  }
}

TEST_F(InventoryTest, APileOfOneByOneByThreeFillsLayersOneToThreeAndGrowsByOneLayer) {
  std::vector<Pickable*> items;
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(carrier->CanTakePickable(pods)) << k;
    items.push_back(Item(pods));
    carrier->AddPickable(items.back());
    EXPECT_EQ(items.back()->GetObject().Parent(), &StackOf(carrier));
  }
  Seconds(kArrived);
  for (int k = 1; k <= 3; ++k) {
    const engine::Transform& t = items[static_cast<size_t>(k - 1)]->GetTransform();
    ExpectVec(t.LocalPosition(), {0, kLayer * static_cast<float>(k), 0}, 1e-4f,
              "layer " + std::to_string(k));
    EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), engine::Quat(1, 0, 0, 0))), 1.f, 1e-5f) << k;
  }

  // The fourth is refused, whatever its kind, and keeps its place and state outside the pile.
  EXPECT_FALSE(carrier->CanTakePickable(pods));
  EXPECT_FALSE(carrier->CanTakePickable(bars));
  Pickable* fourth = Item(bars);
  carrier->AddPickable(fourth);
  EXPECT_EQ(fourth->GetObject().Parent(), nullptr);
  ExpectVec(fourth->GetTransform().Position(), {-3, 0, 1}, 1e-5f);
  EXPECT_TRUE(fourth->GetObject().ActiveSelf());
  EXPECT_FALSE(carrier->ContainsPickable(bars));
  EXPECT_EQ(carrier->_inventoryVisible.pickableIndex, 3);

  // One more layer (a capacity upgrade), with a new spacing that moves only what comes next.
  carrier->IncrementHeightCount();
  carrier->ChangeHeightOffset(0.5f);
  ASSERT_TRUE(carrier->CanTakePickable(bars));
  carrier->AddPickable(fourth);
  Seconds(kArrived);
  ExpectVec(fourth->GetTransform().LocalPosition(), {0, 2.f, 0}, 1e-4f,
            "index 4 at the new spacing");
  ExpectVec(items[2]->GetTransform().LocalPosition(), {0, 3 * kLayer, 0}, 1e-4f, "the third stays");
  EXPECT_FALSE(carrier->CanTakePickable(pods));
}

TEST_F(InventoryTest, CanTakePickableWaitsForTheCarrierToStandStill) {
  struct Case {
    Vec3 input;  // world units per second
    bool stopped;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, true},          {{0.5f, 0, 0}, true},
      {{0.3f, 0.3f, 0.3f}, true},  // 0.25, 0.27
      {{0.6f, 0, 0}, false},      {{0.4f, 0, 0.4f}, false},
      {{0, -0.6f, 0}, false},  // 0.36, 0.32, falling
      {{0, 0, -5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "input " << c.input.x << ", " << c.input.y << ", " << c.input.z);
    mover->_currentInputVector = c.input;
    EXPECT_EQ(carrier->IsInteractable(), c.stopped);
    EXPECT_EQ(carrier->CanTakePickable(pods), c.stopped) << "free pile";
    EXPECT_EQ(carrier->CanTakePickable(cash), c.stopped) << "free money store";
  }

  // Standing still, each store answers by its own capacity.
  mover->_currentInputVector = Vec3(0.f);
  for (int i = 0; i < 3; ++i) carrier->AddPickable(Item(pods));
  EXPECT_FALSE(carrier->CanTakePickable(pods));
  EXPECT_TRUE(carrier->CanTakePickable(cash));
  carrier->_inventoryInvisible._capacity = 2;
  carrier->AddPickable(Item(gems));
  carrier->AddPickable(Item(gems));  // gems are no money: they stay
  Seconds(kArrived);
  EXPECT_FALSE(carrier->CanTakePickable(cash));
  EXPECT_FALSE(carrier->CanTakePickable(gems));

  // A money item offered anyway is refused and credits nothing.
  Pickable* coin = Item(cash);
  carrier->AddPickable(coin);
  EXPECT_EQ(money->RuntimeValue(), 0);
  EXPECT_EQ(coin->GetObject().Parent(), nullptr);
  EXPECT_FALSE(carrier->ContainsPickable(cash));
}

// Pods were seen first, so every pod goes before any bar; within a kind, the last in goes first.
TEST_F(InventoryTest, TakesEmptyTheFirstKindLastInFirstOut) {
  carrier->_inventoryVisible._rowColumnHeight.HeightCount = 4;
  Pickable* pod1 = Item(pods);
  Pickable* bar1 = Item(bars);
  Pickable* pod2 = Item(pods);
  Pickable* bar2 = Item(bars);
  for (Pickable* p : {pod1, bar1, pod2, bar2}) carrier->AddPickable(p);

  for (Pickable* expected : {pod2, pod1, bar2, bar1}) {
    Pickable* p = nullptr;
    ASSERT_TRUE(carrier->TakeRandomVisiblePickable(p));
    EXPECT_EQ(p, expected) << p->GetObject().Name();
  }
  Pickable* p = nullptr;
  EXPECT_FALSE(carrier->TakeRandomVisiblePickable(p));
  EXPECT_TRUE(carrier->IsInventoryEmpty());

  // A take by kind pops that kind's top.
  for (Pickable* q : {pod1, bar1, bar2}) carrier->AddPickable(q);
  ASSERT_TRUE(carrier->TakePickable(bars, p));
  EXPECT_EQ(p, bar2);
  ASSERT_TRUE(carrier->TakePickable(pods, p));
  EXPECT_EQ(p, pod1);
  EXPECT_FALSE(carrier->TakePickable(pods, p));
  EXPECT_TRUE(carrier->ContainsPickable(bars));
}

TEST_F(InventoryTest, AMoneyItemCreditsOneUnitThenGoesBackToItsPool) {
  money->SetRuntimeValue(40);
  std::vector<int> changes;
  money->ValueChanged.Add([&changes](int v) { changes.push_back(v); });
  Pickable* coin = Item(cash);
  ASSERT_EQ(coin->GetSellValue(), 7);
  const int heard = PickUps();

  ASSERT_TRUE(carrier->CanTakePickable(cash));
  carrier->AddPickable(coin);
  EXPECT_EQ(money->RuntimeValue(), 41) << "one unit, not the sell value";
  EXPECT_EQ(changes, std::vector<int>{41});
  EXPECT_EQ(PickUps(), heard + 1);
  EXPECT_TRUE(carrier->IsInventoryEmpty()) << "money is not carried on the pile";
  EXPECT_TRUE(carrier->ContainsPickable(cash)) << "still on its way";
  EXPECT_EQ(carrier->_inventoryInvisible.pickableIndex, 1);
  EXPECT_EQ(coin->GetObject().Parent(), &MoneyPointOf(carrier));

  Seconds(kArrived);
  EXPECT_FALSE(coin->GetObject().ActiveSelf());
  EXPECT_TRUE(cash->pooledObjectQueue.Contains(coin));
  EXPECT_EQ(carrier->_inventoryInvisible.pickableIndex, 0);
  EXPECT_FALSE(carrier->ContainsPickable(cash));
  Pickable* p = nullptr;
  EXPECT_FALSE(carrier->TakeRandomInvisiblePickable(p));
  EXPECT_EQ(money->RuntimeValue(), 41);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_TRUE(carrier->IsInventoryEmpty());
  EXPECT_FALSE(animator->GetBool("Carrying"));
  EXPECT_EQ(cash->TakeFromPool(), coin);
}

// An invisible item that is not money stays in the store, hidden at its stacking point, until a
// station takes it; it then shows again there, with no parent.
TEST_F(InventoryTest, AnInvisibleItemThatIsNoMoneyWaitsHiddenUntilTaken) {
  Pickable* gem = Item(gems);
  carrier->AddPickable(gem);
  Seconds(kArrived);
  EXPECT_EQ(money->RuntimeValue(), 0);
  EXPECT_FALSE(gem->GetObject().ActiveSelf());
  EXPECT_EQ(gem->GetObject().Parent(), &MoneyPointOf(carrier));
  EXPECT_FALSE(gems->pooledObjectQueue.Contains(gem));
  EXPECT_TRUE(carrier->ContainsPickable(gems));

  const Vec3 point = MoneyPointOf(carrier).GetTransform().Position();
  Pickable* p = nullptr;
  ASSERT_TRUE(carrier->TakeRandomInvisiblePickable(p));
  EXPECT_EQ(p, gem);
  EXPECT_TRUE(gem->GetObject().ActiveSelf());
  EXPECT_EQ(gem->GetObject().Parent(), nullptr);
  ExpectVec(gem->GetTransform().Position(), point, 1e-4f);
  EXPECT_FALSE(carrier->ContainsPickable(gems));
}

TEST_F(InventoryTest, ATakenPileItemIsActiveLooseAndWhereItStood) {
  Pickable* pod = Item(pods);
  Pickable* bar = Item(bars);
  carrier->AddPickable(pod);
  carrier->AddPickable(bar);
  Seconds(kArrived);
  const Vec3 stood = pod->GetTransform().Position();
  ExpectVec(stood, StackOf(carrier).GetTransform().TransformPoint({0, kLayer, 0}), 1e-4f,
            "first layer");

  Pickable* p = nullptr;
  ASSERT_TRUE(carrier->TakePickable(pods, p));
  EXPECT_EQ(p, pod);
  EXPECT_TRUE(pod->GetObject().ActiveSelf());
  EXPECT_EQ(pod->GetObject().Parent(), nullptr);
  ExpectVec(pod->GetTransform().Position(), stood, 1e-4f);
  EXPECT_EQ(bar->GetObject().Parent(), &StackOf(carrier)) << "the others stay";
  ExpectVec(bar->GetTransform().LocalPosition(), {0, 2 * kLayer, 0}, 1e-4f);

  // The freed place stays empty: the next item goes to the count's index, onto the bar.
  Pickable* next = Item(bars);
  carrier->AddPickable(next);
  Seconds(kArrived);
  ExpectVec(next->GetTransform().LocalPosition(), {0, 2 * kLayer, 0}, 1e-4f);
}

// A taker gets the item where it is, even mid-flight; the flight that was bringing it in
// neither moves it on, nor hides it, nor sends it back to its pool.
TEST_F(InventoryTest, AnItemTakenWhileFlyingInStaysWithItsTaker) {
  for (PickablePoolerSO* pool : {cash, pods}) {
    SCOPED_TRACE(pool->AssetName());
    Pickable* item = Item(pool);
    carrier->AddPickable(item);
    const int credited = money->RuntimeValue();
    Seconds(0.2f);
    const Vec3 stood = item->GetTransform().Position();

    Pickable* p = nullptr;
    ASSERT_TRUE(carrier->TakePickable(pool, p));
    ASSERT_EQ(p, item);
    Seconds(kArrived);
    EXPECT_TRUE(item->GetObject().ActiveSelf());
    EXPECT_EQ(item->GetObject().Parent(), nullptr);
    EXPECT_FALSE(pool->pooledObjectQueue.Contains(item));
    ExpectVec(item->GetTransform().Position(), stood, 1e-4f);
    EXPECT_EQ(money->RuntimeValue(), credited) << "credited once, on arrival's start";
    EXPECT_FALSE(carrier->ContainsPickable(pool));
    item->ReleasePool();
  }
  EXPECT_EQ(carrier->_inventoryInvisible.pickableIndex, 0);
  EXPECT_EQ(carrier->_inventoryVisible.pickableIndex, 0);
}

TEST_F(InventoryTest, CarryingFollowsThePileAndEveryVisibleAdd) {
  EXPECT_FALSE(animator->GetBool("Carrying"));
  Pickable* pod = Item(pods);
  carrier->AddPickable(pod);
  EXPECT_TRUE(animator->GetBool("Carrying"));
  world.Step(kFrame);
  EXPECT_TRUE(animator->GetBool("Carrying"));

  Pickable* p = nullptr;
  ASSERT_TRUE(carrier->TakePickable(pods, p));
  world.Step(kFrame);
  EXPECT_FALSE(animator->GetBool("Carrying")) << "the only item went";

  // Money is not carried.
  carrier->AddPickable(Item(cash));
  world.Step(kFrame);
  EXPECT_FALSE(animator->GetBool("Carrying"));

  // A full pile refuses the item, and the flag is still raised.
  for (int i = 0; i < 3; ++i) carrier->AddPickable(Item(pods));
  world.Step(kFrame);
  animator->SetBool("Carrying", false);
  carrier->AddPickable(Item(bars));
  EXPECT_EQ(carrier->_inventoryVisible.pickableIndex, 3);
  EXPECT_TRUE(animator->GetBool("Carrying"));
}

TEST_F(InventoryTest, OnlyThePlayersStoresAndPileTakesPlayThePickUp) {
  struct Case {
    const char* name;
    bool player;
    int addSounds;  // one visible and one money add
  };
  for (const Case c : {Case{"player", true, 2}, Case{"employee", false, 0}}) {
    SCOPED_TRACE(c.name);
    InventoryManager* m = Spawn();
    m->_inventoryVisible.isMainPlayer = c.player;
    m->_inventoryInvisible.IsPlayer = c.player;
    int heard = PickUps();
    m->AddPickable(Item(pods));
    m->AddPickable(Item(cash));
    EXPECT_EQ(PickUps(), heard + c.addSounds);
    EXPECT_EQ(backend->Voices().empty(), c.addSounds == 0) << "the board's source plays";

    // Taking from the pile plays it for every carrier, but only for an item that leaves: a kind
    // the carrier does not hold plays nothing (a station asks every physics step); taking money
    // plays nothing.
    heard = PickUps();
    Pickable* p = nullptr;
    EXPECT_TRUE(m->TakePickable(pods, p));
    EXPECT_EQ(PickUps(), heard + 1);
    for (int step = 0; step < 60; ++step) EXPECT_FALSE(m->TakePickable(bars, p));
    EXPECT_FALSE(m->TakePickable(pods, p));  // the pile is empty now
    EXPECT_TRUE(m->TakePickable(cash, p));
    EXPECT_EQ(PickUps(), heard + 1);
    p->ReleasePool();
    Seconds(1.1f);  // every clip over
  }
}

TEST_F(InventoryTest, TakeRandomPickableChoosesByADrawOnlyWhenBothStoresHoldItems) {
  Pickable* p = nullptr;
  carrier->AddPickable(Item(gems));
  ASSERT_TRUE(carrier->TakeRandomPickable(p));
  EXPECT_EQ(p->Pool(), gems) << "only the money store holds one";
  carrier->AddPickable(Item(pods));
  ASSERT_TRUE(carrier->TakeRandomPickable(p));
  EXPECT_EQ(p->Pool(), pods) << "only the pile holds one";
  EXPECT_FALSE(carrier->TakeRandomPickable(p));

  // Both hold items: a draw above 0.5 picks the money store. The same seed predicts the draws.
  constexpr int kEach = 10;
  carrier->_inventoryVisible._rowColumnHeight.HeightCount = kEach;
  for (int i = 0; i < kEach; ++i) {
    carrier->AddPickable(Item(pods));
    carrier->AddPickable(Item(gems));
  }
  world.GetRandom().Seed(1234);
  engine::Random mirror(1234);
  int visible = kEach;
  int invisible = kEach;
  while (visible > 0 && invisible > 0) {
    const bool expectInvisible = mirror.Value() > 0.5f;
    ASSERT_TRUE(carrier->TakeRandomPickable(p));
    EXPECT_EQ(p->Pool(), expectInvisible ? gems : pods);
    --(p->Pool() == gems ? invisible : visible);
  }
  EXPECT_LT(visible + invisible, kEach) << "the draws reached both stores";
}

// Arrived money leaves the store, so a store of 10 takes any amount given a little at a time,
// from a handful of recycled items.
TEST_F(InventoryTest, TheMoneyStoreNeverFillsUpOverAThousandArrivals) {
  constexpr int kArrivals = 1000;
  constexpr float kSpacing = 0.2f;  // seconds: at most three items in flight
  std::set<Pickable*> used;
  int mostInFlight = 0;
  for (int i = 0; i < kArrivals; ++i) {
    ASSERT_TRUE(carrier->CanTakePickable(cash)) << "arrival " << i;
    Pickable* coin = cash->TakeFromPool();
    used.insert(coin);
    carrier->AddPickable(coin);
    mostInFlight = std::max(mostInFlight, carrier->_inventoryInvisible.pickableIndex);
    Seconds(kSpacing, 0.05f);
  }
  Seconds(1.f);
  EXPECT_EQ(money->RuntimeValue(), kArrivals);
  EXPECT_LE(mostInFlight, 3);
  EXPECT_EQ(carrier->_inventoryInvisible.pickableIndex, 0);
  EXPECT_FALSE(carrier->ContainsPickable(cash));
  EXPECT_LE(used.size(), 4u) << "recycled, not made anew";
  EXPECT_EQ(cash->pooledObjectQueue.Count(), used.size());
}

}  // namespace
