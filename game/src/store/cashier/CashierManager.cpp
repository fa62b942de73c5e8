#include "game/store/cashier/CashierManager.h"

#include "game/store/cashier/Cashier.h"

Cashier* CashierManager::StoreCashier() {
  CashierManager* manager = Instance();
  return manager ? manager->Cashier.Get() : nullptr;
}
