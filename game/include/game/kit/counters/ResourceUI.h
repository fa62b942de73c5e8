#pragma once
#include <engine/Component.h>
#include <engine/Label.h>
#include <engine/Ref.h>
#include <engine/Tween.h>

#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/counters/RuntimeResourceUIVariable.h"

namespace Tillwork {

// A resource's counter on the interface: an icon that punches when a coin lands on it and the
// number shown. The number is the resource's value less the coins still flying to the counter,
// so it counts up as they land and equals the value once the last one is in; a value that drops
// (money spent) shows at once.
class ResourceUI : public engine::Component {
 public:
  static constexpr float kPunch = 0.7f;          // of the icon's scale, each way
  static constexpr float kPunchDuration = 0.3f;  // seconds
  static constexpr int kPunchVibrato = 10;

  engine::Ref<engine::Object> ResourceImageScalable;  // the icon
  DataAssets::RuntimeResourceUIVariable* _runtimeResourceUIVariable = nullptr;
  DataAssets::SaveableRuntimeIntVariable* _resource = nullptr;  // the value shown; none: no number
  engine::Ref<engine::Label> _valueText;                        // where it is shown

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Replays the icon's punch from the start (a punch still running is cut short).
  void PlayResourceImageEffect();
  // A coin set off towards the counter: the number holds it back until it lands.
  void ExpectArrival();
  // A coin reached the counter (or was lost on the way: then without the punch).
  void Arrive(bool punch = true);

  [[nodiscard]] int ShownValue() const;
  [[nodiscard]] int InFlight() const { return inFlight_; }

 private:
  void OnValueChanged(int value);
  void Show();
  engine::Tween _tween;
  int inFlight_ = 0;
};

}  // namespace Tillwork
