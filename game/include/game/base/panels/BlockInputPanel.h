#pragma once
#include "game/base/panels/UIPanelBase.h"

// A transparent cover that catches every touch from the end of a stage until play goes on:
// shown on a stage's success or failure, hidden when a level scene has loaded (or when an end
// panel's button returns to play).
class BlockInputPanel : public UIPanelBase {
 public:
  void OnEnable() override;
  void OnDisable() override;
};
