/*
 * Describes the customer side of the store to the engine's type registry: the two enums first,
 * then the customer component and the manager that creates customers, with each member tied to a
 * text name and an explanation. Registration also has an effect beyond the registry, because it
 * connects the manager to the market shelves. The two operations listed at the end both lead into
 * the manager's spawning routine.
 */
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
  // Stores CustomerManager::StartTraffic in the static MarketShelf::StartCustomerTraffic, so a
  // shelf can start traffic without knowing the manager. No manager has to exist yet: StartTraffic
  // searches the world it is handed each time it is called.
  CustomerManager::InstallShelfHook();
  r.Enum<CustomerState>("CustomerState",
                        {{"GoToShelf", CustomerState::GoToShelf},
                         {"PickUpItems", CustomerState::PickUpItems},
                         {"GoToCashier", CustomerState::GoToCashier},
                         {"PayAndGo", CustomerState::PayAndGo}},
                        "Where a customer is in its visit.");
  r.Enum<CustomerCarrierType>(
      "CustomerCarrierType",
      {{"OnHand", CustomerCarrierType::OnHand}, {"OnBasket", CustomerCarrierType::OnBasket}},
      "How a customer carries its products; only customers carrying by hand are served at the "
      "counter.");
  r.Component<Customer>("Customer")
      .Doc("A customer: walks to a shelf, takes products, queues at the counter, pays and leaves.")
      .Field("destinationShelfPng", &Customer::destinationShelfPng)
      .Doc("The bubble image showing the chosen shelf's product.")
      .Field("pngCanvas", &Customer::pngCanvas)
      .Doc("The canvas above the customer with its bubbles; hidden as it leaves.")
      .Field("quantityText", &Customer::quantityText)
      .Doc("The label with the number of products still wanted.")
      .Field("GoToCashierPng", &Customer::GoToCashierPng)
      .Doc("The image shown once it has all its products.")
      .Field("animator", &Customer::animator)
      .Doc("The customer's animator (\"WalkSpeed\", \"Carrying\").")
      .Field("inventory", &Customer::inventory)
      .Doc("The customer's own pile of products.")
      .Field("cardboardMovePos", &Customer::cardboardMovePos)
      .Doc("Where the packed box is carried.")
      .Field("TransformOfLine", &Customer::TransformOfLine)
      .Doc("Its place in the line; given by the counter while playing.")
      .Field("agent", &Customer::agent)
      .Doc("The agent it walks with.")
      .Field("CarrierType", &Customer::CarrierType)
      .Doc("How it carries products; only OnHand customers are served at the counter.");
  // Both operations start the SpawnEnemy routine, which tests canSpawnEnemies and the customer
  // count once, at its start; turning the flag off later does not stop a routine already under
  // way. With 5 customers present, SpawnEnemies(3) still passes and can bring the store to 8.
  // Neither reference is marked required: without customerTemplate nothing is created, and without
  // centerPoint customers appear at the manager's own position.
  r.Component<CustomerManager>("CustomerManager")
      .Doc("Creates customers at the door while spawning is on.")
      .Field("centerPoint", &CustomerManager::centerPoint)
      .Doc("Where customers appear.")
      .Field("radius", &CustomerManager::radius)
      .Unit("units")
      .Doc("An editor guide only; spawning does not use it.")
      .Field("minDistance", &CustomerManager::minDistance)
      .Unit("units")
      .Doc("An editor guide only; spawning does not use it.")
      .Field("customerTemplate", &CustomerManager::customerTemplate)
      .Doc("The customer template.")
      .Field("canSpawnEnemies", &CustomerManager::canSpawnEnemies)
      .Doc("Whether customers come from the start (shelves turn it on when they come up).")
      .Operation("SpawnEnemies", &CustomerManager::SpawnEnemies)
      .Doc("Sends that many customers, unless spawning is off or the store is full.")
      .Operation("CanStartSpawn", &CustomerManager::CanStartSpawn)
      .Doc("Turns spawning on and sends two customers.");
}
