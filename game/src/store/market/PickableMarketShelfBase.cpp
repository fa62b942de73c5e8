#include "game/store/market/PickableMarketShelfBase.h"

#include <utility>
#include <vector>

#include <engine/Object.h>
#include <engine/physics/Collider.h>

#include "game/base/pooling/PooledSound.h"
#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pickables/Pickable.h"
#include "game/store/market/ShelfSlotLayout.h"

void PickableMarketShelfBase::Awake() {
  // Made once: a later change of _sellRate does not change the pace.
  _waitForSeconds = engine::Wait{1.f / _sellRate};
  // Slots declared by count are made first, so that they are found like slots declared one by one.
  // Under an inactive object too: every layout is done with once the shelf stands, and its slots
  // are left out of the list as inactive slots declared one by one are.
  // The lists are borrowed from the last shelf that stood (a shelf comes with a zone that opens
  // mid-play) and handed back; a shelf standing up inside this one would just make its own.
  static thread_local std::vector<ShelfSlotLayout*> spareLayouts;
  static thread_local std::vector<ShelfSlot*> spareSlots;
  std::vector<ShelfSlotLayout*> layouts = std::move(spareLayouts);
  layouts.clear();
  GetObject().GetComponentsInChildren(layouts, true);
  for (ShelfSlotLayout* layout : layouts) layout->Expand();
  spareLayouts = std::move(layouts);
  if (ShelfSlots.empty()) {
    // Active descendants only, depth first with parents before children.
    std::vector<ShelfSlot*> found = std::move(spareSlots);
    found.clear();
    GetObject().GetComponentsInChildren(found, false);
    ShelfSlots.reserve(found.size());
    for (ShelfSlot* s : found) ShelfSlots.emplace_back(s);
    spareSlots = std::move(found);
  }
  MaximumCapacityOfShelf = static_cast<int32_t>(ShelfSlots.size());
}

std::string PickableMarketShelfBase::SlotDeclarationFault() const {
  // Read while the level is being built: nothing is active yet, so inactive objects count too.
  std::vector<ShelfSlotLayout*> layouts;
  GetObject().GetComponentsInChildren(layouts, true);
  if (layouts.empty()) return {};
  const std::string layout = "a ShelfSlotLayout on \"" + layouts.front()->GetObject().Path() + "\"";
  if (!ShelfSlots.empty())
    return "lists its slots and also declares them by count (" + layout + "): keep one of the two";
  std::vector<ShelfSlot*> declared;
  GetObject().GetComponentsInChildren(declared, true);
  if (!declared.empty())
    return "has ShelfSlot objects (\"" + declared.front()->GetObject().Path() +
           "\") and also declares its slots by count (" + layout + "): keep one of the two";
  return {};
}

// Customers carry an inventory too but never a mover: they take items only through the shelf's
// hand-out, so only the player's and employees' bodies (those with a mover) start transfers.
// Otherwise a customer standing at the shelf would hand back what it has just taken.
Tillwork::InventoryManager* PickableMarketShelfBase::TransferCarrier(engine::Collider& other) {
  auto* inventory = other.GetObject().GetComponent<Tillwork::InventoryManager>();
  if (!inventory || !inventory->_arcadeIdleMover.Get()) return nullptr;
  return inventory;
}

void PickableMarketShelfBase::OnTriggerStay(engine::Collider& other) {
  Tillwork::InventoryManager* inventory = TransferCarrier(other);
  if (!inventory) return;
  // Earlier routines are left running; each ends by itself.
  _cor = StartRoutine(GiveToAI(engine::Ref<Tillwork::InventoryManager>(inventory)));
}

void PickableMarketShelfBase::OnTriggerExit(engine::Collider& other) {
  if (!TransferCarrier(other)) return;
  if (!_cor.IsNull()) StopRoutine(_cor);
}

ShelfSlot* PickableMarketShelfBase::ReturnEmptySlot() const {
  for (const auto& ref : ShelfSlots)
    if (ShelfSlot* s = ref.Get(); s && s->isAvailable) return s;
  return nullptr;
}

engine::Routine PickableMarketShelfBase::GiveToAI(
    engine::Ref<Tillwork::InventoryManager> inventoryManager) {
  for (;;) {
    // Checked right before each take, so parallel routines never overfill the shelf.
    if (currentCapacityOfShelf >= MaximumCapacityOfShelf) co_return;
    Tillwork::InventoryManager* carrier = inventoryManager.Get();
    if (!carrier) co_return;  // the carrier is gone
    Tillwork::Pickables::Pickable* item = nullptr;
    if (!carrier->TakePickable(pickableToSend, item) || !item) co_return;
    ++currentCapacityOfShelf;
    PlayPooledSound(GetWorld(), dropSound);
    OnJump(*item);
    co_await _waitForSeconds;
  }
}
