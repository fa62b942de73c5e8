#include "game/store/cashier/CashierMoneySpawner.h"

#include <engine/Transform.h>

#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"

void CashierMoneySpawner::Awake() {
  spawnedPickables.clear();
  spawnedPickables.reserve(static_cast<size_t>(RowColumnHeight.GetCapacity()));
}

engine::Routine CashierMoneySpawner::CollectFromPlayer(engine::Ref<Tillwork::InventoryManager> /*inventoryManager*/) {
  co_await engine::NextFrame{};
}

void CashierMoneySpawner::Spawn() {
  if (!_poolerSO) return;
  Tillwork::Pickables::Pickable* money = _poolerSO->TakeFromPool();
  if (!money) return;  // a misconfigured pool has logged already
  engine::Transform& t = money->GetTransform();
  t.SetPosition(GetTransform().Position());
  t.SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
  // Laid from the stacking point (from the spawner itself when none is set). Payment is never
  // refused, so the pile has no cap.
  engine::Object* pivot = _stackingPoint.Get();
  PushToPile(*money, pivot ? *pivot : GetObject());
}

void CashierMoneySpawner::SpawnXAmount(int x) {
  for (int i = 0; i < x; ++i) Spawn();
}
