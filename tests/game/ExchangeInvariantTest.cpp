// Long seeded runs of the carrier–station exchange: source stations (bars, money, a limited pod
// source), cocoa trees and unlock zones, a player and two employees that wander in and out of the
// zones through the physics, stop and walk, take through AI_Collect / GiveToAI, and hand items
// back to their pools as a seller would. Checked every frame:
// 1. every item a pool made is in exactly one place — its pool's idle queue, a station's pile, a
//    carrier's store — or, in none of them, in a motion; an item that disappears was handed back
//    to a pool that already kept enough idle items;
// 2. the money equals the money items that reached a money store minus what the zones were paid;
// 3. every item a seller zone takes leaves a carrier once, and the sellers' income is never more
//    than the value of what they took; once every throw and marker has ended it is exactly that.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableResource.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/pools/PickableResourcePoolerSO.h"
#include "game/kit/counters/ScoreMonitorVisualizer.h"
#include "game/kit/spender/Unlocker.h"
#include "game/kit/stations/PickableSellerBase.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/kit/stations/PickableSourceSpawner.h"
#include "game/store/trees/PickableTreeCollector.h"
#include "game/store/trees/PickableTreeSpawner.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::InventoryBase;
using Tillwork::InventoryManager;
using Tillwork::PickableCollectorBase;
using Tillwork::PickableSourceCollector;
using Tillwork::Unlocker;
using Tillwork::Pickables::Pickable;
using Tillwork::Pickables::PickableResource;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kFrame = 1.f / 30.f;  // seconds
constexpr int kFrames = 3000;         // 100 s of play per seed

// Reads a store's stacks without widening its interface: a pointer to the protected member,
// formed through a derived class as the access rules allow.
struct StackPeek : InventoryBase {
  static auto Member() { return &StackPeek::PickableStacks; }
};

// Where an item was found at a check.
struct Place {
  enum Kind : uint8_t { None, Queue, Pile, Store } kind = None;
  int index = -1;  // the station or the store
  bool operator==(const Place&) const = default;
};

// Counts the activations of an item: one more means it went through its pool's idle queue, even
// when it came back to the same place within one frame.
struct EnableProbe : engine::Component {
  int enables = 0;
  void OnEnable() override { ++enables; }
};

struct Tracked {
  engine::Ref<Pickable> ref;
  PickablePoolerSO* pool = nullptr;
  EnableProbe* probe = nullptr;
  int enables = 0;  // at the last check
  bool isMoney = false;
  bool sold = false;  // taken by a seller and not seen in a place since
  Place last;
};

struct Carrier {
  InventoryManager* inventory = nullptr;
  engine::Rigidbody* body = nullptr;
  bool isPlayer = false;
  int at = -1;  // index of the spot it stands at, -1 away
};

// A spot a carrier can be teleported to, and what an employee can do there.
struct Spot {
  Vec3 position;
  PickableSourceCollector* source = nullptr;
  PickableTreeCollector* tree = nullptr;
};

class ExchangeInvariantTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  ExchangeInvariantTest() : rng(GetParam()) {
    SetUpGameWorld(world);
    world.Assets().LoadFolder(std::filesystem::path(CS_SOURCE_DIR) / "assets", world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    pods = world.Assets().Find<PickablePoolerSO>("CocoaPodPool");
    bars = world.Assets().Find<PickablePoolerSO>("ChocolateBarPool");
    cash = world.Assets().Find<PickablePoolerSO>("MoneyPool");
    coins = world.Assets().Find<Tillwork::Pools::PickableResourcePoolerSO>("MoneyCoinPool");
    money = world.Assets().Find<Tillwork::DataAssets::SaveableRuntimeIntVariable>("Money");
    // Small idle limits, so that handing back also destroys.
    pods->_maxSize = 2;
    bars->_maxSize = 3;
    cash->_maxSize = 2;
    money->SetRuntimeValue(0);

    AddSource("BarStation", "ChocolateBarPool", {0, 0, 0}, 0.7f, 0.2f, "Unlimited", 5);
    AddSource("MoneyStation", "MoneyPool", {8, 0, 0}, 0.3f, 0.1f, "Unlimited", 8);
    AddSource("PodSource", "CocoaPodPool", {16, 0, 0}, 0.5f, 0.3f, "LimitedAmount", 6);
    AddTree({24, 0, 0});
    AddTree({32, 0, 0});
    for (const int price : {4, 9, 20, 35})
      AddUnlocker({40.f + 8.f * static_cast<float>(unlockers.size()), 0, 0}, price);
    // Sellers credit an income of their own, so that the money rule above stays as it is.
    income = &world.Assets().Add<Tillwork::DataAssets::SaveableRuntimeIntVariable>("DockIncome");
    auto& markers = world.Assets().Add<Tillwork::DataAssets::ScoreMonitorVisualizer>("DockMarkers");
    const auto* shipped =
        world.Assets().Find<Tillwork::DataAssets::ScoreMonitorVisualizer>("MoneyMarkers");
    markers._scoreMovablePool = shipped->_scoreMovablePool;
    markers._scoreUIParentObject =
        shipped->_scoreUIParentObject;  // no counter here: credited at once
    markers._visualizationDuration = shipped->_visualizationDuration;
    markers._resource = income;
    AddSeller({-8, 0, 0}, R"("type": "PickableSellerFloatingText", "IncomeResource": "DockIncome",
        "_textPooler": "ValueLabelPool", "_buys": ["ChocolateBarPool"])");
    // Pods only: money taken back from a money store would need the money rule to follow it.
    AddSeller({-16, 0, 0},
              R"("type": "PickableSellerFloatingImage", "_scoreMonitorVisualizer": "DockMarkers",
        "_buys": ["CocoaPodPool"])");

    carriers.push_back(MakeCarrier("Player", true));
    carriers.push_back(MakeCarrier("EmployeeA", false));
    carriers.push_back(MakeCarrier("EmployeeB", false));
    for (Carrier& c : carriers) {
      stores.push_back(&c.inventory->_inventoryVisible);
      moneyStore.push_back(false);
      stores.push_back(&c.inventory->_inventoryInvisible);
      moneyStore.push_back(true);
    }
  }

  Object* Instantiate(const std::string& name, const std::string& json, const Vec3& at) {
    Object* place = world.CreateObject(name + "Place");
    place->GetTransform().SetPosition(at);  // placed before waking, as in a scene
    return world.Instantiate(
        engine::TemplateRef(&world.Assets().AddTemplate(name, engine::Json::parse(json))), place);
  }

  void AddSource(const std::string& name, const std::string& pool, const Vec3& at, float interval,
                 float pickTime, const std::string& type, int height) {
    const std::string json = R"({"name": ")" + name + R"(",
      "components": [{"type": "PickableSourceSpawner", "_poolerSO": ")" +
                             pool + R"(",
        "_stackingPoint": ")" +
                             name + R"(/Pile", "_oreExtractionSec": )" + std::to_string(interval) +
                             R"(, "PickableSourceSpawnerType": ")" + type + R"(",
        "RowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": )" +
                             std::to_string(height) +
                             R"(, "HeightOffset": 0.3}, "JumpDuration": 0.3}],
      "children": [
        {"name": "Pile", "position": [0, 0, 2]},
        {"name": "Zone", "layer": 5, "components": [
          {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]},
          {"type": "PickableSourceCollector", "_pickableCollectorBase": ")" +
                             name + R"(", "_pickTime": )" + std::to_string(pickTime) + "}]}]}";
    Object* o = Instantiate(name, json, at);
    stations.push_back(o->GetComponent<Tillwork::PickableSourceSpawner>());
    spots.push_back({at, o->GetComponentInChildren<PickableSourceCollector>(true), nullptr});
  }

  void AddTree(const Vec3& at) {
    Object* grove = world.CreateObject("Grove");
    grove->GetTransform().SetPosition(at);
    Object* o =
        world.Instantiate(engine::TemplateRef(world.Assets().FindTemplate("CocoaTree")), grove);
    auto* tree = o->GetComponent<PickableTreeSpawner>();
    tree->_oreExtractionSec = 1.5f;
    stations.push_back(tree);
    spots.push_back({at + Vec3(0, 0, 0.5f), nullptr, tree->_pickableTreeCollector.Get()});
  }

  void AddUnlocker(const Vec3& at, int price) {
    const std::string name = "Unlock" + std::to_string(price);
    const std::string json = R"({"name": ")" + name + R"(", "layer": 5,
      "components": [
        {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]},
        {"type": "Unlocker", "_neededResource": "MoneyCoinPool", "_requiredResource": )" +
                             std::to_string(price) +
                             R"(, "_spendingSpeed": 1, "_spendingEase": "Linear"}]})";
    unlockers.push_back(Instantiate(name, json, at)->GetComponent<Unlocker>());
    spots.push_back({at, nullptr, nullptr});
  }

  // A seller zone that takes from anyone, at 6 items a second with throws of 0.5 s.
  void AddSeller(const Vec3& at, const std::string& seller) {
    const std::string name = "Seller" + std::to_string(sellers.size());
    const std::string json = R"({"name": ")" + name + R"(", "layer": 5,
      "components": [
        {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]},
        {)" + seller + R"(, "_sellRate": 6, "_jumpDuration": 0.5, "_jumpHeight": 1}]})";
    auto* s = Instantiate(name, json, at)->GetComponent<Tillwork::PickableSellerBase>();
    s->ItemTaken.Add([this](Pickable& item, int value) { OnSold(item, value); });
    sellers.push_back(s);
    spots.push_back({at, nullptr, nullptr});
  }

  void OnSold(Pickable& item, int value) {
    takenValue += value;
    ++sold;
    auto it = index.find(&item);
    if (it == index.end()) return;  // made and sold within one frame: never seen in a place
    Tracked& t = tracked[it->second];
    EXPECT_FALSE(t.sold) << "an item sold twice";
    EXPECT_NE(t.last.kind, Place::Queue) << "a seller took an idle item";
    t.sold = true;
  }

  // The player pays and plays the sounds; employees are on their own layer and never pay.
  Carrier MakeCarrier(const std::string& name, bool player) {
    const std::string spender = R"(, {"type": "ResourceSpender", "_resourceSpenderDatas": [
        {"SpendingResourcePool": "MoneyCoinPool", "ResourceVariable": "Money"}],
        "_visualFeedbackSpawnRate": 2, "_jumpHeight": 1, "_jumpDuration": 0.3})";
    const std::string json = R"({"name": ")" + name + R"(", "layer": )" + (player ? "1" : "3") +
                             R"(,
      "components": [
        {"type": "Rigidbody", "useGravity": false, "isKinematic": true},
        {"type": "BoxCollider", "size": [0.6, 1.6, 0.6]},
        {"type": "ArcadeIdleMover", "ArcadeIdleMoverType": ")" +
                             (player ? "PLAYER" : "EMPLOYEE") + R"("},
        {"type": "InventoryManager", "_arcadeIdleMover": ")" +
                             name + R"(",
         "_inventoryVisible": {"stackingPoint": ")" +
                             name + R"(/Stack",
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 2, "HeightCount": 3, "HeightOffset": 0.25}},
         "_inventoryInvisible": {"stackingPoint": ")" +
                             name + R"(/MoneyPoint", "_capacity": 6,
           "money": "Money"}})" +
                             (player ? spender : "") + R"(],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]}, {"name": "MoneyPoint", "position": [0, 1.5, 0]}]})";
    Object* o = Instantiate(name, json, kAway);
    return {o->GetComponent<InventoryManager>(), o->GetComponent<engine::Rigidbody>(), player};
  }

  bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  void Teleport(Carrier& c, int spot) {
    c.at = spot;
    const Vec3 to = spot < 0 ? kAway : spots[static_cast<size_t>(spot)].position;
    c.inventory->GetTransform().SetPosition(to);
    c.body->MovePosition(to);
  }

  // What a seller or packer would do: take an item and hand it back to its pool. An item the
  // pool destroys must have found enough idle items waiting.
  void HandBack(Carrier& c) {
    Pickable* item = nullptr;
    if (!c.inventory->TakeRandomPickable(item)) return;
    PickablePoolerSO* pool = item->Pool();
    const size_t idle = pool->pooledObjectQueue.Count();
    const engine::Ref<Pickable> ref(item);
    item->ReleasePool();
    ++handedBack;
    if (!ref.Get() || ref->GetObject().IsDestroyed()) {  // destruction completes at the frame's end
      ++destroyed;
      if (auto it = index.find(item); it != index.end())
        tracked[it->second].pool = nullptr;  // counted here
      EXPECT_GT(static_cast<long long>(idle), pool->_maxSize)
          << "a hand-back destroyed below the idle limit";
    }
  }

  void Act() {
    for (Carrier& c : carriers) {
      if (Chance(0.02)) Teleport(c, Pick(static_cast<int>(spots.size()) + 1) - 1);
      if (Chance(0.04)) {
        auto& input = c.inventory->_arcadeIdleMover->_currentInputVector;
        input = input == Vec3(0) && Chance(0.5) ? Vec3(3, 0, 0) : Vec3(0);
      }
      if (Chance(0.02)) HandBack(c);
      if (c.isPlayer || c.at < 0 || !Chance(0.15)) continue;
      const Spot& s = spots[static_cast<size_t>(c.at)];
      if (s.source) (void)c.inventory->StartRoutine(s.source->AI_Collect(c.inventory));
      if (s.tree) s.tree->GiveToAI(*c.inventory);
    }
  }

  // Every place that holds `item`, counted; the last one found is written to `where`.
  int PlacesOf(const Pickable* item, PickablePoolerSO* pool, Place& where) const {
    int n = 0;
    if (pool->pooledObjectQueue.Contains(item)) {
      ++n;
      where = {Place::Queue, -1};
    }
    for (size_t s = 0; s < stations.size(); ++s)
      for (const auto& r : stations[s]->spawnedPickables)
        if (r.Get() == item) {
          ++n;
          where = {Place::Pile, static_cast<int>(s)};
        }
    for (size_t s = 0; s < stores.size(); ++s)
      for (const auto& entry : (stores[s]->*StackPeek::Member())())
        for (const auto& r : entry.second)
          if (r.Get() == item) {
            ++n;
            where = {Place::Store, static_cast<int>(s)};
          }
    return n;
  }

  void Check(int frame) {
    found.clear();
    world.FindObjectsOfType(found, true);
    for (Pickable* p : found) {
      auto it = index.find(p);
      if (it != index.end() && tracked[it->second].ref.Get() == p) continue;
      ASSERT_NE(p->Pool(), nullptr) << "an item that no pool made, frame " << frame;
      index[p] = tracked.size();
      auto* probe = p->GetObject().AddComponent<EnableProbe>();
      tracked.push_back({engine::Ref<Pickable>(p),
                         p->Pool(),
                         probe,
                         probe->enables,
                         p->GetObject().CompareTag("Money"),
                         {}});
    }

    // Items that left an idle queue or a money store since the last check went through their
    // pool's queue: the idle counts a destruction by the pool may have seen this frame.
    std::unordered_map<const PickablePoolerSO*, long long> seenIdle;
    std::unordered_map<const PickablePoolerSO*, int> gone;
    for (Tracked& t : tracked) {
      Pickable* p = t.ref.Get();
      if (p && p->GetObject().IsDestroyed()) p = nullptr;
      if (!p) {
        if (t.pool) {
          // Only a hand-back (counted there) or a money arrival returns items to a pool.
          EXPECT_TRUE(
              (t.last.kind == Place::Store && moneyStore[static_cast<size_t>(t.last.index)]) ||
              t.sold)
              << "an item vanished from place " << int(t.last.kind) << " at frame " << frame;
          if (t.last.kind == Place::Store) ++gone[t.pool];
          t.pool = nullptr;  // counted once
        }
        continue;
      }
      Place now;
      const int n = PlacesOf(p, t.pool, now);
      ASSERT_LE(n, 1) << "an item in " << n << " places at frame " << frame;
      if (n == 1 && t.sold) t.sold = false;  // back in a pool or taken again: a new trip
      if (n == 0) {
        ASSERT_TRUE(world.Tweens().IsTweening(p->GetObject())) << "an item lost at frame " << frame;
      }
      if (now.kind == Place::Queue) {
        EXPECT_FALSE(p->GetObject().ActiveSelf()) << "an idle item is active";
      }
      const bool recycled = t.probe->enables != t.enables;
      t.enables = t.probe->enables;
      if (t.isMoney && now.kind == Place::Store && moneyStore[static_cast<size_t>(now.index)] &&
          (!(t.last == now) || recycled))
        ++arrivals;
      if ((t.last.kind == Place::Queue && now.kind != Place::Queue) ||
          (t.last.kind == Place::Store && moneyStore[static_cast<size_t>(t.last.index)] &&
           (!(t.last == now) || recycled)))
        ++seenIdle[t.pool];
      t.last = now;
    }
    for (const auto& [pool, count] : gone) {
      destroyed += count;
      EXPECT_GT(static_cast<long long>(pool->pooledObjectQueue.Count()) + seenIdle[pool],
                pool->_maxSize)
          << "a pool destroyed a returned item below its idle limit, frame " << frame;
    }

    ASSERT_LE(income->RuntimeValue(), takenValue)
        << "a seller credited more than it took, frame " << frame;

    long long paid = 0;
    for (const Unlocker* u : unlockers) paid += u->_collectedResource;
    ASSERT_EQ(money->RuntimeValue(), arrivals - paid) << "frame " << frame;
    totalPaid = paid;

    coinsFound.clear();
    world.FindObjectsOfType(coinsFound, true);
    for (PickableResource* c : coinsFound) {
      const bool idle = coins->pooledObjectQueue.Contains(c);
      ASSERT_NE(idle, world.Tweens().IsTweening(c->GetObject()))
          << "a coin visual neither idle nor flying";
    }
  }

  static constexpr Vec3 kAway{0, 0, -30};

  engine::World world;
  std::mt19937 rng;
  PickablePoolerSO* pods = nullptr;
  PickablePoolerSO* bars = nullptr;
  PickablePoolerSO* cash = nullptr;
  Tillwork::Pools::PickableResourcePoolerSO* coins = nullptr;
  Tillwork::DataAssets::SaveableRuntimeIntVariable* money = nullptr;
  std::vector<PickableCollectorBase*> stations;
  std::vector<Unlocker*> unlockers;
  std::vector<Tillwork::PickableSellerBase*> sellers;
  Tillwork::DataAssets::SaveableRuntimeIntVariable* income = nullptr;
  long long takenValue = 0;
  int sold = 0;
  std::vector<Spot> spots;
  std::vector<Carrier> carriers;
  std::vector<InventoryBase*> stores;
  std::vector<bool> moneyStore;

  std::vector<Tracked> tracked;
  std::unordered_map<const Pickable*, size_t> index;
  std::vector<Pickable*> found;
  std::vector<PickableResource*> coinsFound;
  long long arrivals = 0;
  long long totalPaid = 0;
  int handedBack = 0;
  int destroyed = 0;
};

TEST_P(ExchangeInvariantTest, NoItemIsLostOrDuplicatedAndMoneyMovesOnlyByArrivalsAndPayments) {
  for (int frame = 0; frame < kFrames; ++frame) {
    Act();
    world.Step(kFrame);
    Check(frame);
    if (HasFatalFailure() || HasFailure()) return;
  }
  // Everyone away from the sellers: what is still in the air lands and is credited, no more.
  for (Carrier& c : carriers) Teleport(c, -1);
  for (int frame = 0; frame < 120; ++frame) {
    world.Step(kFrame);
    Check(kFrames + frame);
    if (HasFatalFailure() || HasFailure()) return;
  }
  for (const Tillwork::PickableSellerBase* s : sellers) EXPECT_EQ(s->InFlight(), 0);
  EXPECT_EQ(income->RuntimeValue(), takenValue) << "every sale credits exactly its value";
  // The run exercised every rule it checks.
  EXPECT_GT(sold, 0);
  EXPECT_GT(arrivals, 0);
  EXPECT_GT(totalPaid, 0);
  EXPECT_GT(handedBack, 0);
  EXPECT_GT(destroyed, 0);
  RecordProperty("arrivals", static_cast<int>(arrivals));
  RecordProperty("paid", static_cast<int>(totalPaid));
  RecordProperty("items", static_cast<int>(tracked.size()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ExchangeInvariantTest, ::testing::Values(1u, 7u, 42u, 2026u));

}  // namespace
