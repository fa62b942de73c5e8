#include "game/store/market/MarketRegistration.h"

#include <engine/Label.h>
#include <engine/TypeRegistry.h>

#include "game/kit/pools/PickablePoolerSO.h"
#include "game/store/market/MarketShelf.h"
#include "game/store/market/PickableMarketShelfBase.h"
#include "game/store/market/ShelfSlot.h"

void RegisterMarketTypes(engine::TypeRegistry& r) {
  // Slot contents and the counts are made at run time; only the designer's values are fields.
  r.Component<ShelfSlot>("ShelfSlot").Operation("ClearSlot", &ShelfSlot::ClearSlot);
  r.Component<PickableMarketShelfBase>("PickableMarketShelfBase")
      .Field("_sellRate", &PickableMarketShelfBase::_sellRate)  // its inverse is the pause
      .GreaterThan(0)
      .Field("pickableToSend", &PickableMarketShelfBase::pickableToSend)
      .Field("ShelfSlots", &PickableMarketShelfBase::ShelfSlots)
      .Field("marketShelfPng", &PickableMarketShelfBase::marketShelfPng);
  r.Component<MarketShelf>("MarketShelf")
      .Base<PickableMarketShelfBase>()
      .Field("neededPickablePool", &MarketShelf::neededPickablePool)
      .Field("shelfStockUI", &MarketShelf::shelfStockUI);
}
