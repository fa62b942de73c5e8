// One frame of the shipped store with its whole chain open (the data folder starts with every
// zone paid) and every machine producing: a feeder stands in each machine's intake and is kept
// stocked with its inputs, a drain stands in each output zone and hands what it receives back to
// the pools, the shelves are kept full, and the hired cashier serves six customers. Reported:
// time per frame, heap allocations per frame once warm (the customers, boxes and money created
// along the way included; the periodic save turned off), the machines whose production animation
// runs at the end, items taken from the output zones per minute (products and hazelnuts),
// customers served per minute, and the objects and components the scene gained while counted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/FileIO.h>
#include <engine/Log.h>
#include <engine/Object.h>
#include <engine/Project.h>
#include <engine/Scene.h>
#include <engine/SceneManager.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/animation/Animator.h>
#include <engine/physics/Bounds.h>
#include <engine/physics/Collider.h>
#include <engine/physics/PhysicsWorld.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/cashier/CashierManager.h"
#include "game/store/customers/Customer.h"
#include "game/store/customers/CustomerManager.h"
#include "game/store/factories/PickableCollectorMultipleCondition.h"
#include "game/store/factories/PickableCollectorMultipleConditionRuleset.h"
#include "game/store/factories/PickableCollectorStockpiler.h"
#include "game/store/factories/PickableCollectorStockpilerRuleset.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/props/CookieMachine.h"

#include "AllocationCounter.h"
#include "ShippedStore.h"

namespace {

namespace fs = std::filesystem;
using Tillwork::InventoryManager;
using Tillwork::Pickables::Pickable;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kFrame = 1.f / 60.f;  // seconds
constexpr int kCustomers = 6;
constexpr int kChainLength = 14;  // the shipped chain: every zone restored as paid

struct Feeder {
  InventoryManager* inventory = nullptr;
  std::vector<PickablePoolerSO*> inputs;  // handed round in turn
  size_t next = 0;
};

class OpenStore {
 public:
  OpenStore() {
    dataDir_ = fs::temp_directory_path() / ("cs-production-bench-" + std::to_string(::getpid()));
    fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    (void)engine::WriteFileAtomic(dataDir_ / "prefs.json",
                                  R"({"UnlockerIndex": )" + std::to_string(kChainLength) + "}\n");
    const fs::path assets = bench::ShippedAssets();
    world = std::make_unique<engine::World>(engine::WorldConfig{1, dataDir_, assets});
    SetUpGameWorld(*world);
    const engine::Status opened = bench::OpenShippedStore(*world, assets);
    ok = opened.ok();
    if (!ok) {
      error_ = opened.error();
      return;
    }
    Steps(120);  // the restored zones open, the camera visits end
    world->FindObjectsOfType<MarketShelf>(shelves, false);
    world->FindObjectsOfType<Tillwork::Pickables::PickableCollectorStockpiler>(stockpilers, false);
    world->FindObjectsOfType<Tillwork::Pickables::PickableCollectorMultipleCondition>(producers,
                                                                                      false);
    world->FindObjectsOfType<CookieMachine>(cookers, false);
    std::vector<Tillwork::PickableSourceCollector*> zones;
    world->FindObjectsOfType<Tillwork::PickableSourceCollector>(zones, false);
    cashier = CashierManager::StoreCashier(*world);
    manager = world->FindObjectOfType<CustomerManager>();
    ok = cashier && manager && !stockpilers.empty() && !producers.empty();
    if (!ok) {
      error_ = "the level has no machines, cashier or customer manager open";
      return;
    }
    int n = 0;
    for (auto* m : stockpilers)
      if (m->_ruleset)
        feeders.push_back({Carrier("Feeder " + std::to_string(n++), Trigger(m->GetObject())),
                           {m->_ruleset->InputPoolerSO}});
    for (auto* m : producers) {
      Feeder f{Carrier("Feeder " + std::to_string(n++), Trigger(m->GetObject())), {}};
      for (const auto& pair : m->Ruleset->TypeCountPairs) f.inputs.push_back(pair.PickablePooler);
      feeders.push_back(f);
    }
    for (Tillwork::PickableSourceCollector* zone : zones) {
      // Every output zone of items (the hazelnut crate's too); the money road keeps to itself.
      Tillwork::PickableCollectorBase* station = zone->_pickableCollectorBase.Get();
      if (station && InventoryManager::IsVisibleKind(station->GetPool()))
        drains.push_back(Carrier("Drain " + std::to_string(n++), Trigger(zone->GetObject())));
    }
  }
  ~OpenStore() {
    world.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  OpenStore(const OpenStore&) = delete;
  OpenStore& operator=(const OpenStore&) = delete;

  // The feeders' piles topped up (a load every kLoadFrames, as a carrier comes back with one),
  // the drains emptied, the shelves filled, then one frame.
  void Frame() {
    const bool load = frame_++ % kLoadFrames == 0;
    for (Feeder& f : feeders)
      for (int guard = 0; load && guard < 8 && f.inventory->CanTakePickable(f.inputs[f.next]);
           ++guard) {
        Pickable* item = f.inputs[f.next]->TakeFromPool();
        if (!item) break;
        f.inventory->AddPickable(item);
        f.next = (f.next + 1) % f.inputs.size();
      }
    for (InventoryManager* d : drains)
      for (Pickable* item = nullptr; d->TakeRandomPickable(item) && item; item = nullptr) {
        item->ReleasePool();
        ++products;
      }
    for (MarketShelf* shelf : shelves)
      if (shelf->IsActiveAndEnabled()) bench::Restock(*shelf);
    world->Step(kFrame);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
  }

  [[nodiscard]] int Customers() {
    found_.clear();
    world->FindObjectsOfType<Customer>(found_, false);
    return static_cast<int>(found_.size());
  }
  [[nodiscard]] int Producing() const {
    int on = 0;
    for (auto* m : stockpilers)
      if (const engine::Animator* a = m->machineAnimator.Get()) on += a->GetBool("canProduce");
    for (auto* m : producers)
      if (const engine::Animator* a = m->machineAnimator.Get()) on += a->GetBool("canProduce");
    for (auto* m : cookers)
      if (const auto* a = m->GetObject().GetComponent<engine::Animator>())
        on += a->GetBool("canProduce");
    return on;
  }

  std::unique_ptr<engine::World> world;
  std::vector<MarketShelf*> shelves;
  std::vector<Tillwork::Pickables::PickableCollectorStockpiler*> stockpilers;
  std::vector<Tillwork::Pickables::PickableCollectorMultipleCondition*> producers;
  std::vector<CookieMachine*> cookers;  // make cookies on their own
  std::vector<Feeder> feeders;
  std::vector<InventoryManager*> drains;
  Cashier* cashier = nullptr;
  CustomerManager* manager = nullptr;
  int64_t products = 0;  // items taken out of the output zones
  bool ok = false;
  [[nodiscard]] const std::string& Error() const { return error_; }

 private:
  static engine::Vec3 Trigger(const engine::Object& o) {
    std::vector<engine::Collider*> colliders;
    o.GetComponents<engine::Collider>(colliders);
    for (const engine::Collider* c : colliders)
      if (c->IsTrigger()) return c->WorldBounds().center;
    return o.GetTransform().Position();
  }

  // A standing carrier with room for six, as an employee is built.
  InventoryManager* Carrier(const std::string& name, engine::Vec3 at) {
    const std::string json = R"({"name": ")" + name + R"(", "layer": 3,
      "components": [
        {"type": "Rigidbody", "useGravity": false, "isKinematic": true},
        {"type": "BoxCollider", "size": [0.6, 1.6, 0.6], "center": [0, 0.8, 0]},
        {"type": "ArcadeIdleMover", "ArcadeIdleMoverType": "EMPLOYEE"},
        {"type": "InventoryManager", "_arcadeIdleMover": ")" +
                             name + R"(",
         "_inventoryVisible": {"stackingPoint": ")" +
                             name + R"(/Stack",
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 2, "HeightCount": 3, "HeightOffset": 0.25}},
         "_inventoryInvisible": {"stackingPoint": ")" +
                             name + R"(/MoneyPoint", "_capacity": 6, "money": "Money"}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]}, {"name": "MoneyPoint", "position": [0, 1.5, 0]}]})";
    engine::Object* o = world->Instantiate(
        engine::TemplateRef(&world->Assets().AddTemplate(name, engine::Json::parse(json))));
    o->GetTransform().SetPosition(engine::Vec3(at.x, 0.f, at.z));
    if (auto* body = o->GetComponent<engine::Rigidbody>())
      body->MovePosition(engine::Vec3(at.x, 0.f, at.z));
    return o->GetComponent<InventoryManager>();
  }

  static constexpr int64_t kLoadFrames = 180;  // 3 s: six inputs per machine, two a second

  fs::path dataDir_;
  std::string error_;
  std::vector<Customer*> found_;
  int64_t frame_ = 0;
};

void BM_StoreFrameEveryMachineProducing(benchmark::State& state) {
  engine::Log::SetLevel("warning");  // the machines' intake lines are information
  OpenStore store;
  if (!store.ok) {
    state.SkipWithError(store.Error().c_str());
    return;
  }
  const int customers = static_cast<int>(state.range(0));
  if (customers == 0) {
    // The machines alone: no customer comes, the ones the opened shelves brought leave.
    store.manager->canSpawnEnemies = false;
    for (int i = 0; i < 60 * 30; ++i) store.Frame();
    std::vector<Customer*> left;
    store.world->FindObjectsOfType<Customer>(left, false);
    for (Customer* c : left) store.world->Destroy(&c->GetObject());
  } else {
    store.manager->SpawnEnemies(std::max(customers - store.Customers(), 0));
  }
  for (int i = 0; i < 60 * 90; ++i)
    store.Frame();  // warm: every pool has its items, customers flow
  const int servedBefore = store.cashier->servedCustomers;
  const int64_t productsBefore = store.products;
  // Saves are left out (BM_StoreFrameSixCustomersWaiting measures a save on its own).
  bench::CountedWindow window(*store.world);
  window.Begin();
  int64_t frames = 0;
  for (auto _ : state) {
    store.Frame();
    ++frames;
  }
  window.End(state);
  const uint64_t allocations = window.Allocations();
  const double perMinute = frames > 0 ? 3600.0 / static_cast<double>(frames) : 0.0;
  state.counters["machines"] =
      static_cast<double>(store.stockpilers.size() + store.producers.size() + store.cookers.size());
  state.counters["producing_end"] = store.Producing();
  state.counters["handed_out_per_minute"] =
      static_cast<double>(store.products - productsBefore) * perMinute;
  state.counters["customers_end"] = store.Customers();
  state.counters["served_per_minute"] =
      static_cast<double>(store.cashier->servedCustomers - servedBefore) * perMinute;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoreFrameEveryMachineProducing)
    ->Arg(kCustomers)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0);

// The same open store, its machines fed and customers flowing, with N hired employees made at
// the customers' door from the shipped template and left to find their jobs: the cost of the
// staff's searches, paths and hand-overs per frame, and what they allocate once warm.
void BM_StoreFrameWithEmployees(benchmark::State& state) {
  engine::Log::SetLevel("warning");
  OpenStore store;
  if (!store.ok) {
    state.SkipWithError(store.Error().c_str());
    return;
  }
  const engine::Template* staff = store.world->Assets().FindTemplate("Employee");
  const engine::Object* door = store.manager->centerPoint.Get();
  if (!staff || !door) {
    state.SkipWithError("no employee template or customer door");
    return;
  }
  const int employees = static_cast<int>(state.range(0));
  for (int i = 0; i < employees; ++i) {
    engine::Object* e = store.world->Instantiate(engine::TemplateRef(staff));
    const engine::Vec3 at =
        door->GetTransform().Position() +
        engine::Vec3(0.5f * static_cast<float>(i % 5), 0.f, 0.5f * static_cast<float>(i / 5));
    e->GetTransform().SetPosition(at);
  }
  store.manager->SpawnEnemies(std::max(kCustomers - store.Customers(), 0));
  for (int i = 0; i < 60 * 90; ++i) store.Frame();  // warm: jobs found, paths planned, pools full
  const uint64_t allocationsBefore = AllocationCount();
  for (auto _ : state) store.Frame();
  const uint64_t allocations = AllocationCount() - allocationsBefore;
  state.counters["employees"] = employees;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoreFrameWithEmployees)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
