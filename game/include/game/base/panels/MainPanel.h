#pragma once
#include <vector>

#include <engine/Label.h>
#include <engine/Ref.h>

#include "game/base/panels/LevelBarUnit.h"
#include "game/base/panels/UIPanelBase.h"

// Shown while a level scene is loaded and play has not started: a bar of five markers around the
// current level ("FakeLevel") and the coin count ("Coin").
class MainPanel : public UIPanelBase {
 public:
  std::vector<LevelBarUnit> levelBarUnits;  // at least five, left to right
  engine::Ref<engine::Label> coinText;

  void OnEnable() override;
  void OnDisable() override;
  void ShowPanel() override;
};
