/*
 * Moves items from a station's pile into the inventory of a carrier in the zone. Entering starts a
 * routine that hands over one item at a time with a pause after each, and leaving stops it.
 * GiveToAI makes a single hand-over when called, with no routine or pause; both ways end in
 * HandOver.
 */
#include "game/store/trees/PickableTreeCollector.h"

#include <engine/Object.h>
#include <engine/physics/Collider.h>

#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableProduct.h"
#include "game/kit/pickables/SeedSlot.h"
#include "game/kit/stations/PickableCollectorBase.h"

namespace {
// Pops the top of `station`'s pile onto `inventory`; a pod frees the slot it hung in.
void HandOver(Tillwork::PickableCollectorBase& station, Tillwork::InventoryManager& inventory) {
  // Collect does not look whether the pile is empty, so a null item is an ordinary result here and
  // leaves the inventory unchanged.
  Tillwork::Pickables::Pickable* item = station.GetPickable();
  if (!item) return;
  if (item->isPickableSeed) {
    inventory.AddPickable(item);
    // A tree's growth timer runs only while it has a free slot, so without this the slot would
    // never grow another pod.
    if (item->SeedSlot) item->SeedSlot->isAvailable = true;
    return;
  }
  if (auto* product = item->GetObject().GetComponent<Tillwork::Pickables::PickableProduct>())
    product->DisablePhyiscs();
  inventory.AddPickable(item);
}
}  // namespace

void PickableTreeCollector::Awake() {
  // Made once: a later change of _pickTime does not change the pace.
  _waitForSeconds = engine::Wait{_pickTime};
}

void PickableTreeCollector::OnTriggerEnter(engine::Collider& other) {
  auto* inventory = other.GetObject().GetComponent<Tillwork::InventoryManager>();
  if (!inventory) return;
  _collectRoutine = StartRoutine(Collect(engine::Ref<Tillwork::InventoryManager>(inventory)));
}

void PickableTreeCollector::OnTriggerExit(engine::Collider& other) {
  if (!other.GetObject().GetComponent<Tillwork::InventoryManager>()) return;
  if (!_collectRoutine.IsNull()) StopRoutine(_collectRoutine);
}

engine::Routine PickableTreeCollector::Collect(engine::Ref<Tillwork::InventoryManager> inventory) {
  for (;;) {
    // Both references are looked up again on each turn, since either object may be destroyed
    // during a wait. A missing carrier ends the routine; a missing station only means trying again
    // next frame.
    Tillwork::InventoryManager* carrier = inventory.Get();
    Tillwork::PickableCollectorBase* station = _pickableCollectorBase.Get();
    if (!carrier) co_return;  // the carrier is gone
    if (station && carrier->CanTakePickable(station->GetPool())) {
      HandOver(*station, *carrier);
      co_await _waitForSeconds;
    } else {
      co_await engine::NextFrame{};
    }
  }
}

void PickableTreeCollector::GiveToAI(Tillwork::InventoryManager& inventory) {
  Tillwork::PickableCollectorBase* station = _pickableCollectorBase.Get();
  if (!station || station->spawnedPickables.empty()) return;
  if (!inventory.CanTakePickable(station->GetPool())) return;
  HandOver(*station, inventory);
}
