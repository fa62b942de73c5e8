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
  // servedCustomers is a run-time count, not data.
  r.Component<Cashier>("Cashier")
      .Field("CustomerLine", &Cashier::CustomerLine)
      .Field("CashierMoneySpawner", &Cashier::CashierMoneySpawner)
      .Field("cashierLineTransforms", &Cashier::cashierLineTransforms)
      .Field("cardboardBox", &Cashier::cardboardBox)
      .Field("cardboardBoxSpawnTransform", &Cashier::cardboardBoxSpawnTransform)
      .Field("maximumCountOfLine", &Cashier::maximumCountOfLine)
      .Check("cashierLineTransforms",
             [](const Cashier& c) -> std::string {
               // Every place in the line needs its position.
               if (c.maximumCountOfLine <= 0 ||
                   c.cashierLineTransforms.size() >= static_cast<size_t>(c.maximumCountOfLine))
                 return {};
               return "must list a position for each of the " + std::to_string(c.maximumCountOfLine) +
                      " places of the line (maximumCountOfLine), got " +
                      std::to_string(c.cashierLineTransforms.size());
             })
      .Field("hasCompleted", &Cashier::hasCompleted)
      .Field("cashierAIHasUnlocked", &Cashier::cashierAIHasUnlocked)
      .Field("CashierAI", &Cashier::CashierAI);
  r.Component<CashierManager>("CashierManager")
      .Field("Cashier", &CashierManager::Cashier)
      .Field("customerExitPosition", &CashierManager::customerExitPosition);
  r.Component<CashierAI>("CashierAI");
  r.Component<CashierMoneySpawner>("CashierMoneySpawner")
      .Base<Tillwork::PickableCollectorBase>()
      .Field("_poolerSO", &CashierMoneySpawner::_poolerSO)
      .Field("_stackingPoint", &CashierMoneySpawner::_stackingPoint)
      .Operation("Spawn", &CashierMoneySpawner::Spawn)
      .Operation("SpawnXAmount", &CashierMoneySpawner::SpawnXAmount);
  r.Component<Cardboard>("Cardboard")
      .Field("slotsInBox", &Cardboard::slotsInBox)
      .Field("scalToCome", &Cardboard::scalToCome)
      .Field("CocaoSeeds", &Cardboard::CocaoSeeds)
      .Field("MMChocolate", &Cardboard::MMChocolate)
      .Field("FERREROROCHER", &Cardboard::FERREROROCHER)
      .Field("HERSHEYKISSES", &Cardboard::HERSHEYKISSES)
      .Field("CHOCALATECOOKIE", &Cardboard::CHOCALATECOOKIE)
      .Field("CHOCALATEPACKAGE", &Cardboard::CHOCALATEPACKAGE)
      .Operation("SetScaleForAnimation", &Cardboard::SetScaleForAnimation);
}
