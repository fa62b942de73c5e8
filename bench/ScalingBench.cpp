// How a frame of the shipped store grows with its customers: the store as the program loads it,
// its shelf kept stocked and nobody at the counter, with 6 and 96 customers (customers made at
// the spawn point, spread over a small square so that they do not start inside one another,
// beside the two the shelf's opening brings) given forty game seconds to take their pods and
// queue. Sixteen times the customers should cost at most sixteen times as much: compare 96 with
// 6, and each less the store with its first two alone.
// Reported: time per frame, the customers still in the store, heap allocations per frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/World.h>

#include "game/GameSetup.h"
#include "game/kit/SaveManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/customers/Customer.h"
#include "game/store/customers/CustomerManager.h"
#include "game/store/market/MarketShelf.h"

#include "AllocationCounter.h"
#include "ShippedStore.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;  // seconds
constexpr int kSettleFrames = 60 * 40;
constexpr float kSpacing = 0.8f;  // world units between customers made side by side

class CrowdedStore {
 public:
  CrowdedStore() {
    dataDir_ = fs::temp_directory_path() / ("cs-scaling-bench-" + std::to_string(::getpid()));
    fs::remove_all(dataDir_);
    fs::create_directories(dataDir_);
    const fs::path assets = bench::ShippedAssets();
    world = std::make_unique<engine::World>(engine::WorldConfig{1, dataDir_, assets});
    SetUpGameWorld(*world);
    if (const engine::Status opened = bench::OpenShippedStore(*world, assets); !opened) {
      error_ = opened.error();
      return;
    }
    Steps(30);
    std::vector<MarketShelf*> shelves;
    world->FindObjectsOfType<MarketShelf>(shelves, false);
    shelf_ = shelves.empty() ? nullptr : shelves.front();
    manager_ = world->FindObjectOfType<CustomerManager>();
    saves_ = world->FindObjectOfType<Tillwork::SaveManager>();
    if (!shelf_ || !manager_ || !saves_ || !manager_->customerTemplate) {
      error_ = "the level has no shelf, customer manager, save manager or customer template";
      return;
    }
    saves_->_autoSaveSeconds = 0.f;  // the save file's writes are not frame work
    // The two the shelf's opening sends come within five seconds; nobody after them but the
    // customers made here.
    Steps(60 * 6);
    manager_->canSpawnEnemies = false;
  }
  ~CrowdedStore() {
    world.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  CrowdedStore(const CrowdedStore&) = delete;
  CrowdedStore& operator=(const CrowdedStore&) = delete;

  [[nodiscard]] bool Ok() const { return error_.empty(); }
  [[nodiscard]] const std::string& Error() const { return error_; }

  // `count` customers on a square grid centred on the spawn point, as the manager makes them.
  void AddCustomers(int count) {
    const engine::Object* spawn = manager_->centerPoint.Get();
    const engine::Vec3 centre =
        spawn ? spawn->GetTransform().Position() : manager_->GetTransform().Position();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
      engine::Object* customer = world->Instantiate(manager_->customerTemplate);
      if (!customer) continue;
      const float x = (static_cast<float>(i % side) - 0.5f * static_cast<float>(side - 1));
      const float z = (static_cast<float>(i / side) - 0.5f * static_cast<float>(side - 1));
      customer->GetTransform().SetPosition(centre + engine::Vec3(x, 0.f, z) * kSpacing);
      customer->GetTransform().SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
    }
  }

  // A frame, the shelf filled first as a carrier's transfer would.
  void Frame() {
    bench::Restock(*shelf_);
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

  std::unique_ptr<engine::World> world;

 private:
  fs::path dataDir_;
  std::string error_;
  MarketShelf* shelf_ = nullptr;
  CustomerManager* manager_ = nullptr;
  Tillwork::SaveManager* saves_ = nullptr;
  std::vector<Customer*> found_;
};

void BM_ScalingCustomers(benchmark::State& state) {
  CrowdedStore store;
  if (!store.Ok()) {
    state.SkipWithError(store.Error().c_str());
    return;
  }
  // The shelf's opening brought a couple already.
  store.AddCustomers(std::max(static_cast<int>(state.range(0)) - store.Customers(), 0));
  for (int i = 0; i < kSettleFrames; ++i) store.Frame();
  const uint64_t allocationsBefore = AllocationCount();
  for (auto _ : state) store.Frame();
  const uint64_t allocations = AllocationCount() - allocationsBefore;
  state.counters["customers"] = store.Customers();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScalingCustomers)->Arg(2)->Arg(6)->Arg(96)->Unit(benchmark::kMicrosecond);

}  // namespace
