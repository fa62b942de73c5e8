#pragma once
#include <engine/Label.h>

#include "game/kit/pools/ObjectPoolerSO.h"

namespace Tillwork::Pools {

// World-space value labels, such as the ones that rise over a seller.
class TextPoolerSO : public ObjectPoolerSO<engine::Label> {};

}  // namespace Tillwork::Pools
