#pragma once
#include <engine/Component.h>
#include <engine/Ease.h>
#include <engine/Tween.h>

enum class HoverDirection { Vertical = 0, Horizontal = 1, Forward = 2 };

// Swings its object for ever along one local axis, between where it starts and
// 2 × HoverDistance beyond it (one tween, looping back and forth).
class HoverAnimation : public engine::Component {
 public:
  ::HoverDirection HoverDirection = ::HoverDirection::Vertical;  // local y, x or z
  engine::Ease Ease = engine::Ease::Linear;                      // of each half swing
  float Duration = 1.f;                                          // seconds, one half swing
  float HoverDistance = 100.f;                                   // local units, half the swing
  float Delay = 0.f;                                             // seconds before the first swing

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Tween tween_;
};
