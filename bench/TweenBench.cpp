// Per-tween update cost with N running tweens: ours (TweenManager) beside tweeny on the same
// work, a float written through a setter, a local position and a turn written to an object, one
// frame of 1/60 s (16 ms for tweeny) per iteration. Floats and positions on out-quad, turns
// linear. tweeny keeps durations in 16 bits of milliseconds, so no tweeny tween can outlast a
// run: every tween on both sides lasts a minute and starts again at its end, so neither side
// spends the run holding a finished value.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <tuple>
#include <vector>

#include <tweeny/tweeny.h>

#include "engine/Object.h"
#include "engine/TweenManager.h"
#include "engine/World.h"

namespace {

constexpr float kFrame = 1.f / 60.f;   // seconds
constexpr int32_t kFrameMs = 16;       // tweeny's step unit, milliseconds
constexpr float kCycleSeconds = 60.f;  // one run of a tween, then it starts again
constexpr int32_t kCycleMs = 60'000;
constexpr float kLongSeconds = 1.0e6f;  // tweens whose end a run never reaches (ours only)

// One tweeny step of a frame, its tween started again once it has reached its end.
template <class TweenyTween>
decltype(auto) StepLooping(TweenyTween& t) {
  if (t.progress() >= 1.f) t.seek(0);
  return t.step(kFrameMs);
}

// items_per_second counts tween updates: 1e9 / items_per_second is nanoseconds per tween.
void ReportPerTween(benchmark::State& state, int64_t count) {
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_OursFloat(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  engine::World world;
  engine::TweenManager& tweens = world.Tweens();
  tweens.Reserve(n);
  std::vector<float> values(n, 0.f);
  for (size_t i = 0; i < n; ++i) {
    float* v = &values[i];
    tweens.Float([v] { return *v; }, [v](float x) { *v = x; }, 1.f, kCycleSeconds).SetLoops(-1);
  }
  for (auto _ : state) {
    tweens.Update(kFrame);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  ReportPerTween(state, static_cast<int64_t>(n));
}

void BM_TweenyFloat(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<float> values(n, 0.f);
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(n);
  for (size_t i = 0; i < n; ++i)
    tweens.push_back(tweeny::from(0.f).to(1.f).during(kCycleMs).via(tweeny::easing::quadraticOut));
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) values[i] = StepLooping(tweens[i]);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  ReportPerTween(state, static_cast<int64_t>(n));
}

// Objects laid out as a flat scene, the same for both libraries.
std::vector<engine::Object*> MakeObjects(engine::World& world, size_t n) {
  std::vector<engine::Object*> objects;
  objects.reserve(n);
  for (size_t i = 0; i < n; ++i) objects.push_back(world.CreateObject("o"));
  return objects;
}

void BM_OursLocalPosition(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  engine::World world;
  engine::TweenManager& tweens = world.Tweens();
  tweens.Reserve(n);
  const std::vector<engine::Object*> objects = MakeObjects(world, n);
  for (engine::Object* o : objects)
    tweens.MoveLocal(*o, {1.f, 2.f, 3.f}, kCycleSeconds).SetLoops(-1);
  for (auto _ : state) {
    tweens.Update(kFrame);
    benchmark::ClobberMemory();
  }
  ReportPerTween(state, static_cast<int64_t>(n));
}

void BM_TweenyLocalPosition(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  engine::World world;
  const std::vector<engine::Object*> objects = MakeObjects(world, n);
  std::vector<tweeny::tween<float, float, float>> tweens;
  tweens.reserve(n);
  for (size_t i = 0; i < n; ++i)
    tweens.push_back(tweeny::from(0.f, 0.f, 0.f)
                         .to(1.f, 2.f, 3.f)
                         .during(kCycleMs)
                         .via(tweeny::easing::quadraticOut));
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      const auto& v = StepLooping(tweens[i]);
      objects[i]->GetTransform().SetLocalPosition({std::get<0>(v), std::get<1>(v), std::get<2>(v)});
    }
    benchmark::ClobberMemory();
  }
  ReportPerTween(state, static_cast<int64_t>(n));
}

// Objects turning about their up axis, as coins and gems spin: one turn a minute, over and over,
// linear. Ours turns each object through its local Euler angles, and so does the tweeny side
// with the angle it steps.
void BM_OursLocalTurn(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  engine::World world;
  engine::TweenManager& tweens = world.Tweens();
  tweens.Reserve(n);
  const std::vector<engine::Object*> objects = MakeObjects(world, n);
  for (engine::Object* o : objects)
    tweens.RotateLocal(*o, {0.f, 360.f, 0.f}, kCycleSeconds, engine::RotateMode::Beyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1);
  for (auto _ : state) {
    tweens.Update(kFrame);
    benchmark::ClobberMemory();
  }
  ReportPerTween(state, static_cast<int64_t>(n));
}

void BM_TweenyLocalTurn(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  engine::World world;
  const std::vector<engine::Object*> objects = MakeObjects(world, n);
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(n);
  for (size_t i = 0; i < n; ++i)
    tweens.push_back(tweeny::from(0.f).to(360.f).during(kCycleMs).via(tweeny::easing::linear));
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      objects[i]->GetTransform().SetLocalEulerAngles({0.f, StepLooping(tweens[i]), 0.f});
    }
    benchmark::ClobberMemory();
  }
  ReportPerTween(state, static_cast<int64_t>(n));
}

// Starting tweens once the pool is warm: make N, start them with one update, kill them.
void BM_OursStartFloat(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  engine::World world;
  engine::TweenManager& tweens = world.Tweens();
  tweens.Reserve(n);
  float value = 0.f;
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i)
      tweens.Float([&value] { return value; }, [&value](float x) { value = x; }, 1.f, 1.f);
    tweens.Update(kFrame);
    tweens.KillAll();
    tweens.Update(0.f);  // returns the records to the pool
    benchmark::DoNotOptimize(value);
  }
  ReportPerTween(state, static_cast<int64_t>(n));
}

void BM_TweenyStartFloat(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(n);
  float value = 0.f;
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i)
      tweens.push_back(tweeny::from(0.f).to(1.f).during(1000).via(tweeny::easing::quadraticOut));
    for (auto& t : tweens) value = t.step(kFrameMs);
    tweens.clear();
    benchmark::DoNotOptimize(value);
  }
  ReportPerTween(state, static_cast<int64_t>(n));
}

// Releasing one object's tweens (a move and a float tied to it) among N tweening objects, as a
// pool does when it takes an item back: it should cost what that object has, whatever N. Timed:
// the kills alone, 16 objects per iteration; the tweens are then made again and an update
// returns the records to the pool, untimed.
void BM_OursKillObjectTweens(benchmark::State& state) {
  constexpr size_t kBatch = 16;
  const auto n = static_cast<size_t>(state.range(0));
  engine::World world;
  engine::TweenManager& tweens = world.Tweens();
  tweens.Reserve(2 * n + 2 * kBatch);
  const std::vector<engine::Object*> objects = MakeObjects(world, n);
  std::vector<float> values(n, 0.f);
  const auto make = [&](size_t i) {
    float* v = &values[i];
    tweens.MoveLocal(*objects[i], {1.f, 2.f, 3.f}, kLongSeconds);
    tweens.Float([v] { return *v; }, [v](float x) { *v = x; }, 1.f, kLongSeconds)
        .SetTarget(objects[i]);
  };
  for (size_t i = 0; i < n; ++i) make(i);
  tweens.Update(kFrame);
  size_t next = 0;
  int64_t killed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t k = 0; k < kBatch; ++k) killed += tweens.Kill(*objects[(next + k) % n]);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    for (size_t k = 0; k < kBatch; ++k) make((next + k) % n);
    next = (next + kBatch) % n;
    tweens.Update(0.f);
  }
  state.counters["tweens_killed_per_object"] =
      static_cast<double>(killed) / static_cast<double>(state.iterations() * kBatch);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kBatch));
}

}  // namespace

BENCHMARK(BM_OursFloat)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TweenyFloat)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_OursLocalPosition)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TweenyLocalPosition)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_OursLocalTurn)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_TweenyLocalTurn)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_OursStartFloat)->Arg(1000);
BENCHMARK(BM_TweenyStartFloat)->Arg(1000);
// items_per_second counts objects released: 1e9 / items_per_second is nanoseconds per object.
BENCHMARK(BM_OursKillObjectTweens)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime();
