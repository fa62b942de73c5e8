// The frame loop's cost per active component and per resumed routine, and the heap allocations
// of a steady-state frame (counted by the binary's global operator new; reported, never asserted).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <engine/Component.h>
#include <engine/Handle.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/SceneManager.h>
#include <engine/World.h>

#include "AllocationCounter.h"

namespace {

constexpr float kFrame = 1.f / 60.f;  // seconds
constexpr int kWarmFrames = 10;       // frames before measuring, to reach the steady state

class Spinner : public engine::Component {
 public:
  void Update() override { angle += 90.f * GetWorld().GetTime().deltaTime; }
  float angle = 0.f;  // degrees
};

class Idle : public engine::Component {};

class FrameTicker : public engine::Component {
 public:
  void Start() override { StartRoutine(Loop()); }
  int steps = 0;

 private:
  engine::Routine Loop() {
    for (;;) {
      ++steps;
      co_await engine::NextFrame{};
    }
  }
};

class TimedTicker : public engine::Component {
 public:
  void Start() override { StartRoutine(Loop()); }
  int steps = 0;

 private:
  engine::Routine Loop() {
    for (;;) {
      ++steps;
      co_await wait_;
    }
  }
  engine::Wait wait_{kFrame};  // made once, like every rate wait of the game
};

// A routine that awaits a nested routine each step, then waits a little longer.
class NestedTicker : public engine::Component {
 public:
  void Start() override { StartRoutine(Loop()); }
  int steps = 0;

 private:
  engine::Routine Inner() {
    ++steps;
    co_await engine::NextFrame{};
  }
  engine::Routine Loop() {
    for (;;) {
      co_await Inner();
      co_await wait_;
    }
  }
  engine::Wait wait_{0.05f};
};

template <class C>
void Populate(engine::World& world, int n) {
  for (int i = 0; i < n; ++i) world.CreateObject("o")->AddComponent<C>();
}

// Steps frames while counting allocations; reports per-item time and allocations per frame.
void Measure(benchmark::State& state, engine::World& world, int items) {
  for (int i = 0; i < kWarmFrames; ++i) world.Step(kFrame);
  const uint64_t before = AllocationCount();
  for (auto _ : state) world.Step(kFrame);
  const uint64_t allocations = AllocationCount() - before;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * items);
  state.counters["per_item"] = benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

template <class C>
void BM_Frame(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  Populate<C>(world, n);
  Measure(state, world, n);
}

// Components that override Update: the loop's cost per active component.
void BM_FrameUpdate(benchmark::State& state) { BM_Frame<Spinner>(state); }
// Components without per-frame hooks: the loop should not visit them at all.
void BM_FrameIdleComponents(benchmark::State& state) { BM_Frame<Idle>(state); }
// One routine per component, resumed every frame.
void BM_RoutineResumeNextFrame(benchmark::State& state) { BM_Frame<FrameTicker>(state); }
void BM_RoutineResumeWaitSeconds(benchmark::State& state) { BM_Frame<TimedTicker>(state); }
void BM_RoutineResumeNested(benchmark::State& state) { BM_Frame<NestedTicker>(state); }

// Starting a routine that ends at its first wait's resumption, and the frame that ends it:
// the coroutine frame pool makes this allocation-free once warm.
class OneShot : public engine::Component {
 public:
  engine::Routine Once() { co_await engine::NextFrame{}; }
};

void BM_RoutineStartAndFinish(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  std::vector<OneShot*> shots;
  for (int i = 0; i < n; ++i) shots.push_back(world.CreateObject("o")->AddComponent<OneShot>());
  auto frame = [&] {
    for (OneShot* s : shots) s->StartRoutine(s->Once());
    world.Step(kFrame);
  };
  for (int i = 0; i < kWarmFrames; ++i) frame();
  const uint64_t before = AllocationCount();
  for (auto _ : state) frame();
  const uint64_t allocations = AllocationCount() - before;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
  state.counters["per_item"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// A store-like mixture: per-frame components, rate routines and nested hand-overs together.
void BM_SteadyStateMixedFrame(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  Populate<Spinner>(world, n);
  Populate<Idle>(world, n);
  Populate<FrameTicker>(world, n / 4);
  Populate<TimedTicker>(world, n / 4);
  Populate<NestedTicker>(world, n / 4);
  Measure(state, world, n);
}

// Resolving references, as game code does everywhere: a Ref of an object and of a component,
// read inside and outside their world's frame; one in three names something destroyed.
void BM_RefResolve(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::Ref<engine::Object>> objects;
  std::vector<engine::Ref<Idle>> components;
  for (int i = 0; i < n; ++i) {
    engine::Object* o = world.CreateObject("o");
    objects.emplace_back(o);
    components.emplace_back(o->AddComponent<Idle>());
  }
  for (int i = 0; i < n; i += 3) world.Destroy(objects[static_cast<size_t>(i)].Get());
  world.Step(kFrame);
  const bool inFrame = state.range(1) != 0;
  for (auto _ : state) {
    const engine::HandleTable::Scope use(inFrame ? world.Id() : engine::WorldId{0});
    int live = 0;
    for (size_t i = 0; i < objects.size(); ++i)
      live += (objects[i].Get() != nullptr) + (components[i].Get() != nullptr);
    benchmark::DoNotOptimize(live);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n * 2);
}

}  // namespace

// Lookups by type: ours (type numbers, the world's lists by concrete type) beside what a
// dynamic_cast per component and a walk of the whole hierarchy cost, on a store-like scene of n
// objects: groups of 20 under a root, each object with a few components, one in ten carrying a
// Shape (half Crates, half Jars) among them, one in twenty a Shape that is also an IScanned.
// The types live in a named namespace, as the game's do: dynamic_cast then compares their
// names as text, where a type of an unnamed namespace is compared by address.
namespace lookupbench {
class IScanned {
 public:
  virtual ~IScanned() = default;
  [[nodiscard]] virtual int Code() const = 0;
};
class Shape : public engine::Component {};
class Crate : public Shape {};
class Jar : public Shape, public IScanned {
 public:
  [[nodiscard]] int Code() const override { return 7; }
};
class Marker : public engine::Component {};
class Sticker : public engine::Component {};
class Tag : public engine::Component {};
}  // namespace lookupbench

namespace {
using lookupbench::Crate;
using lookupbench::IScanned;
using lookupbench::Jar;
using lookupbench::Marker;
using lookupbench::Shape;
using lookupbench::Sticker;
using lookupbench::Tag;

std::vector<engine::Object*> BuildLookupScene(engine::World& world, int n) {
  std::vector<engine::Object*> objects;
  engine::Object* group = nullptr;
  for (int i = 0; i < n; ++i) {
    if (i % 20 == 0) group = world.CreateObject("group");
    engine::Object* o = world.CreateObject("item", group);
    o->AddComponent<Tag>();
    o->AddComponent<Marker>();
    if (i % 10 == 0) {
      if (i % 20 == 0)
        o->AddComponent<Jar>();
      else
        o->AddComponent<Crate>();
    }
    o->AddComponent<Sticker>();
    objects.push_back(o);
  }
  return objects;
}

template <class T>
T* DynamicGetComponent(const engine::Object& o) {
  for (const auto& c : o.Components())
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
void DynamicWalk(const engine::Object& o, std::vector<T*>& out) {
  if (!o.ActiveInHierarchy()) return;
  for (const auto& c : o.Components())
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (const auto& child : o.Children()) DynamicWalk<T>(*child, out);
}

template <class T>
void DynamicFindObjectsOfType(engine::World& world, std::vector<T*>& out) {
  for (size_t i = 0; i < world.Scenes().SceneCount(); ++i)
    for (const auto& root : world.Scenes().GetSceneAt(i)->Roots()) DynamicWalk<T>(*root, out);
}

// GetComponent<Shape> (a base) on each of n objects; range(1): 1 for dynamic_cast.
void BM_GetComponentByBase(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  const std::vector<engine::Object*> objects = BuildLookupScene(world, n);
  const bool dynamic = state.range(1) != 0;
  for (auto _ : state) {
    int found = 0;
    for (const engine::Object* o : objects)
      found += (dynamic ? DynamicGetComponent<Shape>(*o) : o->GetComponent<Shape>()) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// GetComponent<IScanned>, an interface beside Component, on each of n objects.
void BM_GetComponentByInterface(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  const std::vector<engine::Object*> objects = BuildLookupScene(world, n);
  const bool dynamic = state.range(1) != 0;
  for (auto _ : state) {
    int found = 0;
    for (const engine::Object* o : objects)
      found +=
          (dynamic ? DynamicGetComponent<IScanned>(*o) : o->GetComponent<IScanned>()) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// FindObjectsOfType<Shape> over the scene of n objects (n/10 found), in hierarchy order; the
// walk with dynamic_cast is what it replaced. Allocations per call are reported.
void BM_FindObjectsOfType(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  BuildLookupScene(world, n);
  const bool dynamic = state.range(1) != 0;
  std::vector<Shape*> found;
  found.reserve(static_cast<size_t>(n));
  auto once = [&] {
    found.clear();
    if (dynamic)
      DynamicFindObjectsOfType(world, found);
    else
      world.FindObjectsOfType(found);
    benchmark::DoNotOptimize(found.data());
  };
  once();
  const uint64_t before = AllocationCount();
  for (auto _ : state) once();
  const uint64_t allocations = AllocationCount() - before;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
  state.counters["found"] = static_cast<double>(found.size());
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// FindObjectOfType<Jar>: the first of a type, as singletons look themselves up.
void BM_FindObjectOfType(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  BuildLookupScene(world, n);
  const bool dynamic = state.range(1) != 0;
  std::vector<Jar*> found;
  for (auto _ : state) {
    if (dynamic) {
      found.clear();
      DynamicFindObjectsOfType(world, found);
      benchmark::DoNotOptimize(found.empty() ? nullptr : found.front());
    } else {
      benchmark::DoNotOptimize(world.FindObjectOfType<Jar>());
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

// Shows the counter is live: one allocation per iteration must read allocs_per_frame=1.
void BM_AllocationCounterCalibration(benchmark::State& state) {
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    auto* p = new int(1);
    benchmark::DoNotOptimize(p);
    delete p;
  }
  const uint64_t allocations = AllocationCount() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Chains of three (a mover, a carrier, a held item), the way the store stacks items: each
// frame every carrier turns about y and a quarter of the movers turn to the same angles again,
// then every held item's world stamp, position and rotation is read twice (physics, then game).
void BM_TransformWorldReads(benchmark::State& state) {
  engine::World world;
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::Object*> movers, carriers, items;
  for (int i = 0; i < n; ++i) {
    movers.push_back(world.CreateObject("mover"));
    carriers.push_back(world.CreateObject("carrier", movers.back()));
    items.push_back(world.CreateObject("item", carriers.back()));
    movers.back()->GetTransform().SetLocalPosition({float(i), 0, 0});
    items.back()->GetTransform().SetLocalPosition({0, 0.5f, 0.25f});
  }
  float angle = 0.f;
  double sink = 0.0;
  for (auto _ : state) {
    angle += 1.5f;
    for (int i = 0; i < n; ++i) {
      carriers[i]->GetTransform().SetLocalEulerAngles({0, angle, 0});
      if (i % 4 == 0) movers[i]->GetTransform().SetLocalEulerAngles({0, 90, 0});
    }
    for (int pass = 0; pass < 2; ++pass)
      for (engine::Object* o : items) {
        const engine::Transform& t = o->GetTransform();
        sink += double(t.WorldStamp()) + t.Position().x + t.Rotation().w;
      }
  }
  benchmark::DoNotOptimize(sink);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}

BENCHMARK(BM_AllocationCounterCalibration);
BENCHMARK(BM_FrameUpdate)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FrameIdleComponents)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RoutineResumeNextFrame)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RoutineResumeWaitSeconds)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RoutineResumeNested)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RoutineStartAndFinish)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_SteadyStateMixedFrame)->Arg(1000);
BENCHMARK(BM_TransformWorldReads)->Arg(1000);
BENCHMARK(BM_RefResolve)->Args({1000, 0})->Args({1000, 1});
// Each size twice, side by side: ours (dynamic_cast:0), then the dynamic_cast walk (1).
#define CS_LOOKUP_SIZES(b) \
  BENCHMARK(b)->ArgNames({"objects", "dynamic_cast"})->ArgsProduct({{100, 1000, 10000}, {0, 1}})
CS_LOOKUP_SIZES(BM_GetComponentByBase);
CS_LOOKUP_SIZES(BM_GetComponentByInterface);
CS_LOOKUP_SIZES(BM_FindObjectsOfType);
CS_LOOKUP_SIZES(BM_FindObjectOfType);
#undef CS_LOOKUP_SIZES

}  // namespace
