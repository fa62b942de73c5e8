#pragma once
#include <engine/DataAsset.h>

namespace Tillwork::DataAssets {

// Walking speeds, world units per second, by which the player mover scales the joystick.
class MovementDataSO : public engine::DataAsset {
 public:
  float SideMoveSpeed = 0.f;
  float ForwardMoveSpeed = 0.f;
};

}  // namespace Tillwork::DataAssets
