#include "game/store/customers/CustomerRegistration.h"

#include <engine/Label.h>
#include <engine/TypeRegistry.h>
#include <engine/animation/Animator.h>
#include <engine/navigation/NavMeshAgent.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/Image.h>

#include "game/kit/inventory/InventoryManager.h"
#include "game/store/customers/Customer.h"
#include "game/store/customers/CustomerCarrierType.h"
#include "game/store/customers/CustomerManager.h"
#include "game/store/customers/CustomerState.h"
#include "game/store/market/MarketShelf.h"

void RegisterCustomerTypes(engine::TypeRegistry& r) {
  CustomerManager::InstallShelfHook();
  r.Enum<CustomerState>("CustomerState", {{"GoToShelf", CustomerState::GoToShelf},
                                          {"PickUpItems", CustomerState::PickUpItems},
                                          {"GoToCashier", CustomerState::GoToCashier},
                                          {"PayAndGo", CustomerState::PayAndGo}});
  r.Enum<CustomerCarrierType>("CustomerCarrierType",
                              {{"OnHand", CustomerCarrierType::OnHand}, {"OnBasket", CustomerCarrierType::OnBasket}});
  r.Component<Customer>("Customer")
      .Field("destinationShelfPng", &Customer::destinationShelfPng)
      .Field("pngCanvas", &Customer::pngCanvas)
      .Field("quantityText", &Customer::quantityText)
      .Field("GoToCashierPng", &Customer::GoToCashierPng)
      .Field("animator", &Customer::animator)
      .Field("inventory", &Customer::inventory)
      .Field("cardboardMovePos", &Customer::cardboardMovePos)
      .Field("TransformOfLine", &Customer::TransformOfLine)
      .Field("agent", &Customer::agent)
      .Field("CarrierType", &Customer::CarrierType);
  r.Component<CustomerManager>("CustomerManager")
      .Field("centerPoint", &CustomerManager::centerPoint)
      .Field("radius", &CustomerManager::radius)
      .Field("minDistance", &CustomerManager::minDistance)
      .Field("customerTemplate", &CustomerManager::customerTemplate)
      .Field("canSpawnEnemies", &CustomerManager::canSpawnEnemies)
      .Operation("SpawnEnemies", &CustomerManager::SpawnEnemies)
      .Operation("CanStartSpawn", &CustomerManager::CanStartSpawn);
}
