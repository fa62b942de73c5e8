// One frame of the shipped store, loaded as the program loads it, with six customers in it: three
// in the cashier's line and three at the pod shelf with their pods, waiting for room in the line
// (nobody staffs the counter, so the scene holds still). Reported: time per frame, heap
// allocations per frame once warm, and the customers counted in the line and at the shelf. The
// level's save manager writes the save file every 30 s of game time; that write is turned off
// for the timed frames and measured once on its own (allocs_per_save).
//
// A second case lets the store trade: the player staffs the counter and the test keeps the shelf
// stocked, so customers are served, leave and are replaced; its allocations per frame include
// the customers, boxes and money created along the way (the periodic save is off), and it
// reports the objects and components the scene gained meanwhile (the money nobody collects).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <engine/Object.h>
#include <engine/Project.h>
#include <engine/Scene.h>
#include <engine/SceneManager.h>
#include <engine/Transform.h>
#include <engine/World.h>
#include <engine/physics/Bounds.h>
#include <engine/physics/Collider.h>
#include <engine/physics/PhysicsWorld.h>

#include "game/GameSetup.h"
#include "game/kit/SaveManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/cashier/CashierManager.h"
#include "game/store/customers/Customer.h"
#include "game/store/customers/CustomerManager.h"
#include "game/store/market/MarketShelf.h"

#include "AllocationCounter.h"
#include "ShippedStore.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;  // seconds
constexpr int kCustomers = 6;

class Store {
 public:
  Store() {
    dataDir_ = fs::temp_directory_path() / ("cs-store-bench-" + std::to_string(::getpid()));
    fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    const fs::path assets = bench::ShippedAssets();
    world = std::make_unique<engine::World>(engine::WorldConfig{1, dataDir_, assets});
    SetUpGameWorld(*world);
    const engine::Status opened = bench::OpenShippedStore(*world, assets);
    ok = opened.ok();
    if (!ok) {
      error_ = opened.error();
      return;
    }
    Steps(30);
    std::vector<MarketShelf*> shelves;
    world->FindObjectsOfType<MarketShelf>(shelves, false);
    shelf = shelves.empty() ? nullptr : shelves.front();
    cashier = CashierManager::StoreCashier(*world);
    manager = world->FindObjectOfType<CustomerManager>();
    ok = shelf && cashier && manager;
    if (!ok) error_ = "the level has no shelf, cashier or customer manager";
  }
  ~Store() {
    world.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world->Step(kFrame);
  }

  // Fills every free slot with a pod, as a carrier's transfer would.
  void Restock() { bench::Restock(*shelf); }

  [[nodiscard]] int Customers() {
    found_.clear();
    world->FindObjectsOfType<Customer>(found_, false);
    return static_cast<int>(found_.size());
  }
  [[nodiscard]] int InLine() const { return static_cast<int>(cashier->CustomerLine.size()); }

  // The player stands in the cashier's volume.
  void StaffCounter() {
    std::vector<engine::Collider*> colliders;
    cashier->GetObject().GetComponents<engine::Collider>(colliders);
    for (const engine::Collider* c : colliders) {
      if (!c->IsTrigger()) continue;
      const engine::Vec3 at = c->WorldBounds().center;
      if (engine::Object* player = world->Scenes().GetSceneByName("Level 1")->Find("Player"))
        player->GetTransform().SetPosition(engine::Vec3(at.x, 0.f, at.z));
    }
  }

  std::unique_ptr<engine::World> world;
  MarketShelf* shelf = nullptr;
  Cashier* cashier = nullptr;
  CustomerManager* manager = nullptr;
  bool ok = false;
  [[nodiscard]] const std::string& Error() const { return error_; }

 private:
  fs::path dataDir_;
  std::string error_;
  std::vector<Customer*> found_;
};

void BM_StoreFrameSixCustomersWaiting(benchmark::State& state) {
  Store store;
  if (!store.ok) {
    state.SkipWithError(store.Error().c_str());
    return;
  }
  // The shelf's opening brought two customers; four more, then time for all to take their pods
  // and fill the line.
  store.Restock();
  store.manager->SpawnEnemies(kCustomers - 2);
  for (int i = 0; i < 60 * 40; ++i) {
    store.Restock();
    store.Steps(1);
  }
  auto* saves = store.world->FindObjectOfType<Tillwork::SaveManager>();
  if (!saves) {
    state.SkipWithError("the level has no save manager");
    return;
  }
  saves->_autoSaveSeconds = 0.f;  // off
  const uint64_t beforeSave = AllocationCount();
  saves->Save();
  state.counters["allocs_per_save"] = static_cast<double>(AllocationCount() - beforeSave);
  const uint64_t allocationsBefore = AllocationCount();
  for (auto _ : state) store.Steps(1);
  const uint64_t allocations = AllocationCount() - allocationsBefore;
  state.counters["customers"] = store.Customers();
  state.counters["in_line"] = store.InLine();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoreFrameSixCustomersWaiting)->Unit(benchmark::kMicrosecond);

void BM_StoreFrameTrading(benchmark::State& state) {
  Store store;
  if (!store.ok) {
    state.SkipWithError(store.Error().c_str());
    return;
  }
  store.StaffCounter();
  for (int i = 0; i < 60 * 60; ++i) {
    store.Restock();
    store.Steps(1);
  }
  const int servedBefore = store.cashier->servedCustomers;
  // Saves are left out (BM_StoreFrameSixCustomersWaiting measures a save on its own).
  bench::CountedWindow window(*store.world);
  window.Begin();
  int64_t frames = 0;
  for (auto _ : state) {
    store.Restock();
    store.Steps(1);
    ++frames;
  }
  window.End(state);
  const uint64_t allocations = window.Allocations();
  state.counters["customers_end"] = store.Customers();
  state.counters["served_per_minute"] =
      frames > 0 ? static_cast<double>(store.cashier->servedCustomers - servedBefore) * 3600.0 /
                       static_cast<double>(frames)
                 : 0.0;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StoreFrameTrading)->Unit(benchmark::kMicrosecond);

}  // namespace
