// The shipped store played by the built-in player, as `chocolate-store --headless --autoplay`
// runs it: frames of 1/60 s, the player's look at the scene before each. Reported: game seconds
// simulated per wall second, the player's own time and heap allocations per frame once warm (and
// the whole frame's), and how far the game got.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <engine/Log.h>
#include <engine/Project.h>
#include <engine/World.h>
#include <engine/physics/PhysicsWorld.h>

#include "AutoPlayer.h"
#include "game/GameSetup.h"

#include "AllocationCounter.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;   // seconds
constexpr int kWarmFrames = 60 * 120;  // two game minutes: the first zone is open, customers flow

class PlayedStore {
 public:
  PlayedStore() : dataDir_(MakeDataDir()), world_({7, dataDir_, kAssets}) {
    SetUpGameWorld(world_);
    engine::Status opened = engine::PhysicsWorld::Of(world_).LoadSettings(kAssets / "physics.json");
    if (opened) opened = engine::LoadProject(world_, kAssets);
    if (opened) {
      if (auto first = world_.Scenes().LoadScene(world_.Scenes().BuildList().front().name); !first)
        opened = engine::Fail(first.error());
    }
    if (!opened) engine::Log::Error("autoplay bench: " + opened.error());
    player_ = std::make_unique<AutoPlayer>(world_);
  }
  ~PlayedStore() {
    world_.Scenes().UnloadAll();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  PlayedStore(const PlayedStore&) = delete;
  PlayedStore& operator=(const PlayedStore&) = delete;

  void Frame() {
    const uint64_t before = AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    player_->Tick();
    playerSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    playerAllocations += AllocationCount() - before;
    world_.Step(kFrame);
  }
  [[nodiscard]] engine::World& World() { return world_; }

  uint64_t playerAllocations = 0;  // made inside the player's look and drag
  double playerSeconds = 0.0;      // wall seconds spent there

 private:
  static inline const fs::path kAssets = fs::path(CS_SOURCE_DIR) / "assets";
  static fs::path MakeDataDir() {
    std::string pattern = (fs::temp_directory_path() / "cs-autoplay-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return fs::temp_directory_path() / "cs-autoplay-bench";
    return pattern;
  }

  fs::path dataDir_;
  engine::World world_;
  std::unique_ptr<AutoPlayer> player_;
};

void BM_AutoplayStore(benchmark::State& state) {
  engine::Log::SetLevel("warning");  // no progress lines in the figures
  PlayedStore store;
  for (int i = 0; i < kWarmFrames; ++i) store.Frame();
  const uint64_t allocationsBefore = AllocationCount();
  const uint64_t playerBefore = store.playerAllocations;
  const double playerSecondsBefore = store.playerSeconds;
  const double gameBefore = store.World().GetTime().time;
  for (auto _ : state) store.Frame();
  const uint64_t allocations = AllocationCount() - allocationsBefore;
  const double played = store.World().GetTime().time - gameBefore;
  state.counters["game_seconds_per_wall_second"] =
      benchmark::Counter(played, benchmark::Counter::kIsRate);
  // The game's own (customers come and go, each with its routines) and the player's share.
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["player_allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(store.playerAllocations - playerBefore),
                         benchmark::Counter::kAvgIterations);
  state.counters["player_us_per_frame"] = benchmark::Counter(
      (store.playerSeconds - playerSecondsBefore) * 1e6, benchmark::Counter::kAvgIterations);
  const AutoPlayer::Figures f = AutoPlayer::ReadFigures(store.World());
  state.counters["game_seconds_end"] = store.World().GetTime().time;
  state.counters["unlock_index_end"] = f.unlockIndex;
  state.counters["customers_served_end"] = f.customersServed;
  engine::Log::SetLevel("info");
}
BENCHMARK(BM_AutoplayStore)->Unit(benchmark::kMicrosecond)->MinTime(5.0)->UseRealTime();

}  // namespace
