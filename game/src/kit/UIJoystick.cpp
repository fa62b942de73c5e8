#include "game/kit/UIJoystick.h"

#include <cmath>

#include <engine/Object.h>
#include <engine/World.h>
#include <engine/input/Input.h>
#include <engine/ui/Canvas.h>
#include <engine/ui/CanvasGroup.h>
#include <engine/ui/UIRect.h>

namespace Tillwork {

void UIJoystick::Awake() { Initialize(); }

void UIJoystick::Initialize() {
  if (engine::CanvasGroup* g = _background.Get()) {
    _initialOpacity = g->alpha;
    engine::Object& base = g->GetObject();
    if (base.ChildCount() > 0) _knobTransform = base.GetChild(0)->GetComponent<engine::UIRect>();
  }
  if (_inputChannelSO)
    _inputChannelSO->SetActiveInput.Add(this, &UIJoystick::InputChannelSoOnSetActiveInput);
}

void UIJoystick::OnDestroy() {
  if (_inputChannelSO)
    _inputChannelSO->SetActiveInput.Remove(this, &UIJoystick::InputChannelSoOnSetActiveInput);
}

void UIJoystick::OnDisable() {
  // Hidden during a press, it would never see the release: let go now, so the player stops.
  if (!_pressed) return;
  _pressed = false;
  _touchTime = 0.f;
  ResetJoystick();
}

void UIJoystick::InputChannelSoOnSetActiveInput(bool active) { GetObject().SetActive(active); }

engine::UIRect* UIJoystick::Base() const {
  engine::CanvasGroup* g = _background.Get();
  return g ? g->GetObject().GetComponent<engine::UIRect>() : nullptr;
}

engine::Vec3 UIJoystick::KnobPosition() const {
  engine::UIRect* knob = _knobTransform.Get();
  if (!knob) return engine::Vec3(0.f);
  const engine::Vec2 p = knob->ScreenPosition();
  return {p.x, p.y, 0.f};
}

void UIJoystick::Update() {
  const engine::Input* input = GetWorld().GetSystem<engine::Input>();
  if (!input) return;
  if (input->PointerDown()) {
    if (_inputChannelSO) _inputChannelSO->OnPointerDown();
    // A press that goes down on a button belongs to the interface: the joystick stays put.
    _pressOnButton = engine::Canvas::PressBeganOnButton(GetWorld());
    if (!_pressOnButton) {
      SetJoystickPosition(input->PointerPosition());
      _pressed = true;
    }
  }
  // A press held while the joystick was hidden (the camera's visit after an unlock) steers again
  // once it shows: only a press that began on a button is left out.
  if (input->PointerHeld() && !_pressOnButton) {
    _pressed = true;
    CalculateAndUpdateInput(input->PointerPosition());
    _touchTime += GetWorld().GetTime().deltaTime;
    if ((_horizontalAxisEnabled || _verticalAxisEnabled) && _inputChannelSO)
      _inputChannelSO->OnJoystickUpdated(_joystickValue);
  }
  if (input->PointerUp()) {
    if (_inputChannelSO) _inputChannelSO->OnPointerUp();
    if (_touchTime <= TAP_THRESHOLD && _inputChannelSO) _inputChannelSO->OnTap();
    _touchTime = 0.f;
    if (!_pressOnButton) ResetJoystick();
    _pressed = false;
    _pressOnButton = false;
  }
}

void UIJoystick::SetJoystickPosition(engine::Vec2 screen) {
  // Placed wherever the screen is touched, except on an interface button.
  if (engine::UIRect* base = Base()) base->SetScreenPosition(screen);
  _neutralPosition = screen;
  if (engine::CanvasGroup* g = _background.Get()) g->alpha = _pressedOpacity;
}

float UIJoystick::EvaluateInputValue(float v) const {
  if (_maxRange == 0.f) return 0.f;
  const float e = std::min(std::fabs(v) / _maxRange, 1.f);
  return v < 0.f ? -e : e;
}

void UIJoystick::CalculateAndUpdateInput(engine::Vec2 pointer) {
  engine::Vec2 d = pointer - _neutralPosition;
  if (glm::dot(d, d) > _maxRange * _maxRange) d = d / glm::length(d) * _maxRange;
  if (!_horizontalAxisEnabled) d.x = 0.f;
  if (!_verticalAxisEnabled) d.y = 0.f;
  // Each axis on its own: a full diagonal gives (1/sqrt 2, 1/sqrt 2).
  _joystickValue = {EvaluateInputValue(d.x), EvaluateInputValue(d.y)};
  _newJoystickPosition = {_neutralPosition.x + d.x, _neutralPosition.y + d.y, 0.f};
  const engine::Vec2 knobAt{_newJoystickPosition.x, _newJoystickPosition.y};
  if (_isCenterDynamic) {
    if (engine::UIRect* base = Base()) base->SetScreenPosition(knobAt);
    _neutralPosition = knobAt;
  }
  if (engine::UIRect* knob = _knobTransform.Get()) knob->SetScreenPosition(knobAt);
}

void UIJoystick::ResetJoystick() {
  if (engine::UIRect* knob = _knobTransform.Get()) knob->SetScreenPosition(_neutralPosition);
  _joystickValue = {0.f, 0.f};
  if (_inputChannelSO)
    _inputChannelSO->OnJoystickUpdated(_joystickValue);  // also with both axes off
  if (engine::CanvasGroup* g = _background.Get()) g->alpha = _initialOpacity;
}

}  // namespace Tillwork
