#include "game/store/props/TrashCollector.h"

#include <algorithm>

#include <engine/physics/Collider.h>

#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/JumpOrganizedData.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"

using Tillwork::Pickables::Pickable;

void TrashCollector::Awake() {
  _unmodifiedItems.clear();
  spawnedPickables.clear();
}

void TrashCollector::OnTriggerEnter(engine::Collider& /*other*/) {}

void TrashCollector::OnTriggerStay(engine::Collider& other) {
  auto* inventory = other.GetObject().GetComponent<Tillwork::InventoryManager>();
  if (!inventory) return;
  // The earlier pass has taken its items already; only its one frame's wait is left.
  _cor = StartRoutine(CollectFromPlayer(engine::Ref<Tillwork::InventoryManager>(inventory)));
}

engine::Routine TrashCollector::CollectFromPlayer(
    engine::Ref<Tillwork::InventoryManager> inventoryManager) {
  if (Tillwork::InventoryManager* carrier = inventoryManager.Get()) {
    for (Tillwork::Pools::PickablePoolerSO* pool : allPickablesInTheScene) {
      if (!pool || !carrier->ContainsPickable(pool)) continue;
      Pickable* item = nullptr;
      if (carrier->TakePickable(pool, item) && item) ThrowIn(*item);
    }
  }
  co_await engine::NextFrame{};
}

void TrashCollector::ThrowIn(Pickable& item) {
  // The bin lies at the scene root; the carrier it hung under no longer moves it.
  item.GetObject().SetParent(nullptr, true);
  engine::Object* pivot = _unmodifiedStockpilePoint.Get();
  Tillwork::JumpOrganizedData d;
  d.Item = &item.GetObject();
  d.PivotPoint = pivot ? pivot : &GetObject();
  d.RowColumnHeight = RowColumnHeight;
  d.Index = ItemsOnTheirWay();  // the items already in the bin
  d.Duration = JumpDuration;
  engine::Ref<TrashCollector> self(this);
  engine::Ref<Pickable> thrown(&item);
  Tillwork::ArcadeIdleHelper::JumpOrganized(d, [self, thrown] {
    Pickable* p = thrown.Get();
    if (TrashCollector* bin = self.Get()) bin->Landed(p);
    // With the bin gone (its scene unloaded) the item still goes home.
    else if (p)
      p->ReleasePool();
  });
  _unmodifiedItems.emplace_back(&item);
}

void TrashCollector::Landed(Pickable* item) {
  // Items land in the order they were thrown, but one destroyed in flight never lands: match
  // by identity and sweep out the dead.
  std::erase_if(_unmodifiedItems,
                [item](const engine::Ref<Pickable>& r) { return !r.Get() || r.Get() == item; });
  if (item) item->ReleasePool();
}
