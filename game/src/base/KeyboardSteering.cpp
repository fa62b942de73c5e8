/*
 * Sends the steering keys to the input channel as a joystick direction while no pointer is held,
 * and a single zero when they are let go.
 */
#include "game/base/KeyboardSteering.h"

#include <engine/World.h>
#include <engine/input/Input.h>

void KeyboardSteering::Update() {
  const engine::Input* input = GetWorld().GetSystem<engine::Input>();
  if (!input || !_inputChannelSO) return;
  engine::Vec2 k = input->KeyAxes();
  const float len = glm::length(k);
  if (len > 0.f && !input->PointerHeld()) {
    // Axes of (1, 1) have length 1.41 and go out as (0.71, 0.71), so a diagonal is no faster.
    _inputChannelSO->OnJoystickUpdated(len > 1.f ? k / len : k);
    steering_ = true;
  } else if (steering_) {
    steering_ = false;
    // A held pointer has taken over, so no zero is sent across its direction.
    if (!input->PointerHeld()) _inputChannelSO->OnJoystickUpdated({0.f, 0.f});
  }
}
