#pragma once
#include <string_view>
#include <vector>

#include "game/base/Singleton.h"
#include "game/base/panels/UIPanel.h"

// The interface scene's registry of panels by text identifier, filled by the designer.
class UISceneCanvasManager : public Singleton<UISceneCanvasManager> {
 public:
  std::vector<UIPanel> panels;

  // The panel of the first entry whose identifier equals `ID` exactly (case-sensitive), or null.
  // Owned by its object.
  [[nodiscard]] UIPanelBase* GetPanelByID(std::string_view ID) const;
};
