#pragma once

namespace Tillwork {

namespace Pools {
class PickableResourcePoolerSO;
}
namespace DataAssets {
class SaveableRuntimeIntVariable;
}

// One spendable resource of a ResourceSpender: its coin visuals and its saved amount.
struct ResourceSpenderData {
  Pools::PickableResourcePoolerSO* SpendingResourcePool = nullptr;  // also names the resource
  DataAssets::SaveableRuntimeIntVariable* ResourceVariable = nullptr;
};

}  // namespace Tillwork
