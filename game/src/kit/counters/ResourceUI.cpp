#include "game/kit/counters/ResourceUI.h"

#include <algorithm>
#include <charconv>

#include <engine/Object.h>
#include <engine/TweenManager.h>
#include <engine/World.h>

namespace Tillwork {

namespace DataAssets {

ResourceUI* RuntimeResourceUIVariable::RuntimeValue() const { return _runtimeValue.Get(); }
void RuntimeResourceUIVariable::SetRuntimeValue(ResourceUI* counter) { _runtimeValue = counter; }
void RuntimeResourceUIVariable::ResetState() { _runtimeValue = _initialValue; }

}  // namespace DataAssets

void ResourceUI::Awake() {
  // One punch, made once and replayed: a landing makes no tween of its own.
  if (engine::Object* icon = ResourceImageScalable.Get()) {
    _tween = GetWorld()
                 .Tweens()
                 .PunchScale(*icon, engine::Vec3(kPunch), kPunchDuration, kPunchVibrato, 0.f)
                 .SetAutoKill(false);
    _tween.Pause();
  }
}

void ResourceUI::OnEnable() {
  if (_runtimeResourceUIVariable) _runtimeResourceUIVariable->SetRuntimeValue(this);
  if (_resource) _resource->ValueChanged.Add(this, &ResourceUI::OnValueChanged);
  Show();
}

void ResourceUI::OnDisable() {
  if (_runtimeResourceUIVariable && _runtimeResourceUIVariable->RuntimeValue() == this)
    _runtimeResourceUIVariable->SetRuntimeValue(nullptr);
  if (_resource) _resource->ValueChanged.Remove(this, &ResourceUI::OnValueChanged);
  inFlight_ = 0;  // coins still flying land on nothing; the number is the value again
}

void ResourceUI::PlayResourceImageEffect() {
  if (!_tween.IsActive()) Awake();  // killed with the icon's other tweens: make it again
  _tween.Restart();
  _tween.Play();
}

void ResourceUI::ExpectArrival() {
  ++inFlight_;
  Show();
}

void ResourceUI::Arrive(bool punch) {
  inFlight_ = std::max(inFlight_ - 1, 0);
  if (punch) PlayResourceImageEffect();
  Show();
}

int ResourceUI::ShownValue() const {
  if (!_resource) return 0;
  const int value = _resource->RuntimeValue();
  // Never below nothing: coins in flight are part of the value, unless it was spent meanwhile.
  return value - std::clamp(inFlight_, 0, std::max(value, 0));
}

void ResourceUI::OnValueChanged(int) { Show(); }

void ResourceUI::Show() {
  engine::Label* label = _valueText.Get();
  if (!label || !_resource) return;
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, ShownValue()).ptr;
  label->text.assign(digits, end);  // in place: the label's buffer is reused
}

}  // namespace Tillwork
