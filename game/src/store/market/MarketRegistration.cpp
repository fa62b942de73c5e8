#include "game/store/market/MarketRegistration.h"

#include <string>

#include <engine/Label.h>
#include <engine/TypeRegistry.h>

#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/market/PickableMarketShelfBase.h"
#include "game/store/market/ShelfSlot.h"
#include "game/store/market/ShelfSlotLayout.h"

void RegisterMarketTypes(engine::TypeRegistry& r) {
  // Slot contents and the counts are made at run time; only the designer's values are fields.
  r.Component<ShelfSlot>("ShelfSlot").Operation("ClearSlot", &ShelfSlot::ClearSlot);
  // Slots by count: made on the shelf's creation, so only the layout's numbers are fields.
  r.Component<ShelfSlotLayout>("ShelfSlotLayout")
      .Field("slotCount", &ShelfSlotLayout::slotCount)
      .Range(1, ShelfSlotLayout::kMaxSlots)
      .Field("slotRows", &ShelfSlotLayout::slotRows)
      .Range(1, ShelfSlotLayout::kMaxSlots)
      .Field("slotSpacing", &ShelfSlotLayout::slotSpacing)
      .Field("slotCenter", &ShelfSlotLayout::slotCenter)
      .Field("slotTemplate", &ShelfSlotLayout::slotTemplate)
      .Check("slotRows",
             [](const ShelfSlotLayout& l) -> std::string {
               if (l.slotRows <= l.slotCount) return {};
               return "must be at most slotCount (" + std::to_string(l.slotCount) + "), got " +
                      std::to_string(l.slotRows);
             })
      .Check("slotCount", [](const ShelfSlotLayout& l) -> std::string {
        // Read while the level is being built: nothing is active yet.
        if (l.GetObject().GetComponentInParent<PickableMarketShelfBase>(true)) return {};
        return "lays out slots for a shelf, but no shelf (PickableMarketShelfBase) is on this object or above it";
      });
  r.Component<PickableMarketShelfBase>("PickableMarketShelfBase")
      .Field("_sellRate", &PickableMarketShelfBase::_sellRate)  // its inverse is the pause
      .GreaterThan(0)
      .Field("pickableToSend", &PickableMarketShelfBase::pickableToSend)
      .Field("ShelfSlots", &PickableMarketShelfBase::ShelfSlots)
      .Field("marketShelfPng", &PickableMarketShelfBase::marketShelfPng)
      .Check("ShelfSlots", [](const PickableMarketShelfBase& s) { return s.SlotDeclarationFault(); });
  r.Component<MarketShelf>("MarketShelf")
      .Base<PickableMarketShelfBase>()
      .Field("neededPickablePool", &MarketShelf::neededPickablePool)
      .Field("shelfStockUI", &MarketShelf::shelfStockUI);
}
