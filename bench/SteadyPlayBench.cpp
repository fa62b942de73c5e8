// Heap allocations of the shipped store in steady play: the built-in player plays it as
// `chocolate-store --headless --autoplay` does (its look at the scene, then a frame of 1/60 s),
// two game minutes to warm (the first zone is open, customers flow), then ten game minutes
// counted. Log lines are off. Saves are left out by counting around them: the periodic save is
// turned off after the warm-up and one save is measured on its own (allocs_per_save); a frame in
// which a save is still written (a purchase writes the file before it takes effect) is counted
// apart (save_frames, allocs_in_save_frames) and not in allocs_per_frame. Frames in which a zone
// opens are in allocs_per_frame and also reported alone (allocs_in_unlock_frames).
//
// To see where the allocations come from, set CS_ALLOC_SITES to a number of stacks: each
// allocation of the counted window records its call stack, and the stacks that allocated most
// are printed to standard error after the run (file and line by addr2line).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <engine/Log.h>
#include <engine/World.h>

#include "AutoPlayer.h"
#include "game/GameSetup.h"
#include "game/kit/SaveManager.h"
#include "game/store/progression/UnlockerManager.h"

#include "AllocationCounter.h"
#include "ShippedStore.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.f / 60.f;       // seconds
constexpr int64_t kWarmFrames = 60 * 120;  // two game minutes
constexpr int64_t kFrames = 60 * 600;      // ten game minutes counted

class SteadyStore {
 public:
  SteadyStore() : dataDir_(MakeDataDir()), world_({3, dataDir_, bench::ShippedAssets()}) {
    saves_ = &world_.AddSystem(std::make_unique<Tillwork::SaveRecord>());
    SetUpGameWorld(world_);
    const engine::Status opened = bench::OpenShippedStore(world_, bench::ShippedAssets());
    ok_ = opened.ok();
    if (!ok_) error_ = opened.error();
    if (ok_) player_.emplace(world_);
  }
  ~SteadyStore() {
    player_.reset();
    world_.Scenes().UnloadAll();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  SteadyStore(const SteadyStore&) = delete;
  SteadyStore& operator=(const SteadyStore&) = delete;

  void Frame() {
    player_->Tick();
    world_.Step(kFrame);
  }
  [[nodiscard]] bool Ok() const { return ok_; }
  [[nodiscard]] const std::string& Error() const { return error_; }
  [[nodiscard]] engine::World& World() { return world_; }
  [[nodiscard]] int SaveAttempts() const { return saves_->attempts; }

 private:
  static fs::path MakeDataDir() {
    std::string pattern = (fs::temp_directory_path() / "cs-steady-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return fs::temp_directory_path() / "cs-steady-bench";
    return pattern;
  }

  fs::path dataDir_;
  engine::World world_;
  Tillwork::SaveRecord* saves_ = nullptr;
  std::optional<AutoPlayer> player_;
  bool ok_ = false;
  std::string error_;
};

void BM_SteadyPlayAllocations(benchmark::State& state) {
  engine::Log::SetLevel("off");
  SteadyStore store;
  if (!store.Ok()) {
    engine::Log::SetLevel("info");
    state.SkipWithError(store.Error().c_str());
    return;
  }
  for (int64_t i = 0; i < kWarmFrames; ++i) store.Frame();

  // The periodic save off; one save measured here.
  bench::CountedWindow window(store.World());
  if (!window.Saves()) {
    engine::Log::SetLevel("info");
    state.SkipWithError("the level has no save manager");
    return;
  }
  const uint64_t perSave = window.AllocationsPerSave();

  // The chain's position, read each frame without a look-up.
  const UnlockerManager* chain = store.World().FindObjectOfType<UnlockerManager>();
  uint64_t steady = 0, inSaveFrames = 0, inUnlockFrames = 0;
  int64_t frames = 0, saveFrames = 0, unlockFrames = 0;
  const AutoPlayer::Figures start = AutoPlayer::ReadFigures(store.World());
  int unlockIndex = chain ? chain->unlockIndex : 0;
  window.Begin();
  for (auto _ : state) {
    const int savesBefore = store.SaveAttempts();
    const uint64_t before = AllocationCount();
    store.Frame();
    const uint64_t made = AllocationCount() - before;
    ++frames;
    if (store.SaveAttempts() != savesBefore) {
      inSaveFrames += made;
      ++saveFrames;
      continue;
    }
    steady += made;
    if (chain && chain->unlockIndex != unlockIndex) {
      unlockIndex = chain->unlockIndex;
      inUnlockFrames += made;
      ++unlockFrames;
    }
  }
  window.End(state);
  const AutoPlayer::Figures end = AutoPlayer::ReadFigures(store.World());
  engine::Log::SetLevel("info");

  const double steadyFrames = static_cast<double>(frames - saveFrames);
  state.counters["allocs_per_frame"] =
      steadyFrames > 0 ? static_cast<double>(steady) / steadyFrames : 0.0;
  state.counters["allocs"] = static_cast<double>(steady);
  state.counters["allocs_per_save"] = static_cast<double>(perSave);
  state.counters["save_frames"] = static_cast<double>(saveFrames);
  state.counters["allocs_in_save_frames"] = static_cast<double>(inSaveFrames);
  state.counters["unlock_frames"] = static_cast<double>(unlockFrames);
  state.counters["allocs_in_unlock_frames"] = static_cast<double>(inUnlockFrames);
  state.counters["zones_opened"] = end.unlockIndex - start.unlockIndex;
  state.counters["customers_served"] = end.customersServed - start.customersServed;
  state.counters["game_seconds_end"] = store.World().GetTime().time;
}
BENCHMARK(BM_SteadyPlayAllocations)
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
