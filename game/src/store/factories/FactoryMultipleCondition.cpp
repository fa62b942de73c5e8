/*
 * Passes a production event on to the linked producer, or ignores it without one.
 */
#include "game/store/factories/FactoryMultipleCondition.h"

#include "game/store/factories/PickableCollectorMultipleCondition.h"

void FactoryMultipleCondition::ModifyItem() {
  if (auto* producer = _pickableCollectorStockpiler.Get()) producer->ProduceOutput();
}
