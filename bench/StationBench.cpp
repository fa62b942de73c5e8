// One frame of a level of stations — source spawners of bars and money with their hand-out zones,
// and cocoa trees, three to two — each with a carrier standing in it, through the physics.
// Carriers hand an item back to its pool whenever their pile is full, as a seller would, so the
// exchange never stops. Run with 20, 80 and 320 stations: sixteen times the stations should cost
// at most sixteen times as much. Reported: time per frame, heap allocations per frame, the tween
// pool's size (it stops growing once warm), the growth of the heap in use per frame, and the
// time the hand-backs take (each releases the item's tweens), per frame and per item.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/physics/Rigidbody.h>

#include "game/GameSetup.h"
#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/trees/PickableTreeSpawner.h"

#include "AllocationCounter.h"

namespace {

using engine::Object;
using engine::Vec3;
using Tillwork::InventoryManager;
using Tillwork::Pickables::Pickable;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kFrame = 1.f / 60.f;  // seconds
constexpr int kWarmFrames = 600;      // ten seconds: piles full, every pool holds what it needs

class StationLevel {
 public:
  // Three sources (a third of them money) to two trees.
  explicit StationLevel(int stations) : sources(stations * 3 / 5), trees(stations - sources) {
    SetUpGameWorld(world);
    // The shipped pools, item kinds and tree, found from this file's place in the source tree.
    world.Assets().LoadFolder(std::filesystem::path(CS_SOURCE_DIR) / "assets", world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    // Large idle limits: a warm level recycles, it never destroys and makes again.
    for (const char* pool : {"CocoaPodPool", "ChocolateBarPool", "MoneyPool"})
      world.Assets().Find<PickablePoolerSO>(pool)->_maxSize = 20 * stations;
    world.Assets().Find<Tillwork::DataAssets::SaveableRuntimeIntVariable>("Money")->SetRuntimeValue(
        0);
    for (int i = 0; i < sources; ++i) {
      const Vec3 at(8.f * static_cast<float>(i), 0.f, 0.f);
      AddSource("Source" + std::to_string(i), i % 3 == 0 ? "MoneyPool" : "ChocolateBarPool", at);
      AddCarrier("SourceCarrier" + std::to_string(i), at);
    }
    for (int i = 0; i < trees; ++i) {
      const Vec3 at(8.f * static_cast<float>(i), 0.f, 12.f);
      Object* grove = world.CreateObject("Grove");
      grove->GetTransform().SetPosition(at);
      Object* tree =
          world.Instantiate(engine::TemplateRef(world.Assets().FindTemplate("CocoaTree")), grove);
      tree->GetComponent<PickableTreeSpawner>()->_oreExtractionSec = 0.5f;
      AddCarrier("TreeCarrier" + std::to_string(i), at + Vec3(0.f, 0.f, 0.5f));
    }
  }

  // A frame, then each carrier whose pile is full hands one item back to its pool.
  void Frame() {
    world.Step(kFrame);
    const auto start = std::chrono::steady_clock::now();
    for (InventoryManager* c : carriers) {
      if (c->_inventoryVisible.pickableIndex < kCarried) continue;
      Pickable* item = nullptr;
      if (c->TakeRandomVisiblePickable(item)) {
        item->ReleasePool();
        ++handedBack;
      }
    }
    handBackTime += std::chrono::steady_clock::now() - start;
  }

  const int sources;
  const int trees;
  engine::World world;
  int64_t handedBack = 0;  // items carriers gave back to their pools
  std::chrono::steady_clock::duration handBackTime{};

 private:
  static constexpr int kCarried = 6;

  Object* Instantiate(const std::string& name, const std::string& json, const Vec3& at) {
    Object* place = world.CreateObject(name + "Place");
    place->GetTransform().SetPosition(at);
    return world.Instantiate(
        engine::TemplateRef(&world.Assets().AddTemplate(name, engine::Json::parse(json))), place);
  }

  void AddSource(const std::string& name, const std::string& pool, const Vec3& at) {
    (void)Instantiate(name,
                      R"({"name": ")" + name + R"(",
      "components": [{"type": "PickableSourceSpawner", "_poolerSO": ")" +
                          pool + R"(",
        "_stackingPoint": ")" +
                          name + R"(/Pile", "_oreExtractionSec": 0.2,
        "RowColumnHeight": {"RowCount": 2, "ColumnCount": 2, "HeightCount": 4, "HeightOffset": 0.3},
        "JumpDuration": 0.3}],
      "children": [
        {"name": "Pile", "position": [0, 0, 2]},
        {"name": "Zone", "layer": 5, "components": [
          {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [2, 1, 2]},
          {"type": "PickableSourceCollector", "_pickableCollectorBase": ")" +
                          name + R"(", "_pickTime": 0.1}]}]})",
                      at);
  }

  void AddCarrier(const std::string& name, const Vec3& at) {
    Object* o = Instantiate(name,
                            R"({"name": ")" + name + R"(", "layer": 1,
      "components": [
        {"type": "Rigidbody", "useGravity": false, "isKinematic": true},
        {"type": "BoxCollider", "size": [0.6, 1.6, 0.6]},
        {"type": "ArcadeIdleMover", "ArcadeIdleMoverType": "PLAYER"},
        {"type": "InventoryManager", "_arcadeIdleMover": ")" +
                                name + R"(",
         "_inventoryVisible": {"stackingPoint": ")" +
                                name + R"(/Stack",
           "_rowColumnHeight": {"RowCount": 1, "ColumnCount": 2, "HeightCount": 3, "HeightOffset": 0.25}},
         "_inventoryInvisible": {"stackingPoint": ")" +
                                name + R"(/MoneyPoint", "_capacity": 10,
           "money": "Money"}}],
      "children": [{"name": "Stack", "position": [0, 1, -0.5]}, {"name": "MoneyPoint", "position": [0, 1.5, 0]}]})",
                            {0, 0, 0});
    o->GetTransform().SetPosition(at);
    o->GetComponent<engine::Rigidbody>()->MovePosition(at);
    carriers.push_back(o->GetComponent<InventoryManager>());
  }

  std::vector<InventoryManager*> carriers;
};

void BM_StationFrame(benchmark::State& state) {
  StationLevel level(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmFrames; ++i) level.Frame();
  const size_t tweensWarm = level.world.Tweens().Capacity();
  const size_t heapBefore = mallinfo2().uordblks;
  const uint64_t allocationsBefore = AllocationCount();
  const int64_t handedBefore = level.handedBack;
  level.handBackTime = {};
  for (auto _ : state) level.Frame();
  const size_t heapAfter = mallinfo2().uordblks;
  const uint64_t allocations = AllocationCount() - allocationsBefore;
  const auto handed = static_cast<double>(level.handedBack - handedBefore);
  const double handBackUs = std::chrono::duration<double, std::micro>(level.handBackTime).count();
  state.counters["stations"] = level.sources + level.trees;
  state.counters["handed_back_per_frame"] =
      benchmark::Counter(handed, benchmark::Counter::kAvgIterations);
  state.counters["hand_back_us_per_frame"] =
      benchmark::Counter(handBackUs, benchmark::Counter::kAvgIterations);
  state.counters["hand_back_us_per_item"] = handed > 0 ? handBackUs / handed : 0.0;
  state.counters["tween_capacity_warm"] = static_cast<double>(tweensWarm);
  state.counters["tween_capacity_end"] = static_cast<double>(level.world.Tweens().Capacity());
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["heap_growth_bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(heapAfter) - static_cast<double>(heapBefore),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StationFrame)->Arg(20)->Arg(80)->Arg(320)->Unit(benchmark::kMicrosecond);

}  // namespace
