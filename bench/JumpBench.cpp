// The kit's jump motions with 1000 items in flight: per-frame cost of organised jumps that
// chain into one another from their completion callbacks, and of pooled items that jump,
// shrink into their pool and are taken out again at once. The tween pool's size is reported
// to show that it stops growing once warm. (Heap allocations are counted by the operator new
// of EngineBench.cpp, whose counter that file keeps to itself.)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <engine/AssetDatabase.h>
#include <engine/Object.h>
#include <engine/TweenManager.h>
#include <engine/World.h>

#include "game/GameSetup.h"
#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"

namespace {

using Tillwork::ArcadeIdleHelper;
using Tillwork::Pickables::Pickable;
using Tillwork::Pools::PickablePoolerSO;

constexpr float kFrame = 1.f / 60.f;  // seconds
constexpr int kWarmFrames = 120;      // two seconds: every item has finished a few trips
constexpr float kJumpSeconds = 0.3f;

struct Store {
  Store() {
    SetUpGameWorld(world);
    world.Scenes().SetActiveScene(world.Scenes().CreateScene("Level").Handle());
    pool = &world.Assets().Add<PickablePoolerSO>("Pods");
    pool->_behaviour = engine::TemplateRef(&world.Assets().AddTemplate(
        "Pod", engine::Json::parse(R"({"name": "Pod", "components": [{"type": "Pickable"}]})")));
    pivot = world.CreateObject("Pivot");
    grid.RowCount = 4;
    grid.ColumnCount = 5;
    grid.HeightCount = 50;
    grid.HeightOffset = 0.3f;
    grid.RowColumnOffset = 0.4f;
  }
  engine::World world;
  PickablePoolerSO* pool = nullptr;
  engine::Object* pivot = nullptr;
  Tillwork::RowColumnHeight grid;
};

void Report(benchmark::State& state, Store& s, int items, size_t capacityBefore) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * items);
  state.counters["per_item"] = benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["tween_records_grown"] =
      static_cast<double>(s.world.Tweens().Capacity() - capacityBefore);
  state.counters["tweens_live"] = static_cast<double>(s.world.Tweens().ActiveCount());
}

// Each item jumps to its cell and, when it has turned, on to the cell above or below: an
// endless organised jump per item, started from the previous one's completion.
struct Hopper {
  Store* store;
  engine::Ref<engine::Object> item;
  int index;
  bool up = true;
  void Hop() {
    up = !up;
    Tillwork::JumpOrganizedData j{item, store->pivot, store->grid, up ? index : index + 20,
                                  kJumpSeconds};
    ArcadeIdleHelper::JumpOrganized(j, [this] { Hop(); });
  }
};

void BM_OrganizedJumpsInFlight(benchmark::State& state) {
  Store s;
  const int n = static_cast<int>(state.range(0));
  std::vector<Hopper> hoppers;
  hoppers.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    Pickable* p = s.pool->TakeFromPool();
    hoppers.push_back(Hopper{&s, &p->GetObject(), i});
    hoppers.back().Hop();
  }
  for (int i = 0; i < kWarmFrames; ++i) s.world.Step(kFrame);
  const size_t capacity = s.world.Tweens().Capacity();
  for (auto _ : state) s.world.Step(kFrame);
  Report(state, s, n, capacity);
}

// Items jump to a target, shrink into their pool, and are taken out again in the next frame:
// the whole pooled round trip, with no item created or destroyed once warm.
void BM_PooledJumpRoundTrips(benchmark::State& state) {
  Store s;
  const int n = static_cast<int>(state.range(0));
  s.pool->_maxSize = n;
  engine::Object* target = s.world.CreateObject("Target");
  target->GetTransform().SetPosition({4, 0, 4});
  auto launch = [&](Pickable& p) {
    p.GetTransform().SetPosition({0, 0, 0});
    ArcadeIdleHelper::JumpToDisappearIntoPool(p, target->GetTransform(), 1.f, 1, kJumpSeconds);
  };
  for (int i = 0; i < n; ++i) launch(*s.pool->TakeFromPool());
  auto frame = [&] {
    s.world.Step(kFrame);
    while (s.pool->pooledObjectQueue.Count() > 0) launch(*s.pool->TakeFromPool());
  };
  for (int i = 0; i < kWarmFrames; ++i) frame();
  const size_t capacity = s.world.Tweens().Capacity();
  for (auto _ : state) frame();
  Report(state, s, n, capacity);
}

BENCHMARK(BM_OrganizedJumpsInFlight)->Arg(1000);
BENCHMARK(BM_PooledJumpRoundTrips)->Arg(1000);

}  // namespace
