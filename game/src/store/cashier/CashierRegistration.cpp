/*
 * Describes the counter's five component types to the engine, so that scenes can fill their fields
 * and call their operations by name. The cashier owns the line and starts the packing, the box
 * takes the items, the spawner piles up the money, and the manager is how customers find the
 * cashier and the exit. The employee only changes who may serve.
 */
#include "game/store/cashier/CashierRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/stations/PickableCollectorBase.h"
#include "game/store/cashier/Cardboard.h"
#include "game/store/cashier/Cashier.h"
#include "game/store/cashier/CashierAI.h"
#include "game/store/cashier/CashierManager.h"
#include "game/store/cashier/CashierMoneySpawner.h"
#include "game/store/customers/Customer.h"
#include "game/store/market/ShelfSlot.h"

void RegisterCashierTypes(engine::TypeRegistry& r) {
  // servedCustomers and soldByKind are run-time counts, not data.
  r.Component<Cashier>("Cashier")
      .Doc(
          "The counter: a line of customers, packing into boxes, and the money pile they pay onto.")
      .Field("CustomerLine", &Cashier::CustomerLine)
      .Doc("The line at start; filled by customers while playing (entry 0 is served).")
      .Field("CashierMoneySpawner", &Cashier::CashierMoneySpawner)
      .Doc("The money pile payments go onto.")
      .Field("cashierLineTransforms", &Cashier::cashierLineTransforms)
      .Doc("The places of the line; entry 0 is at the counter.")
      .Field("cardboardBox", &Cashier::cardboardBox)
      .Doc("The box template products are packed into.")
      .Field("cardboardBoxSpawnTransform", &Cashier::cardboardBoxSpawnTransform)
      .Doc("Where a new box appears.")
      .Field("maximumCountOfLine", &Cashier::maximumCountOfLine)
      .Doc("How many customers the line holds.")
      .Check("cashierLineTransforms",
             [](const Cashier& c) -> std::string {
               // Every place in the line needs its position.
               if (c.maximumCountOfLine <= 0 ||
                   c.cashierLineTransforms.size() >= static_cast<size_t>(c.maximumCountOfLine))
                 return {};
               // An empty string passes; any other text is the complaint. With maximumCountOfLine
               // 5 and 3 positions, a fourth customer would still be told there is room (3 < 5),
               // yet AddCustomer would refuse it because index 3 has no position, and it would
               // keep trying to join.
               return "must list a position for each of the " +
                      std::to_string(c.maximumCountOfLine) +
                      " places of the line (maximumCountOfLine), got " +
                      std::to_string(c.cashierLineTransforms.size());
             })
      .Field("hasCompleted", &Cashier::hasCompleted)
      .Doc("Service lock at start; set and cleared while playing.")
      .Field("cashierAIHasUnlocked", &Cashier::cashierAIHasUnlocked)
      .Doc("Whether the cashier employee staffs the counter from the start.")
      .Field("CashierAI", &Cashier::CashierAI)
      .Doc("The cashier employee, inactive until hired.")
      .Field("servedSound", &Cashier::servedSound)
      .Doc("The sound of a customer served (the money on the pile), or none.");
  // Customers reach the counter only through this component. Without a cashier here they find no
  // room in the line and wait at the shelf with their items. Without an exit position a paid
  // customer gets no new destination, but is still removed after the same wait.
  r.Component<CashierManager>("CashierManager")
      .Doc("Gives the customers the cashier and the exit.")
      .Field("Cashier", &CashierManager::Cashier)
      .Doc("The counter.")
      .Field("customerExitPosition", &CashierManager::customerExitPosition)
      .Doc("Where paid customers walk to leave.");
  // Has no fields because activation is its whole effect: once enabled, it marks its cashier as
  // staffed and stores that in the prefs, which later makes the cashier activate it again. From
  // then on the counter's trigger answers to the employee's tag and no longer to the player's.
  r.Component<CashierAI>("CashierAI")
      .Doc("Marks the cashier employee, who staffs the counter once hired.");
  // The amount is a count of items, not a value per item: a customer owing 7 puts 7 items on the
  // pile.
  r.Component<CashierMoneySpawner>("CashierMoneySpawner")
      .Doc("The money pile at the counter, where paying customers' money appears.")
      .Base<Tillwork::PickableCollectorBase>()
      .Field("_poolerSO", &CashierMoneySpawner::_poolerSO)
      .Doc("The pool of money items.")
      .Field("_stackingPoint", &CashierMoneySpawner::_stackingPoint)
      .Doc("The pivot of the money pile.")
      .Operation("Spawn", &CashierMoneySpawner::Spawn)
      .Doc("Puts one money item on the pile.")
      .Operation("SpawnXAmount", &CashierMoneySpawner::SpawnXAmount)
      .Doc("Puts that many money items on the pile.");
  // Packing overwrites slotsInBox with the list for the first item's kind and uses it for the
  // whole stack. If that list has 2 free places and the stack 3 items, the third stays with the
  // customer, though it is paid for. The opening animation ends at scalToCome, so it must hold the
  // full scale before the box is created.
  r.Component<Cardboard>("Cardboard")
      .Doc(
          "The box products are packed into at the counter: its opening scale and the resting "
          "places inside.")
      .Field("slotsInBox", &Cardboard::slotsInBox)
      .Doc("The slots in use for the current packing; set while packing.")
      .Field("scalToCome", &Cardboard::scalToCome)
      .Doc("The box's full scale, reached as it opens.")
      .Field("CocaoSeeds", &Cardboard::CocaoSeeds)
      .Doc("Places for cocoa pods in the box.")
      .Field("MMChocolate", &Cardboard::MMChocolate)
      .Doc("Places for candy-coated chocolates in the box.")
      .Field("FERREROROCHER", &Cardboard::FERREROROCHER)
      .Doc("Places for hazelnut pralines in the box.")
      .Field("HERSHEYKISSES", &Cardboard::HERSHEYKISSES)
      .Doc("Places for chocolate drops in the box.")
      .Field("CHOCALATECOOKIE", &Cardboard::CHOCALATECOOKIE)
      .Doc("Places for chocolate cookies in the box.")
      .Field("CHOCALATEPACKAGE", &Cardboard::CHOCALATEPACKAGE)
      .Doc("Places for chocolate bars in the box.")
      .Operation("SetScaleForAnimation", &Cardboard::SetScaleForAnimation)
      .Doc("Takes the current scale as the full scale.");
}
