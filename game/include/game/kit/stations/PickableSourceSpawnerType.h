#pragma once
#include <cstdint>

namespace Tillwork {

// How long a source spawner produces.
enum class PickableSourceSpawnerType : int32_t {
  Unlimited = 0,      // whenever its pile has room
  LimitedAmount = 1,  // until its pile has been full once
};

}  // namespace Tillwork
