/*
 * Finds a panel by its identifier, or gives null when none matches.
 */
#include "game/base/panels/UISceneCanvasManager.h"

UIPanelBase* UISceneCanvasManager::GetPanelByID(std::string_view ID) const {
  for (const UIPanel& entry : panels)
    if (entry.panelID == ID) return entry.panel.Get();
  return nullptr;
}
