#pragma once
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Ref.h>

#include "game/base/panels/UIPanelBase.h"

// A hand that swipes left and right from a level scene's load until play starts (the first
// touch).
class TutorialPanel : public UIPanelBase {
 public:
  static constexpr float kSwipeToX = -195.f;  // local x the hand swipes to
  static constexpr float kSwipeSeconds = 1.5f;

  engine::Ref<engine::Object> swerveHand;
  engine::Vec3 handStartPosition{0.f};

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void ShowTutorial();
  void HidePanel() override;
};
