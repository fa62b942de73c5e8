#pragma once
#include <engine/Component.h>
#include <engine/Math.h>
#include <engine/Ref.h>

class InputManager;

// The template's on-screen joystick control: a drag from where the finger went down gives a
// direction of length at most 1, written into InputManager.JoystickDirection; (0, 0) inside the
// dead zone and on release. On desktop the steering keys give the same direction.
class OnScreenJoystick : public engine::Component {
 public:
  enum class AxisOptions { Both, Horizontal, Vertical };

  float handleRange = 75.f;  // screen pixels of drag for a full direction
  float deadZone = 0.1f;     // fraction of handleRange that reads as no direction
  AxisOptions axisOptions = AxisOptions::Both;

  void Start() override;
  void Update() override;

  // The direction for a drag of `offset` screen pixels.
  [[nodiscard]] engine::Vec2 DirectionFor(engine::Vec2 offset) const;

 private:
  engine::Ref<InputManager> inputManager_;
  engine::Vec2 origin_{0.f};
  bool dragging_ = false;
  bool keys_ = false;
};
