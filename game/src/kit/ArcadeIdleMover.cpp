#include "game/kit/ArcadeIdleMover.h"

#include <engine/Object.h>
#include <engine/physics/Rigidbody.h>

namespace Tillwork {

void ArcadeIdleMover::OnEnable() {
  if (_inputChannelSo)
    _inputChannelSo->JoystickUpdate.Add(this, &ArcadeIdleMover::OnJoystickUpdate);
}

void ArcadeIdleMover::OnDisable() {
  if (_inputChannelSo)
    _inputChannelSo->JoystickUpdate.Remove(this, &ArcadeIdleMover::OnJoystickUpdate);
}

bool ArcadeIdleMover::IsStopped() const {
  // All three components count: a character falling at some speed is not stopped.
  return glm::dot(_currentInputVector, _currentInputVector) < 0.3f;
}

void ArcadeIdleMover::OnJoystickUpdate(engine::Vec2 v) {
  if (moverType != ArcadeIdleMoverType::PLAYER) return;
  const float len = glm::length(v);
  if (len >= 1.f) v = len <= 0.00001f ? engine::Vec2(0.f) : v / len;
  engine::Rigidbody* body = _rbd.Get();
  const float side = _movementDataSO ? _movementDataSO->SideMoveSpeed : 0.f;
  const float forward = _movementDataSO ? _movementDataSO->ForwardMoveSpeed : 0.f;
  // The joystick's x is world x and its y world z; the camera plays no part.
  _currentInputVector = {v.x * side, body ? body->Velocity().y : 0.f, v.y * forward};
  const engine::Vec3 h{_currentInputVector.x, 0.f, _currentInputVector.z};
  if (glm::dot(h, h) >= 1e-10f) {
    const engine::Quat facing = engine::LookRotation(h, engine::Vec3(0, 1, 0));
    GetTransform().SetRotation(facing);
    if (body) body->MoveRotation(facing);
  }
}

void ArcadeIdleMover::FixedUpdate() {
  if (moverType != ArcadeIdleMoverType::PLAYER) return;
  if (engine::Rigidbody* body = _rbd.Get()) body->SetVelocity(_currentInputVector);
}

}  // namespace Tillwork
