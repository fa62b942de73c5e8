#pragma once
#include <cstdint>

namespace Tillwork::Pools {
class PickablePoolerSO;
}

namespace Tillwork::Pickables {

// One input kind of a recipe and how many of it make up its quota.
struct TypeCountPair {
  Pools::PickablePoolerSO* PickablePooler = nullptr;  // shared asset
  int32_t Count = 1;
};

}  // namespace Tillwork::Pickables
