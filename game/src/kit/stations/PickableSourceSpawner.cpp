#include "game/kit/stations/PickableSourceSpawner.h"

#include <engine/World.h>

#include "game/kit/inventory/InventoryManager.h"

namespace Tillwork {

void PickableSourceSpawner::Awake() {
  spawnedPickables.clear();
  spawnedPickables.reserve(static_cast<size_t>(RowColumnHeight.GetCapacity()));
}

engine::Routine PickableSourceSpawner::CollectFromPlayer(
    engine::Ref<InventoryManager> /*inventoryManager*/) {
  co_await engine::NextFrame{};
}

void PickableSourceSpawner::Update() {
  const float dt = GetWorld().GetTime().deltaTime;
  switch (PickableSourceSpawnerType) {
    case Tillwork::PickableSourceSpawnerType::Unlimited:
      Tick(dt);
      break;
    case Tillwork::PickableSourceSpawnerType::LimitedAmount:
      if (!canContinueSpawn) break;
      Tick(dt);
      // Stops for good at the first frame that ends with the pile full.
      if (PileCount() == RowColumnHeight.GetCapacity()) canContinueSpawn = false;
      break;
    default:
      break;  // an unknown type from data produces nothing
  }
}

void PickableSourceSpawner::Tick(float deltaTime) {
  // A full pile holds the timer where it is until an item is taken.
  if (PileCount() >= RowColumnHeight.GetCapacity()) return;
  _currentTimer += deltaTime;
  const float interval = _oreExtractionSec / static_cast<float>(_workSpeedMultiplier + 1);
  if (_currentTimer < interval) return;
  SpawnOne();
  _currentTimer = 0.f;  // time beyond the threshold is dropped
}

void PickableSourceSpawner::SpawnOne() { SpawnOntoPile(_poolerSO, _stackingPoint.Get()); }

}  // namespace Tillwork
