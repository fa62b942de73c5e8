/*
 * Describes a carrier's inventory to the type registry: the "MAX" label, the two stores and the
 * manager that holds them. The stores are registered as structs, not components, because
 * InventoryManager keeps them as its own members and sets itself as their owner in Awake. Their
 * shared stacking point is described once, on InventoryBase.
 */
#include "game/kit/inventory/InventoryRegistration.h"

#include <engine/TypeRegistry.h>
#include <engine/animation/Animator.h>

#include "game/kit/ArcadeIdleMover.h"
#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/inventory/MaxTextController.h"

namespace Tillwork {

void RegisterInventoryTypes(engine::TypeRegistry& r) {
  r.Component<MaxTextController>("MaxTextController")
      .Doc("Shows or hides the \"MAX\" label over a full pile.")
      .Field("MaxText", &MaxTextController::MaxText)
      .Doc("The object with the \"MAX\" label.")
      .Operation("ShouldEnable", &MaxTextController::ShouldEnable)
      .Doc("Shows (true) or hides (false) the \"MAX\" label.");
  // Both stores below name this type as their Base, which is how they come by stackingPoint.
  r.Struct<InventoryBase>("InventoryBase")
      .Doc("What both stores of a carrier have: the point their items hang under.")
      .Field("stackingPoint", &InventoryBase::stackingPoint)
      .Doc("The point the store's items hang under.");
  // One grid serves all kinds of item: the capacity is compared with the total count, not with the
  // count of one pool.
  r.Struct<InventoryVisible>("InventoryVisible")
      .Doc("A carrier's visible pile (pods and products).")
      .Base<InventoryBase>()
      .Field("_rowColumnHeight", &InventoryVisible::_rowColumnHeight)
      .Doc(
          "The pile's grid; its capacity is what the carrier can hold (the capacity upgrade adds "
          "layers).")
      .Field("_maxTextController", &InventoryVisible::_maxTextController)
      .Doc("The \"MAX\" label over the pile.")
      .Field("isMainPlayer", &InventoryVisible::isMainPlayer)
      .Doc("True only for the player: plays the pick-up sound.");
  // Money leaves the count as it lands, half a second after it was added, so for money _capacity
  // limits the items still on their way. With _capacity 20, a 21st is refused until one lands. The
  // counter in _resourceUI is told only when money is set too.
  r.Struct<InventoryInvisible>("InventoryInvisible")
      .Doc("A carrier's invisible store (money): each item that arrives adds 1 to the money value.")
      .Base<InventoryBase>()
      .Field("_capacity", &InventoryInvisible::_capacity)
      .Doc("Most money items held at once.")
      .Field("money", &InventoryInvisible::money)
      .Doc("The money value each arriving money item adds 1 to.")
      .Field("IsPlayer", &InventoryInvisible::IsPlayer)
      .Doc("True only for the player: plays the pick-up sound.")
      .Field("moneyPickUpSound", &InventoryInvisible::moneyPickUpSound)
      .Doc(
          "The player's sound for money picked up, in place of the pick-up sound; none: the "
          "pick-up sound.")
      .Field("_resourceUI", &InventoryInvisible::_resourceUI)
      .Doc(
          "The money counter told of each money item counted, so that a coin flies to it on the "
          "interface; none: the number jumps.");
  // Without a mover CanTakePickable always refuses, though AddPickable still accepts items. The
  // animator may be left out, as it is checked before use.
  r.Component<InventoryManager>("InventoryManager")
      .Doc("What a character carries: its visible pile and its invisible money store.")
      .Field("_arcadeIdleMover", &InventoryManager::_arcadeIdleMover)
      .Doc("The carrier's mover: a moving carrier takes nothing.")
      .Field("_inventoryInvisible", &InventoryManager::_inventoryInvisible)
      .Doc("The money store.")
      .Field("_inventoryVisible", &InventoryManager::_inventoryVisible)
      .Doc("The visible pile.")
      .Field("_animator", &InventoryManager::_animator)
      .Doc("The carrier's animator, told when it carries something.")
      .Field("lastEnteredPickableType", &InventoryManager::lastEnteredPickableType)
      .Doc("The kind last added; nothing reads it yet.")
      .Operation("IncrementHeightCount", &InventoryManager::IncrementHeightCount)
      .Doc("Adds a layer to the visible pile: more room for items.")
      .Operation("ChangeHeightOffset", &InventoryManager::ChangeHeightOffset)
      .Doc("Sets the distance between the visible pile's layers.");
}

}  // namespace Tillwork
