/*
 * Stacks pooled money items on the counter's pile, one for each unit a packed customer owes.
 */
#include "game/store/cashier/CashierMoneySpawner.h"

#include "game/kit/inventory/InventoryManager.h"

void CashierMoneySpawner::Awake() {
  spawnedPickables.clear();
  // Reserves one full grid up front; this is not a limit.
  spawnedPickables.reserve(static_cast<size_t>(RowColumnHeight.GetCapacity()));
}

engine::Routine CashierMoneySpawner::CollectFromPlayer(
    engine::Ref<Tillwork::InventoryManager> /*inventoryManager*/) {
  co_await engine::NextFrame{};
}

void CashierMoneySpawner::Spawn() {
  // Payment is never refused, so the pile has no cap.
  SpawnOntoPile(_poolerSO, _stackingPoint.Get());
}

// Zero or a negative amount spawns nothing.
void CashierMoneySpawner::SpawnXAmount(int x) {
  for (int i = 0; i < x; ++i) Spawn();
}
