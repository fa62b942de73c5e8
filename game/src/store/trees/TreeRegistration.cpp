/*
 * Describes the parts of a pod-growing tree to the type registry. A slot lists itself on its tree,
 * the tree grows pods in its listed slots, and the zone hands the grown pods to a carrier. The
 * reference fields registered here tie the three together.
 */
#include "game/store/trees/TreeRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/stations/PickableCollectorBase.h"
#include "game/store/trees/PickableTreeCollector.h"
#include "game/store/trees/PickableTreeSpawner.h"
#include "game/store/trees/TreeSeedSlot.h"

// The growth time is a base value: the spawner divides it by _workSpeedMultiplier + 1, so 6 s with
// a multiplier of 1 gives a pod about every 3 s while a slot is free.
void RegisterTreeTypes(engine::TypeRegistry& r) {
  // Slots, timers and the pile are made at run time.
  r.Component<PickableTreeSpawner>("PickableTreeSpawner")
      .Doc("A cocoa tree: grows a pod in its first free slot every growth interval.")
      .Base<Tillwork::PickableCollectorBase>()
      .Field("_poolerSO", &PickableTreeSpawner::_poolerSO)
      .Doc("The kind that grows (cocoa pods).")
      .Field("_stackingPoint", &PickableTreeSpawner::_stackingPoint)
      .Doc("Not read by the tree.")
      .Field("_oreExtractionSec", &PickableTreeSpawner::_oreExtractionSec)
      .Unit("s")
      .Doc("Growth time of one pod.")
      .Range(0, 30)
      .Field("_pickableTreeCollector", &PickableTreeSpawner::_pickableTreeCollector)
      .Doc("The tree's collection zone.")
      .Field("isCocaoSeed", &PickableTreeSpawner::isCocaoSeed)
      .Doc("Whether employees pick pods here.");
  // The slot's Awake already calls AddToTree once, so the operation is not needed for normal
  // setup. It does nothing while no tree is set.
  r.Component<TreeSeedSlot>("TreeSeedSlot")
      .Doc("Marks a place on a tree where a pod grows.")
      .Field("_pickableTreeSpawner", &TreeSeedSlot::_pickableTreeSpawner)
      .Doc("The tree the slot belongs to.")
      .Operation("AddToTree", &TreeSeedSlot::AddToTree)
      .Doc("Lists this slot on its tree once more.");
  // The pause follows a hand-over and does not precede it, so the first pod is not held back by
  // _pickTime.
  r.Component<PickableTreeCollector>("PickableTreeCollector")
      .Doc("A tree's collection zone: hands grown pods to a carrier standing in it.")
      .Field("_pickableCollectorBase", &PickableTreeCollector::_pickableCollectorBase)
      .Doc("The tree whose pods it hands out.")
      .Field("_pickTime", &PickableTreeCollector::_pickTime)
      .Unit("s")
      .Doc("Pause after each pod handed out.")
      .Range(0, 20)
      .Field("_inventoryManager", &PickableTreeCollector::_inventoryManager)
      .Doc("Not used.");
}
