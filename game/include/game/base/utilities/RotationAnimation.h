#pragma once
#include <engine/Component.h>
#include <engine/Ease.h>
#include <engine/Tween.h>

enum class RotationDirection { X = 0, Y = 1, Z = 2 };

// Turns its object for ever about one local axis: Distance degrees per Duration, each turn
// following the last as LoopType says (restart: turn, jump back, turn again).
class RotationAnimation : public engine::Component {
 public:
  ::RotationDirection RotationDirection = ::RotationDirection::Y;
  engine::RotateMode RotateMode = engine::RotateMode::Beyond360;
  engine::Ease Ease = engine::Ease::Linear;
  engine::LoopType LoopType = engine::LoopType::Restart;
  float Distance = 360.f;  // degrees added to the axis
  float Duration = 1.f;    // seconds, one turn
  float Delay = 0.f;       // seconds before the first turn

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Tween tween_;
};
