// The frames around an unlock on the shipped store: every zone of the chain opened one by one, as
// a payment completes (the zone's event raised between two frames), with the logic time of each
// frame (World::Step) recorded from a second before each unlock to a second after. Reported: the
// median frame; the unlock frames (`unlock_*`: the event's work, where the zone's objects come
// in, `event_*`, and the frame that follows it, where the navigation mesh's change is seen,
// `step_*`); the frames where the re-baked mesh comes in (`swap_worst_ms`: headless frames are
// short, so the main thread waits there for the worker); the worst frame. Beside it, the same
// chain with every bake inside the frame that sees the change.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <engine/Log.h>
#include <engine/SceneManager.h>
#include <engine/World.h>
#include <engine/navigation/NavigationSystem.h>

#include "ShippedStore.h"
#include "game/GameSetup.h"
#include "game/kit/spender/Unlocker.h"
#include "game/store/progression/UnlockerManager.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;  // seconds
constexpr int kAround = 60;           // frames recorded before and after each unlock

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Max(const std::vector<double>& v) {
  return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

void RunUnlocks(benchmark::State& state, bool offMainThread) {
  engine::Log::SetLevel("warning");
  std::string pattern = (fs::temp_directory_path() / "cs-unlock-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("cannot make a data folder");
    return;
  }
  const fs::path dataDir = pattern;
  std::vector<double> all, unlock, events, steps, swap;
  int zones = 0, bakes = 0;
  for (auto _ : state) {
    engine::World world(engine::WorldConfig{5, dataDir, bench::ShippedAssets()});
    SetUpGameWorld(world);
    if (const engine::Status opened = bench::OpenShippedStore(world, bench::ShippedAssets());
        !opened) {
      state.SkipWithError(opened.error().c_str());
      break;
    }
    auto& nav = engine::NavigationSystem::Of(world);
    nav.SetBakeOffMainThread(offMainThread);
    UnlockerManager* chain = UnlockerManager::Instance(world);
    if (!chain) {
      state.SkipWithError("the store has no unlock chain");
      break;
    }
    const auto timed = [&](auto&& work) {
      const auto start = std::chrono::steady_clock::now();
      work();
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
          .count();
    };
    const int bakesBefore = nav.BakeCount();
    for (int f = 0; f < kAround; ++f) all.push_back(timed([&] { world.Step(kFrame); }));
    while (Tillwork::Unlocker* zone = chain->ZoneAt(chain->unlockIndex)) {
      // Paid: what Unlock does, the event last (its listeners open what the zone guards).
      zone->_canWork = false;
      zone->hasUnlocked = true;
      const double event = timed([&] { zone->_onUnlocked.Invoke(); });
      const double step = timed([&] { world.Step(kFrame); });
      const double opened = event + step;
      unlock.push_back(opened);
      events.push_back(event);
      steps.push_back(step);
      all.push_back(opened);
      ++zones;
      for (int f = 1; f <= kAround; ++f) {
        const double ms = timed([&] { world.Step(kFrame); });
        all.push_back(ms);
        if (f == engine::NavigationSystem::kBakeSwapFrames) swap.push_back(ms);
      }
    }
    bakes += nav.BakeCount() - bakesBefore;
    world.Scenes().UnloadAll();
  }
  std::error_code ec;
  fs::remove_all(dataDir, ec);
  const double median = Median(all);
  state.counters["median_ms"] = median;
  state.counters["unlock_worst_ms"] = Max(unlock);
  state.counters["unlock_median_ms"] = Median(unlock);
  state.counters["unlock_over_median_ms"] = Max(unlock) - median;
  state.counters["event_median_ms"] = Median(events);
  state.counters["event_worst_ms"] = Max(events);
  state.counters["step_median_ms"] = Median(steps);
  state.counters["step_worst_ms"] = Max(steps);
  state.counters["swap_worst_ms"] = Max(swap);
  state.counters["worst_ms"] = Max(all);
  state.counters["zones"] = zones;
  state.counters["bakes"] = bakes;
}

// The re-bake on the navigation system's worker, swapped in at its fixed frame.
void BM_UnlockFrames(benchmark::State& state) { RunUnlocks(state, true); }
BENCHMARK(BM_UnlockFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same chain with every bake inside the frame that sees the change, as before the worker.
void BM_UnlockFramesInFrameBake(benchmark::State& state) { RunUnlocks(state, false); }
BENCHMARK(BM_UnlockFramesInFrameBake)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
