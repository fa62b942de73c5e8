#pragma once
#include <engine/Component.h>
#include <engine/Math.h>
#include <engine/Ref.h>

#include "game/kit/channels/InputChannelSO.h"

namespace engine {
class CanvasGroup;
class UIRect;
}  // namespace engine

namespace Tillwork {

// The on-screen joystick: placed wherever the finger goes down, it turns the finger's offset
// into a two-axis value and publishes it with the pointer and tap events on the input channel.
class UIJoystick : public engine::Component {
 public:
  static constexpr float TAP_THRESHOLD = 0.2f;  // seconds: a press at most this long is a tap

  engine::Ref<engine::CanvasGroup> _background;  // the base; its first child is the knob
  DataAssets::Channels::InputChannelSO* _inputChannelSO = nullptr;
  float _pressedOpacity = 0.5f;  // 0..1
  float _maxRange = 50.f;        // screen pixels for a value of 1 (10..500)
  bool _horizontalAxisEnabled = true;
  bool _verticalAxisEnabled = true;
  bool _isCenterDynamic = false;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  [[nodiscard]] engine::Vec2 JoystickValue() const { return _joystickValue; }
  [[nodiscard]] engine::Vec2 NeutralPosition() const { return _neutralPosition; }
  [[nodiscard]] engine::Vec3 KnobPosition() const;

 private:
  void Initialize();
  void SetJoystickPosition(engine::Vec2 screen);
  void CalculateAndUpdateInput(engine::Vec2 pointer);
  void ResetJoystick();
  [[nodiscard]] float EvaluateInputValue(float v) const;
  void InputChannelSoOnSetActiveInput(bool active);
  [[nodiscard]] engine::UIRect* Base() const;

  engine::Ref<engine::UIRect> _knobTransform;
  engine::Vec3 _newJoystickPosition{0.f};
  engine::Vec2 _joystickValue{0.f};
  engine::Vec2 _neutralPosition{0.f};
  float _initialOpacity = 1.f;
  float _touchTime = 0.f;
  bool _pressed = false;        // between the press and its release
  bool _pressOnButton = false;  // the current press began on an interface button
};

}  // namespace Tillwork
