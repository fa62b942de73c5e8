#pragma once
#include "game/base/panels/UIPanelBase.h"

// The cover shown while the game starts up: shown from its first frame until a level scene has
// loaded. The start-up scene carries one of its own, drawn before the interface scene exists.
class InitializePanel : public UIPanelBase {
 public:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
};
