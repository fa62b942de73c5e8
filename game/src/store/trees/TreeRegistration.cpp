#include "game/store/trees/TreeRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/stations/PickableCollectorBase.h"
#include "game/store/trees/PickableTreeCollector.h"
#include "game/store/trees/PickableTreeSpawner.h"
#include "game/store/trees/TreeSeedSlot.h"

void RegisterTreeTypes(engine::TypeRegistry& r) {
  // Slots, timers and the pile are made at run time.
  r.Component<PickableTreeSpawner>("PickableTreeSpawner")
      .Base<Tillwork::PickableCollectorBase>()
      .Field("_poolerSO", &PickableTreeSpawner::_poolerSO)
      .Field("_stackingPoint", &PickableTreeSpawner::_stackingPoint)
      .Field("_oreExtractionSec", &PickableTreeSpawner::_oreExtractionSec)
      .Range(0, 30)
      .Field("_pickableTreeCollector", &PickableTreeSpawner::_pickableTreeCollector)
      .Field("isCocaoSeed", &PickableTreeSpawner::isCocaoSeed);
  r.Component<TreeSeedSlot>("TreeSeedSlot")
      .Field("_pickableTreeSpawner", &TreeSeedSlot::_pickableTreeSpawner)
      .Operation("AddToTree", &TreeSeedSlot::AddToTree);
  r.Component<PickableTreeCollector>("PickableTreeCollector")
      .Field("_pickableCollectorBase", &PickableTreeCollector::_pickableCollectorBase)
      .Field("_pickTime", &PickableTreeCollector::_pickTime)
      .Range(0, 20)
      .Field("_inventoryManager", &PickableTreeCollector::_inventoryManager);
}
