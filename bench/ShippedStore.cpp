/*
 * Brings a world up to the playable level, keeps a shelf stocked, and measures heap use over a
 * stretch of frames. Opening runs in stages, each returning its error before the next starts. The
 * counting works by difference: Begin stores the running totals, End stores the closing one, and
 * Allocations subtracts. A save measured between Begin and End would land in the window's own
 * count.
 */
#include "ShippedStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <engine/Handle.h>
#include <engine/Project.h>
#include <engine/SceneManager.h>
#include <engine/World.h>
#include <engine/physics/PhysicsWorld.h>

#include "game/kit/SaveManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/market/MarketShelf.h"

#include "AllocationCounter.h"

namespace bench {

void Restock(MarketShelf& shelf) {
  while (shelf.CanPlaceInMarket()) {
    // Taken before the count rises, so an empty pool leaves the shelf's count as it was.
    Tillwork::Pickables::Pickable* item = shelf.pickableToSend->TakeFromPool();
    if (!item) return;
    ++shelf.currentCapacityOfShelf;
    shelf.OnJump(*item);
  }
}

std::filesystem::path ShippedAssets() { return std::filesystem::path(CS_SOURCE_DIR) / "assets"; }

engine::Status OpenShippedStore(engine::World& world, const std::filesystem::path& assets) {
  constexpr float kFrame = 1.f / 60.f;  // seconds, as the program steps headless
  if (engine::Status layers = engine::PhysicsWorld::Of(world).LoadSettings(assets / "physics.json");
      !layers)
    return layers;
  if (engine::Status project = engine::LoadProject(world, assets); !project) return project;
  if (auto first = world.Scenes().LoadScene(world.Scenes().BuildList().front().name); !first)
    return engine::Fail(first.error());
  // Looks before each step, so a level already present costs no frame; 600 steps of 1/60 s make
  // the ten seconds.
  for (int i = 0; i < 600 && !world.Scenes().GetSceneByName("Level 1"); ++i) world.Step(kFrame);
  if (world.Scenes().GetSceneByName("Level 1")) return engine::Ok();
  return engine::Fail("\"Level 1\" did not load within ten game seconds");
}

CountedWindow::CountedWindow(engine::World& world)
    : saves_(world.FindObjectOfType<Tillwork::SaveManager>()),
      sitesWanted_(std::getenv("CS_ALLOC_SITES")) {
  if (saves_) saves_->_autoSaveSeconds = 0.f;
  if (sitesWanted_) sites_.emplace();
}

uint64_t CountedWindow::AllocationsPerSave() {
  if (!saves_) return 0;
  const uint64_t before = AllocationCount();
  (void)saves_->Save();
  return AllocationCount() - before;
}

void CountedWindow::Begin() {
  if (sites_) sites_->Listen();
  liveBefore_ = engine::HandleTable::Get().LiveCount();
  // Read last, so that nothing the lines above allocate is counted.
  allocationsBefore_ = AllocationCount();
  open_ = true;
}

void CountedWindow::End(benchmark::State& state) {
  // Read first, before the counters and the printing below can allocate.
  allocationsAfter_ = AllocationCount();
  open_ = false;
  if (sites_) sites_->Stop();
  // Subtracted as doubles because the counts are unsigned: 100 before and 90 after gives -10, not
  // a wrapped value.
  state.counters["handles_added"] = static_cast<double>(engine::HandleTable::Get().LiveCount()) -
                                    static_cast<double>(liveBefore_);
  if (sites_) {
    // "5" prints 5 stacks; "abc" parses to 0 and, like "-3", falls back to 20.
    const long top = std::strtol(sitesWanted_, nullptr, 10);
    sites_->Print(stderr, top > 0 ? static_cast<size_t>(top) : 20, 16);
  }
}

uint64_t CountedWindow::Allocations() const {
  return (open_ ? AllocationCount() : allocationsAfter_) - allocationsBefore_;
}

}  // namespace bench
