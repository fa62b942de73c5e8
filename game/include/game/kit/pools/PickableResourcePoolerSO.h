#pragma once
#include "game/kit/pickables/PickableResource.h"
#include "game/kit/pools/ObjectPoolerSO.h"

namespace Tillwork::Pools {

// The coin visuals of one spendable resource; also the key that names that resource.
class PickableResourcePoolerSO : public ObjectPoolerSO<Pickables::PickableResource> {};

}  // namespace Tillwork::Pools
