/*
 * Looks up the world's manager and returns its cashier, or null without either.
 */
#include "game/store/cashier/CashierManager.h"

#include "game/store/cashier/Cashier.h"

Cashier* CashierManager::StoreCashier(engine::World& world) {
  CashierManager* manager = Instance(world);
  return manager ? manager->Cashier.Get() : nullptr;
}
