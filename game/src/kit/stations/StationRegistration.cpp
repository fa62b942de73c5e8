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
      .Field("RowColumnHeight", &PickableCollectorBase::RowColumnHeight)
      .Field("JumpDuration", &PickableCollectorBase::JumpDuration)
      .Range(0.01, 2);
  r.Enum<PickableSourceSpawnerType>("PickableSourceSpawnerType",
                                    {{"Unlimited", PickableSourceSpawnerType::Unlimited},
                                     {"LimitedAmount", PickableSourceSpawnerType::LimitedAmount}});
  // The timer, the limit flag and the upgrade count start afresh with every game.
  r.Component<PickableSourceSpawner>("PickableSourceSpawner")
      .Base<PickableCollectorBase>()
      .Field("_poolerSO", &PickableSourceSpawner::_poolerSO)
      .Field("_stackingPoint", &PickableSourceSpawner::_stackingPoint)
      .Field("_oreExtractionSec", &PickableSourceSpawner::_oreExtractionSec)
      .Range(0, 30)
      .Field("PickableSourceSpawnerType", &PickableSourceSpawner::PickableSourceSpawnerType)
      .Operation("Upgrade", &PickableSourceSpawner::Upgrade);
  r.Component<PickableSourceCollector>("PickableSourceCollector")
      .Field("_pickableCollectorBase", &PickableSourceCollector::_pickableCollectorBase)
      .Field("_pickTime", &PickableSourceCollector::_pickTime)
      .Range(0, 20)
      .Field("_inventoryManager", &PickableSourceCollector::_inventoryManager);
}

}  // namespace Tillwork
