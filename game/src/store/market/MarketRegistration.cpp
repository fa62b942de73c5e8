/*
 * Describes the market's components to the engine's type registry: their names, editable fields,
 * help texts, units and limits. Range and GreaterThan limit one number by itself, while the Check
 * functions compare fields or look at surrounding objects. A check returns an empty string when
 * all is well and otherwise the message to show. MarketShelf builds on the entry for
 * PickableMarketShelfBase and adds only its own fields.
 */
#include "game/store/market/MarketRegistration.h"

#include <string>

#include <engine/Label.h>
#include <engine/TypeRegistry.h>

#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/market/PickableMarketShelfBase.h"
#include "game/store/market/ShelfSlot.h"
#include "game/store/market/ShelfSlotLayout.h"

// Each Doc, Unit or limit belongs to the entry named just before it in the chain, so a new field
// must go after the last modifier of the previous one. The quoted names are separate from the C++
// members: renaming a member leaves its registered name unchanged.
void RegisterMarketTypes(engine::TypeRegistry& r) {
  // Slot contents and the counts are made at run time; only the designer's values are fields.
  r.Component<ShelfSlot>("ShelfSlot")
      .Doc("One resting place for an item, on a shelf or in a box.")
      .Operation("ClearSlot", &ShelfSlot::ClearSlot)
      .Doc("Frees the slot.");
  // Slots by count: made on the shelf's creation, so only the layout's numbers are fields.
  r.Component<ShelfSlotLayout>("ShelfSlotLayout")
      .Doc(
          "Makes a shelf's slots from a count and a grid when the shelf is created, then removes "
          "itself.")
      .Field("slotCount", &ShelfSlotLayout::slotCount)
      .Doc("How many slots the shelf has.")
      .Range(1, ShelfSlotLayout::kMaxSlots)
      .Field("slotRows", &ShelfSlotLayout::slotRows)
      .Doc("How many rows the slots are split into; the last row takes what is left.")
      .Range(1, ShelfSlotLayout::kMaxSlots)
      .Field("slotSpacing", &ShelfSlotLayout::slotSpacing)
      .Unit("units")
      .Doc(
          "Gap between neighbours in a row (x); each row stands z further along and y higher than "
          "the one before.")
      .Field("slotCenter", &ShelfSlotLayout::slotCenter)
      .Unit("units")
      .Doc("The middle of the grid, local to the layout's object.")
      .Field("slotTemplate", &ShelfSlotLayout::slotTemplate)
      .Doc("The template each slot is copied from, for its look; none makes bare slots.")
      .Check("slotRows",
             [](const ShelfSlotLayout& l) -> std::string {
               // Range cannot express this, as the limit is another field. With 6 slots, 6 rows
               // pass and 8 rows give "must be at most slotCount (6), got 8".
               if (l.slotRows <= l.slotCount) return {};
               return "must be at most slotCount (" + std::to_string(l.slotCount) + "), got " +
                      std::to_string(l.slotRows);
             })
      .Check("slotCount", [](const ShelfSlotLayout& l) -> std::string {
        // Read while the level is being built: nothing is active yet.
        if (l.GetObject().GetComponentInParent<PickableMarketShelfBase>(true)) return {};
        // The layout and its shelf may share one object, since the search covers the layout's own
        // object as well as its parents.
        return "lays out slots for a shelf, but no shelf (PickableMarketShelfBase) is on this "
               "object or above it";
      });
  // The sell rate must be strictly positive because its inverse is used as a pause: 4 per second
  // means 0.25 s between items, and 0 would give no finite pause. The check on ShelfSlots is left
  // to the shelf's own SlotDeclarationFault.
  r.Component<PickableMarketShelfBase>("PickableMarketShelfBase")
      .Doc("The base of a shelf: takes products of its kind from carriers into its slots.")
      .Field("_sellRate", &PickableMarketShelfBase::_sellRate)  // its inverse is the pause
      .Unit("1/s")
      .Doc("Products taken from a carrier per second.")
      .GreaterThan(0)
      .Field("pickableToSend", &PickableMarketShelfBase::pickableToSend)
      .Doc("The kind of product the shelf takes from carriers.")
      .Field("dropSound", &PickableMarketShelfBase::dropSound)
      .Doc("The sound of a product landing on the shelf, or none.")
      .Field("ShelfSlots", &PickableMarketShelfBase::ShelfSlots)
      .Doc(
          "The slots, in the order they fill and empty; their number is the shelf's capacity. Made "
          "by a ShelfSlotLayout when the shelf has one.")
      .Field("marketShelfPng", &PickableMarketShelfBase::marketShelfPng)
      .Doc("Sprite of the product, shown in the bubbles of customers who chose this shelf.")
      .Check("ShelfSlots",
             [](const PickableMarketShelfBase& s) { return s.SlotDeclarationFault(); });
  // CheckForAI compares an employee's pool with neededPickablePool and not with pickableToSend, so
  // both fields have to be set to the same kind. The label may stay unset, as LateUpdate then
  // returns early; when set, 12 slots with 5 free show "7/12".
  r.Component<MarketShelf>("MarketShelf")
      .Doc("A market shelf that customers take products from.")
      .Base<PickableMarketShelfBase>()
      .Field("neededPickablePool", &MarketShelf::neededPickablePool)
      .Doc("The kind employees bring here; the same as the kind the shelf takes.")
      .Field("shelfStockUI", &MarketShelf::shelfStockUI)
      .Doc("The label showing the stock, or none.");
}
