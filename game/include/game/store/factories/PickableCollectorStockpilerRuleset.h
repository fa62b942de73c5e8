#pragma once
#include <engine/DataAsset.h>

namespace Tillwork::Pools {
class PickablePoolerSO;
}

namespace Tillwork::Pickables {

// What a stockpiler machine turns into what: one item of the input kind into one of the output
// kind. The pools are shared assets; the ruleset does not own them.
class PickableCollectorStockpilerRuleset : public engine::DataAsset {
 public:
  Pools::PickablePoolerSO* InputPoolerSO = nullptr;   // taken from carriers
  Pools::PickablePoolerSO* OutputPoolerSO = nullptr;  // one item per conversion
};

}  // namespace Tillwork::Pickables
