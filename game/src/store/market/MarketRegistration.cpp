#include "game/store/market/MarketRegistration.h"

#include <engine/Label.h>
#include <engine/TypeRegistry.h>

#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/market/PickableMarketShelfBase.h"
#include "game/store/market/ShelfSlot.h"

void RegisterMarketTypes(engine::TypeRegistry& r) {
  // Slot contents and the counts are made at run time; only the designer's values are fields.
  r.Component<ShelfSlot>("ShelfSlot")
      .Doc("One resting place for an item, on a shelf or in a box.")
      .Operation("ClearSlot", &ShelfSlot::ClearSlot)
      .Doc("Frees the slot.");
  r.Component<PickableMarketShelfBase>("PickableMarketShelfBase")
      .Doc("The base of a shelf: takes products of its kind from carriers into its slots.")
      .Field("_sellRate", &PickableMarketShelfBase::_sellRate)  // its inverse is the pause
      .Unit("1/s")
      .Doc("Products taken from a carrier per second.")
      .GreaterThan(0)
      .Field("pickableToSend", &PickableMarketShelfBase::pickableToSend)
      .Doc("The kind of product the shelf takes from carriers.")
      .Field("ShelfSlots", &PickableMarketShelfBase::ShelfSlots)
      .Doc("The slots, in the order they fill and empty; their number is the shelf's capacity.")
      .Field("marketShelfPng", &PickableMarketShelfBase::marketShelfPng)
      .Doc("Sprite of the product, shown in the bubbles of customers who chose this shelf.");
  r.Component<MarketShelf>("MarketShelf")
      .Doc("A market shelf that customers take products from.")
      .Base<PickableMarketShelfBase>()
      .Field("neededPickablePool", &MarketShelf::neededPickablePool)
      .Doc("The kind employees bring here; the same as the kind the shelf takes.")
      .Field("shelfStockUI", &MarketShelf::shelfStockUI)
      .Doc("The label showing the stock, or none.");
}
