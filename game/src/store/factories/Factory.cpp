/*
 * Gives the production animation and the employees one way to a factory's stockpiler, doing
 * nothing or returning null without one.
 */
#include "game/store/factories/Factory.h"

#include "game/store/factories/PickableCollectorStockpiler.h"

void Factory::ModifyItem() {
  if (Tillwork::Pickables::PickableCollectorStockpiler* s = _pickableCollectorStockpiler.Get())
    s->ModifyInstantiate();
}

Tillwork::Pickables::PickableCollectorStockpiler* Factory::ReturnStockPiler() const {
  return _pickableCollectorStockpiler.Get();
}
