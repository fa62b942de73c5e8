#include "game/kit/inventory/InventoryRegistration.h"

#include <engine/TypeRegistry.h>
#include <engine/animation/Animator.h>

#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/inventory/MaxTextController.h"

namespace Tillwork {

void RegisterInventoryTypes(engine::TypeRegistry& r) {
  r.Component<MaxTextController>("MaxTextController")
      .Field("MaxText", &MaxTextController::MaxText)
      .Operation("ShouldEnable", &MaxTextController::ShouldEnable);
  r.Struct<InventoryBase>("InventoryBase").Field("stackingPoint", &InventoryBase::stackingPoint);
  r.Struct<InventoryVisible>("InventoryVisible")
      .Base<InventoryBase>()
      .Field("_rowColumnHeight", &InventoryVisible::_rowColumnHeight)
      .Field("_maxTextController", &InventoryVisible::_maxTextController)
      .Field("isMainPlayer", &InventoryVisible::isMainPlayer);
  r.Struct<InventoryInvisible>("InventoryInvisible")
      .Base<InventoryBase>()
      .Field("_capacity", &InventoryInvisible::_capacity)
      .Field("money", &InventoryInvisible::money)
      .Field("IsPlayer", &InventoryInvisible::IsPlayer);
  r.Component<InventoryManager>("InventoryManager")
      .Field("_arcadeIdleMover", &InventoryManager::_arcadeIdleMover)
      .Field("_inventoryInvisible", &InventoryManager::_inventoryInvisible)
      .Field("_inventoryVisible", &InventoryManager::_inventoryVisible)
      .Field("_animator", &InventoryManager::_animator)
      .Field("lastEnteredPickableType", &InventoryManager::lastEnteredPickableType)
      .Operation("IncrementHeightCount", &InventoryManager::IncrementHeightCount)
      .Operation("ChangeHeightOffset", &InventoryManager::ChangeHeightOffset);
}

}  // namespace Tillwork
