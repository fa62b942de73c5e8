#pragma once
#include <engine/Component.h>
#include <engine/Math.h>
#include <engine/Ref.h>

#include "game/kit/MovementDataSO.h"
#include "game/kit/channels/InputChannelSO.h"

namespace engine {
class Rigidbody;
}

namespace Tillwork {

enum class ArcadeIdleMoverType { PLAYER = 0, EMPLOYEE = 1 };

// Drives the player's rigid body from the input channel and faces the walking direction at
// once. It also marks a character: an EMPLOYEE mover moves nothing and always counts as stopped.
class ArcadeIdleMover : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> _rbd;
  DataAssets::MovementDataSO* _movementDataSO = nullptr;
  DataAssets::Channels::InputChannelSO* _inputChannelSo = nullptr;
  ArcadeIdleMoverType moverType = ArcadeIdleMoverType::PLAYER;  // "ArcadeIdleMoverType" in data
  engine::Vec3 _currentInputVector{0.f};  // world units per second; y sampled from the body

  [[nodiscard]] bool IsStopped() const;
  void OnJoystickUpdate(engine::Vec2 value);

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
};

}  // namespace Tillwork
