#include "game/kit/stations/PickableSourceCollector.h"

#include <engine/Object.h>
#include <engine/physics/Collider.h>

#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableProduct.h"
#include "game/kit/stations/PickableCollectorBase.h"

namespace Tillwork {

void PickableSourceCollector::Awake() {
  // Made once: a later change of _pickTime does not change the pace.
  _waitForSeconds = engine::Wait{_pickTime};
}

void PickableSourceCollector::OnTriggerEnter(engine::Collider& other) {
  auto* inventory = other.GetObject().GetComponent<InventoryManager>();
  if (!inventory) return;
  _collectRoutine = StartRoutine(Co_Collect(engine::Ref<InventoryManager>(inventory)));
}

void PickableSourceCollector::OnTriggerExit(engine::Collider& other) {
  if (!other.GetObject().GetComponent<InventoryManager>()) return;
  if (!_collectRoutine.IsNull()) StopRoutine(_collectRoutine);
}

bool PickableSourceCollector::GiveOne(InventoryManager& inventory, PickableCollectorBase& station) {
  Pickables::Pickable* item = station.GetPickable();
  if (!item) return false;
  // A product still pushed by physics would fight the flight onto the pile.
  if (auto* product = item->GetObject().GetComponent<Pickables::PickableProduct>())
    product->DisablePhyiscs();
  inventory.AddPickable(item);
  return true;
}

engine::Routine PickableSourceCollector::Co_Collect(engine::Ref<InventoryManager> inventory) {
  for (;;) {
    InventoryManager* carrier = inventory.Get();
    PickableCollectorBase* station = _pickableCollectorBase.Get();
    if (!carrier) co_return;  // the carrier is gone: nobody left to give to
    if (station && carrier->CanTakePickable(station->GetPool())) {
      GiveOne(*carrier, *station);
      co_await _waitForSeconds;  // also after an empty pile: the pace is kept
    } else {
      co_await engine::NextFrame{};
    }
  }
}

// Asks once and pops only after a yes, so an item is never taken from the station for a
// carrier that would refuse it. A carrier that cannot take (full, or moving) gets nothing and
// the routine ends: waiting would outlast the employee, who walks on as soon as it starts this.
engine::Routine PickableSourceCollector::AI_Collect(engine::Ref<InventoryManager> inventory) {
  InventoryManager* carrier = inventory.Get();
  PickableCollectorBase* station = _pickableCollectorBase.Get();
  if (carrier && station && carrier->CanTakePickable(station->GetPool()))
    GiveOne(*carrier, *station);
  co_return;
}

}  // namespace Tillwork
