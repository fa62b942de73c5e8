#pragma once
#include <engine/Component.h>
#include <engine/Tween.h>

// Pulses its object for ever: up to 1.3 times its scale in 1 s and back.
class ScaleAnimation : public engine::Component {
 public:
  static constexpr float kPulse = 1.3f;    // of the starting scale
  static constexpr float kDuration = 1.f;  // seconds each way

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Tween tween_;
};
