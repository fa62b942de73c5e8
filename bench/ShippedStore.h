#pragma once
// The shipped store brought up as the program does it, for the benchmarks that play on it: the
// physics settings, the project, the first scene, then frames until the level's scene is in.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include <engine/Result.h>

#include "AllocationSites.h"

class MarketShelf;
namespace benchmark {
class State;
}
namespace engine {
class World;
}
namespace Tillwork {
class SaveManager;
}

namespace bench {

// The repository's assets folder.
[[nodiscard]] std::filesystem::path ShippedAssets();

// Loads the store into `world` (made on `assets`, with the game's systems set up) and steps it
// until "Level 1" is loaded, at most ten game seconds. Fails with the reason otherwise.
[[nodiscard]] engine::Status OpenShippedStore(engine::World& world,
                                              const std::filesystem::path& assets);

// Fills every free slot of `shelf` from its pool, as a carrier's transfer would; stops early when
// the pool is empty.
void Restock(MarketShelf& shelf);

// The counted window of a benchmark that plays the store: saves are left out (the level's
// periodic save is turned off when the window is made), and between Begin and End the heap
// allocations are counted, the objects and components the scene gains are noted, and with
// CS_ALLOC_SITES=<stacks> set, where the allocations come from is recorded and printed to
// standard error at End (that many stacks, 20 when it is no number).
class CountedWindow {
 public:
  explicit CountedWindow(engine::World& world);
  CountedWindow(const CountedWindow&) = delete;
  CountedWindow& operator=(const CountedWindow&) = delete;

  // The level's save manager, its periodic save off; null when the level has none.
  [[nodiscard]] Tillwork::SaveManager* Saves() const { return saves_; }
  // Heap allocations of one save, written now (0 without a save manager).
  [[nodiscard]] uint64_t AllocationsPerSave();

  void Begin();
  // Reports "handles_added" (the scene's growth while counted, not churn) on `state`.
  void End(benchmark::State& state);
  // Made from Begin to End (to now while the window is open).
  [[nodiscard]] uint64_t Allocations() const;

 private:
  Tillwork::SaveManager* saves_ = nullptr;
  const char* sitesWanted_ = nullptr;  // CS_ALLOC_SITES
  std::optional<AllocationSites> sites_;
  size_t liveBefore_ = 0;
  uint64_t allocationsBefore_ = 0;
  uint64_t allocationsAfter_ = 0;
  bool open_ = false;
};

}  // namespace bench
