#include "game/kit/stations/StationRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/stations/PickableCollectorBase.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/kit/stations/PickableSourceSpawner.h"
#include "game/kit/stations/PickableSourceSpawnerType.h"

namespace Tillwork {

void RegisterStationTypes(engine::TypeRegistry& r) {
  // The pile and the routine handle live in memory only.
  r.Component<PickableCollectorBase>("PickableCollectorBase")
      .Doc("The base of every station that keeps a pile: its grid and the jump into it.")
      .Field("RowColumnHeight", &PickableCollectorBase::RowColumnHeight)
      .Doc("The grid of the station's piles; its capacity is how many items a pile holds.")
      .Field("JumpDuration", &PickableCollectorBase::JumpDuration)
      .Unit("s")
      .Doc("Duration of an item's jump into the pile.")
      .Range(0.01, 2);
  r.Enum<PickableSourceSpawnerType>("PickableSourceSpawnerType",
                                    {{"Unlimited", PickableSourceSpawnerType::Unlimited},
                                     {"LimitedAmount", PickableSourceSpawnerType::LimitedAmount}}, "Whether a source keeps producing after its pile has been full.");
  // The timer, the limit flag and the upgrade count start afresh with every game.
  r.Component<PickableSourceSpawner>("PickableSourceSpawner")
      .Doc("A source that makes items on its own pile at a steady pace.")
      .Base<PickableCollectorBase>()
      .Field("_poolerSO", &PickableSourceSpawner::_poolerSO)
      .Doc("The kind of item made.")
      .Field("_stackingPoint", &PickableSourceSpawner::_stackingPoint)
      .Doc("The pivot of the pile.")
      .Field("_oreExtractionSec", &PickableSourceSpawner::_oreExtractionSec)
      .Unit("s")
      .Doc("Time between two items; each upgrade divides it (by upgrades + 1).")
      .Range(0, 30)
      .Field("PickableSourceSpawnerType", &PickableSourceSpawner::PickableSourceSpawnerType)
      .Doc("Unlimited keeps producing; LimitedAmount stops for good once the pile has been full.")
      .Operation("Upgrade", &PickableSourceSpawner::Upgrade)
      .Doc("Makes the source faster: the interval is divided by upgrades + 1.");
  r.Component<PickableSourceCollector>("PickableSourceCollector")
      .Doc("The hand-out zone of a station: gives its pile's items to a carrier standing in it.")
      .Field("_pickableCollectorBase", &PickableSourceCollector::_pickableCollectorBase)
      .Doc("The station whose pile this zone hands out.")
      .Field("_pickTime", &PickableSourceCollector::_pickTime)
      .Unit("s")
      .Doc("Pause after each item handed to a carrier.")
      .Range(0, 20)
      .Field("_inventoryManager", &PickableSourceCollector::_inventoryManager)
      .Doc("Not used.");
}

}  // namespace Tillwork
