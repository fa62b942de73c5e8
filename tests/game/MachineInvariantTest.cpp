// Long seeded runs of the store's machines: the shipped chocolate factory and praline machine,
// fed from sources of pods, bars and hazelnuts by a player and two employees that wander in and
// out of every zone through the physics, stop and walk, deliver through CollectFromAI and
// AI_Collect, and hand items back to their pools as a seller would. The machines produce by their
// own animations. Checked every frame:
// 1. every item a pool made is in exactly one place — its pool's idle queue, a station's pile, the
//    factory's input pile, a carrier's store — or, in none of them, on its way back to its pool
//    (a consumed input), for less than a second; an item disappears only on that way, or when
//    handed back, into a pool that already keeps enough idle items;
// 2. the factory: every pod that went into it is on its input pile or became one bar on its
//    output pile (pods in = bars made + pods waiting), and its label counts the pods waiting;
// 3. the praline machine: every bar and hazelnut that went into it was counted by its recipe
//    (one Collected each, with the remaining count the recipe gives), its credits are those
//    earned minus two per praline, and every praline on its pile came from one production.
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
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/kit/stations/PickableSourceSpawner.h"
#include "game/store/factories/PickableCollectorMultipleCondition.h"
#include "game/store/factories/PickableCollectorMultipleConditionRuleset.h"
#include "game/store/factories/PickableCollectorStockpiler.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::InventoryBase;
using Tillwork::InventoryManager;
using Tillwork::PickableCollectorBase;
using Tillwork::PickableSourceCollector;
using Tillwork::Pickables::Pickable;
using Tillwork::Pickables::PickableCollectorMultipleCondition;
using Tillwork::Pickables::PickableCollectorStockpiler;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kFrame = 1.f / 30.f;    // seconds
constexpr int kFrames = 3000;           // 100 s of play per seed
constexpr int kMaxFramesOnTheWay = 30;  // a consumed input is back in its pool well within a second

// Reads a store's stacks without widening its interface (see the store's exchange invariant).
struct StackPeek : InventoryBase {
  static auto Member() { return &StackPeek::PickableStacks; }
};

struct Place {
  enum Kind : uint8_t { None, Queue, Pile, Input, Store } kind = None;
  int index = -1;  // the station or the store
  bool operator==(const Place&) const = default;
};

struct Tracked {
  engine::Ref<Pickable> ref;
  PickablePoolerSO* pool = nullptr;  // null once counted gone
  Place last;
  int framesOnTheWay = 0;
  bool handedBack = false;  // released by the test since the last check
};

struct Carrier {
  InventoryManager* inventory = nullptr;
  engine::Rigidbody* body = nullptr;
  bool isPlayer = false;
  int at = -1;
};

struct Spot {
  Vec3 position;
  PickableSourceCollector* outputZone = nullptr;  // employees take here
  PickableCollectorStockpiler* intake = nullptr;  // employees deliver here
};

class MachineInvariantTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  MachineInvariantTest() : rng(GetParam()) {
    SetUpGameWorld(world);
    world.Assets().LoadFolder(std::filesystem::path(CS_SOURCE_DIR) / "assets", world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    pods = world.Assets().Find<PickablePoolerSO>("CocoaPodPool");
    bars = world.Assets().Find<PickablePoolerSO>("ChocolateBarPool");
    nuts = world.Assets().Find<PickablePoolerSO>("HazelnutPool");
    pralines = world.Assets().Find<PickablePoolerSO>("PralinePool");
    // Small idle limits, so that handing back and consuming also destroy.
    for (PickablePoolerSO* p : {pods, bars, nuts, pralines}) p->_maxSize = 2;

    AddSource("PodSource", "CocoaPodPool", {0, 0, 0}, 0.2f);
    AddSource("BarSource", "ChocolateBarPool", {8, 0, 0}, 0.5f);
    AddSource("NutSource", "HazelnutPool", {16, 0, 0}, 0.8f);
    AddFactory({30, 0, 0});
    AddMixer({45, 0, 0});

    carriers.push_back(MakeCarrier("Player", true));
    carriers.push_back(MakeCarrier("EmployeeA", false));
    carriers.push_back(MakeCarrier("EmployeeB", false));
    for (Carrier& c : carriers) {
      stores.push_back(&c.inventory->_inventoryVisible);
      stores.push_back(&c.inventory->_inventoryInvisible);
    }
  }

  Object* Create(const std::string& name, const std::string& json, const Vec3& at) {
    Object* place = world.CreateObject(name + "Place");
    place->GetTransform().SetPosition(at);
    return world.Instantiate(
        engine::TemplateRef(&world.Assets().AddTemplate(name, engine::Json::parse(json))), place);
  }

  void AddSource(const std::string& name, const std::string& pool, const Vec3& at, float interval) {
    const std::string json = R"({"name": ")" + name + R"(",
      "components": [{"type": "PickableSourceSpawner", "_poolerSO": ")" +
                             pool + R"(",
        "_stackingPoint": ")" +
                             name + R"(/Pile", "_oreExtractionSec": )" + std::to_string(interval) +
                             R"(,
        "RowColumnHeight": {"RowCount": 1, "ColumnCount": 1, "HeightCount": 6, "HeightOffset": 0.3}, "JumpDuration": 0.3}],
      "children": [
        {"name": "Pile", "position": [0, 0, 2]},
        {"name": "Zone", "layer": 5, "components": [
          {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]},
          {"type": "PickableSourceCollector", "_pickableCollectorBase": ")" +
                             name + R"(", "_pickTime": 0.1}]}]})";
    Object* o = Create(name, json, at);
    stations.push_back(o->GetComponent<Tillwork::PickableSourceSpawner>());
    spots.push_back({at, o->GetComponentInChildren<PickableSourceCollector>(true), nullptr});
  }

  void AddFactory(const Vec3& at) {
    Object* place = world.CreateObject("FactoryPlace");
    place->GetTransform().SetPosition(at);
    Object* o = world.Instantiate(
        engine::TemplateRef(world.Assets().FindTemplate("ChocolateFactory")), place);
    factory = o->GetComponent<PickableCollectorStockpiler>();
    factoryIndex = static_cast<int>(stations.size());
    stations.push_back(factory);
    auto* zone = o->GetComponentInChildren<PickableSourceCollector>(true);
    spots.push_back({at + Vec3(1.3f, 0, -1.6f), nullptr, factory});     // the intake
    spots.push_back({zone->GetTransform().Position(), zone, nullptr});  // the output zone
  }

  void AddMixer(const Vec3& at) {
    Object* place = world.CreateObject("MixerPlace");
    place->GetTransform().SetPosition(at);
    Object* o = world.Instantiate(
        engine::TemplateRef(world.Assets().FindTemplate("PralineMachine")), place);
    mixer = o->GetComponent<PickableCollectorMultipleCondition>();
    mixerIndex = static_cast<int>(stations.size());
    stations.push_back(mixer);
    for (const auto& pair : mixer->Ruleset->TypeCountPairs)
      model.emplace_back(pair.PickablePooler, pair.Count);
    mixer->Collected.Add([this](PickablePoolerSO* pool, int count) { OnCollected(pool, count); });
    mixer->Produced.Add([this] { ++produced; });
    auto* zone = o->GetComponentInChildren<PickableSourceCollector>(true);
    spots.push_back({at + Vec3(1.3f, 0, -1.6f), nullptr, nullptr});
    spots.push_back({zone->GetTransform().Position(), zone, nullptr});
  }

  // The recipe as the machine must count it, replayed from its own events in their order.
  void OnCollected(PickablePoolerSO* pool, int count) {
    ++collected[pool];
    int expected = 0;
    for (auto& [p, remaining] : model)
      if (p == pool) expected = --remaining;
    EXPECT_EQ(count, expected) << "a remaining count the recipe does not give";
    if (expected > 0) return;
    ++credits;
    for (size_t i = 0; i < model.size(); ++i)
      model[i].second = mixer->Ruleset->TypeCountPairs[i].Count;
  }

  Carrier MakeCarrier(const std::string& name, bool player) {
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
                             name + R"(/MoneyPoint", "_capacity": 6, "money": "Money"}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]}, {"name": "MoneyPoint", "position": [0, 1.5, 0]}]})";
    Object* o = Create(name, json, kAway);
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

  void HandBack(Carrier& c) {
    Pickable* item = nullptr;
    if (!c.inventory->TakeRandomPickable(item)) return;
    if (auto it = index.find(item); it != index.end()) tracked[it->second].handedBack = true;
    item->ReleasePool();
    ++handedBack;
  }

  void Act() {
    for (Carrier& c : carriers) {
      if (Chance(0.03)) Teleport(c, Pick(static_cast<int>(spots.size()) + 1) - 1);
      if (Chance(0.04)) {
        auto& input = c.inventory->_arcadeIdleMover->_currentInputVector;
        input = input == Vec3(0) && Chance(0.3) ? Vec3(3, 0, 0) : Vec3(0);
      }
      if (Chance(0.005)) HandBack(c);
      if (c.isPlayer || c.at < 0 || !Chance(0.2)) continue;
      const Spot& s = spots[static_cast<size_t>(c.at)];
      if (s.outputZone) (void)c.inventory->StartRoutine(s.outputZone->AI_Collect(c.inventory));
      if (s.intake) (void)c.inventory->StartRoutine(s.intake->CollectFromAI(c.inventory));
    }
  }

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
    for (const auto& r : factory->_unmodifiedItems)
      if (r.Get() == item) {
        ++n;
        where = {Place::Input, factoryIndex};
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
      // A new copy counts as just out of its pool: it may have gone on from there this frame.
      tracked.push_back({engine::Ref<Pickable>(p), p->Pool(), {Place::Queue, -1}, 0, false});
    }

    for (Tracked& t : tracked) {
      if (!t.pool) continue;
      Pickable* p = t.ref.Get();
      if (p && p->GetObject().IsDestroyed()) p = nullptr;
      if (!p) {
        // Destroyed by its pool, which already kept enough idle items: handed back, or a
        // consumed input at the end of its way.
        EXPECT_TRUE(t.handedBack || t.last.kind == Place::None)
            << "an item vanished from place " << int(t.last.kind) << " at frame " << frame;
        ++destroyed;
        t.pool = nullptr;
        continue;
      }
      Place now;
      const int n = PlacesOf(p, t.pool, now);
      ASSERT_LE(n, 1) << "an item in " << n << " places at frame " << frame;
      if (n == 0) {
        ASSERT_TRUE(world.Tweens().IsTweening(p->GetObject())) << "an item lost at frame " << frame;
        ASSERT_LT(++t.framesOnTheWay, kMaxFramesOnTheWay)
            << "an item that never gets back, frame " << frame;
      } else {
        t.framesOnTheWay = 0;
      }
      const bool consumed = now.kind == Place::None && t.last.kind != Place::None && !t.handedBack;
      const bool intoFactoryInput = now.kind == Place::Input && !(t.last == now);
      if (t.pool == pods) {
        if (intoFactoryInput || (consumed && t.last.kind != Place::Input)) ++podsIntoFactory;
        if (consumed && t.last.kind == Place::Input) ++podsConsumed;
      }
      if ((t.pool == bars || t.pool == nuts) && consumed) ++intoMixer[t.pool];
      const bool newOnPile = now.kind == Place::Pile && !(t.last == now);
      if (newOnPile && now.index == factoryIndex) {
        EXPECT_EQ(t.pool, bars) << "the factory piled something other than a bar";
        ++barsMade;
      }
      if (newOnPile && now.index == mixerIndex) {
        EXPECT_EQ(t.pool, pralines);
        ++pralinesMade;
      }
      t.last = now;
      t.handedBack = false;
    }

    // The factory's rule: one bar per pod that left its input pile, the rest still waiting.
    const int waiting = static_cast<int>(factory->_unmodifiedItems.size());
    ASSERT_EQ(podsIntoFactory, barsMade + waiting) << "frame " << frame;
    ASSERT_EQ(factory->currentStockpiledAmount, waiting) << "frame " << frame;
    // The praline machine's rule, counted from its own events.
    ASSERT_EQ(intoMixer[bars], collected[bars]) << "frame " << frame;
    ASSERT_EQ(intoMixer[nuts], collected[nuts]) << "frame " << frame;
    ASSERT_EQ(mixer->amountToProduce, credits - 2 * produced) << "frame " << frame;
    ASSERT_EQ(pralinesMade, produced) << "frame " << frame;
  }

  static constexpr Vec3 kAway{0, 0, -30};

  engine::World world;
  std::mt19937 rng;
  PickablePoolerSO* pods = nullptr;
  PickablePoolerSO* bars = nullptr;
  PickablePoolerSO* nuts = nullptr;
  PickablePoolerSO* pralines = nullptr;
  PickableCollectorStockpiler* factory = nullptr;
  PickableCollectorMultipleCondition* mixer = nullptr;
  int factoryIndex = -1, mixerIndex = -1;
  std::vector<PickableCollectorBase*> stations;
  std::vector<Spot> spots;
  std::vector<Carrier> carriers;
  std::vector<InventoryBase*> stores;

  std::vector<Tracked> tracked;
  std::unordered_map<const Pickable*, size_t> index;
  std::vector<Pickable*> found;
  std::vector<std::pair<PickablePoolerSO*, int>> model;
  std::unordered_map<const PickablePoolerSO*, int> collected, intoMixer;
  int podsIntoFactory = 0, podsConsumed = 0, barsMade = 0, pralinesMade = 0;
  int credits = 0, produced = 0;
  int handedBack = 0, destroyed = 0;
};

TEST_P(MachineInvariantTest, EveryInputAMachineTakesIsAccountedForByItsRule) {
  for (int frame = 0; frame < kFrames; ++frame) {
    Act();
    world.Step(kFrame);
    Check(frame);
    if (HasFatalFailure() || HasFailure()) return;
  }
  // The run exercised every rule it checks.
  EXPECT_GT(barsMade, 0);
  EXPECT_GT(podsConsumed, 0);
  EXPECT_GT(produced, 0);
  EXPECT_GT(collected[bars], 0);
  EXPECT_GT(collected[nuts], 0);
  EXPECT_GT(credits, 0);
  EXPECT_GT(handedBack, 0);
  EXPECT_GT(destroyed, 0);
  RecordProperty("barsMade", barsMade);
  RecordProperty("pralines", produced);
  RecordProperty("items", static_cast<int>(tracked.size()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, MachineInvariantTest, ::testing::Values(1u, 7u, 42u, 2026u));

}  // namespace
