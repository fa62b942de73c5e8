#include "game/kit/stations/PickableCollectorBase.h"

#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/physics/Collider.h>

#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/JumpOrganizedData.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"

namespace Tillwork {

void PickableCollectorBase::OnTriggerEnter(engine::Collider& other) {
  auto* inventory = other.GetObject().GetComponent<InventoryManager>();
  if (!inventory) return;
  // An earlier handle is overwritten, not stopped: that routine keeps running, out of reach,
  // until it ends by itself or the station is deactivated.
  _cor = StartRoutine(CollectFromPlayer(engine::Ref<InventoryManager>(inventory)));
}

void PickableCollectorBase::OnTriggerExit(engine::Collider& other) {
  if (!other.GetObject().GetComponent<InventoryManager>()) return;
  // Whoever leaves stops the routine of the last carrier to enter.
  if (!_cor.IsNull()) StopRoutine(_cor);
}

Pickables::Pickable* PickableCollectorBase::GetPickable() {
  // An item destroyed while on the pile (its scene went away) is dropped, not handed out.
  while (!spawnedPickables.empty()) {
    Pickables::Pickable* top = spawnedPickables.back().Get();
    spawnedPickables.pop_back();
    if (top) return top;
  }
  return nullptr;
}

void PickableCollectorBase::JumpOrganized(Pickables::Pickable& pickableItem,
                                          engine::Object& pivotPoint, int index) {
  JumpOrganizedData d;
  d.Item = &pickableItem.GetObject();
  d.PivotPoint = &pivotPoint;
  d.RowColumnHeight = RowColumnHeight;
  d.Index = index;
  d.Duration = JumpDuration;
  ArcadeIdleHelper::JumpOrganized(d);
}

void PickableCollectorBase::JumpOrganizedPrePos(Pickables::Pickable& pickableItem,
                                                engine::Object& pivotPoint, int index,
                                                const engine::Transform& prepos) {
  JumpOrganizedData d;
  d.Item = &pickableItem.GetObject();
  d.PivotPoint = &pivotPoint;
  d.RowColumnHeight = RowColumnHeight;
  d.Index = index;
  d.Duration = JumpDuration;
  ArcadeIdleHelper::JumpOrganizedPrePositionSet(d, prepos);
}

void PickableCollectorBase::PushToPile(Pickables::Pickable& item, engine::Object& pivotPoint) {
  // A piled item belongs to the pile, which lies at the scene root: whatever it hung under
  // before (a carrier) no longer moves or turns it. The jump and the turn then place it in the
  // world.
  item.GetObject().SetParent(nullptr, true);
  // The cell is the pile's size before the push: the first item lands on the pivot itself.
  JumpOrganized(item, pivotPoint, PileCount());
  spawnedPickables.emplace_back(&item);
}

void PickableCollectorBase::SpawnOntoPile(Pools::PickablePoolerSO* pool,
                                          engine::Object* pivotPoint) {
  if (!pool) return;
  Pickables::Pickable* item = pool->TakeFromPool();
  if (!item) return;  // a misconfigured pool has logged already
  engine::Transform& t = item->GetTransform();
  t.SetPosition(GetTransform().Position());
  t.SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
  PushToPile(*item, pivotPoint ? *pivotPoint : GetObject());
}

}  // namespace Tillwork
