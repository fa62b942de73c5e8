#pragma once
#include <vector>

#include <engine/DataAsset.h>

#include "game/store/factories/TypeCountPair.h"

namespace Tillwork::Pickables {

// The recipe of a multiple-condition producer: its input kinds with their counts, in the order
// they are asked for and shown, and the output kind.
class PickableCollectorMultipleConditionRuleset : public engine::DataAsset {
 public:
  std::vector<TypeCountPair> TypeCountPairs;  // each pool at most once
  Pools::PickablePoolerSO* OutputPooler = nullptr;

  [[nodiscard]] bool Contains(const Pools::PickablePoolerSO* pool) const;
};

}  // namespace Tillwork::Pickables
