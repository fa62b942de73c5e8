#pragma once
#include "game/kit/counters/ScoreMovable.h"
#include "game/kit/pools/ObjectPoolerSO.h"

namespace Tillwork::Pools {

// The markers that fly from the world to a counter on the interface.
class ScoreMovablePoolerSO : public ObjectPoolerSO<ScoreMovable> {};

}  // namespace Tillwork::Pools
