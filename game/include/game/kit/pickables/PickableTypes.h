#pragma once
#include <cstdint>

namespace Tillwork::Pickables {

// The item kinds. The kit never branches on them; stations compare pools, not kinds.
enum class PickableTypes : int32_t {
  COCAOSEED = 0,
  CHOCALATEPACKAGE = 1,
  HERSHEYKISSES = 2,
  HAZELNUT = 3,
  FERREROROCHER = 4,
  CHOCALATECOOKIE = 5,
  MMCHOCOLATE = 6,
};

}  // namespace Tillwork::Pickables
