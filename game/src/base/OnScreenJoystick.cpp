/*
 * Writes InputManager's JoystickDirection from a drag or, while there is none, from the steering
 * keys. A press sets the origin, holding turns the offset from it into a direction, and the
 * release writes zero. Both sources share that one field, and the two flags keep a resting source
 * from overwriting it.
 */
#include "game/base/OnScreenJoystick.h"

#include <engine/input/Input.h>
#include <engine/ui/Canvas.h>

#include "game/base/InputManager.h"

void OnScreenJoystick::Start() { inputManager_ = InputManager::Instance(GetWorld()); }

engine::Vec2 OnScreenJoystick::DirectionFor(engine::Vec2 offset) const {
  if (axisOptions == AxisOptions::Horizontal) offset.y = 0.f;
  if (axisOptions == AxisOptions::Vertical) offset.x = 0.f;
  // A range of zero or less cannot divide the offset, so it gives no direction.
  if (handleRange <= 0.f) return {0.f, 0.f};
  // With handleRange 100 an offset of (30, 40) gives (0.3, 0.4), while (300, 400) has length 5 and
  // is cut to (0.6, 0.8).
  engine::Vec2 d = offset / handleRange;
  const float len = glm::length(d);
  // The dead zone is a share of handleRange, not a distance on screen.
  if (len <= deadZone) return {0.f, 0.f};
  return len > 1.f ? d / len : d;
}

void OnScreenJoystick::Update() {
  InputManager* manager = inputManager_.Get();
  const engine::Input* input = GetWorld().GetSystem<engine::Input>();
  if (!manager || !input) return;
  // A press that goes down on a button belongs to the interface: it neither places nor steers.
  if (input->PointerDown() && !engine::Canvas::PressBeganOnButton(GetWorld())) {
    origin_ = input->PointerPosition();
    dragging_ = true;
  }
  if (dragging_ && input->PointerHeld()) {
    manager->JoystickDirection = DirectionFor(input->PointerPosition() - origin_);
  }
  if (input->PointerUp() && dragging_) {
    dragging_ = false;
    manager->JoystickDirection = {0.f, 0.f};
  }
  // The steering keys, when no finger steers.
  if (!dragging_) {
    engine::Vec2 k = input->KeyAxes();
    if (axisOptions == AxisOptions::Horizontal) k.y = 0.f;
    if (axisOptions == AxisOptions::Vertical) k.x = 0.f;
    const float len = glm::length(k);
    if (len > 0.f) {
      manager->JoystickDirection = len > 1.f ? k / len : k;
      keys_ = true;
    } else if (keys_) {
      // Zero is written once, on the frame the keys are let go; after that the field is left
      // alone.
      manager->JoystickDirection = {0.f, 0.f};
      keys_ = false;
    }
  }
}
