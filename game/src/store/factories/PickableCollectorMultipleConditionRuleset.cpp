/*
 * Tells whether a pool is among a recipe's inputs by linear search; an empty recipe contains none.
 */
#include "game/store/factories/PickableCollectorMultipleConditionRuleset.h"

namespace Tillwork::Pickables {

bool PickableCollectorMultipleConditionRuleset::Contains(
    const Pools::PickablePoolerSO* pool) const {
  for (const TypeCountPair& pair : TypeCountPairs)
    if (pair.PickablePooler == pool) return true;
  return false;
}

}  // namespace Tillwork::Pickables
