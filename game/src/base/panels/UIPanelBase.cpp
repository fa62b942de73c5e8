/*
 * Shows and hides a panel through its canvas group and leaves the object active, so a hidden panel
 * keeps its event handlers. ShowPanel and HidePanel both go through SetPanel, which also rebuilds
 * the layout.
 */
#include "game/base/panels/UIPanelBase.h"

#include <string>

#include <engine/Log.h>
#include <engine/Object.h>
#include <engine/ui/LayoutRebuild.h>
#include <engine/ui/UIRect.h>

void UIPanelBase::ShowPanel() { SetPanel(false, 1.f, true, true); }

void UIPanelBase::HidePanel() { SetPanel(false, 0.f, false, false); }

bool UIPanelBase::IsShown() {
  const engine::CanvasGroup* group = GetCanvasGroup();
  // A half-faded panel counts as shown; one that lets touches through does not.
  return group && group->alpha > 0.f && group->blocksRaycasts;
}

engine::CanvasGroup* UIPanelBase::GetCanvasGroup() {
  // Looked up on first use and again if the cached reference is empty, so no earlier set-up call
  // is needed.
  if (!canvasGroup.Get()) canvasGroup = GetObject().GetComponent<engine::CanvasGroup>();
  return canvasGroup.Get();
}

engine::LayoutElement* UIPanelBase::GetLayoutElement() {
  if (!layoutElement.Get()) layoutElement = GetObject().GetComponent<engine::LayoutElement>();
  return layoutElement.Get();
}

void UIPanelBase::SetPanel(bool /*ignoreLayout*/, float alpha, bool blockRaycast,
                           bool interactable) {
  // A missing layout element is only logged and the panel still switches, while a missing canvas
  // group ends the call.
  if (!GetLayoutElement())
    engine::Log::Error("[UIPanelBase] the layout element is null on \"" + GetObject().Name() +
                       "\"");
  engine::CanvasGroup* group = GetCanvasGroup();
  if (!group) {
    engine::Log::Error("[UIPanelBase] the canvas group is null on \"" + GetObject().Name() + "\"");
    return;
  }
  group->alpha = alpha;
  group->blocksRaycasts = blockRaycast;
  group->interactable = interactable;
  // The parent's rectangle and everything laid out beneath it are final at once.
  if (engine::Object* parent = GetObject().Parent()) {
    if (engine::UIRect* rect = parent->GetComponent<engine::UIRect>())
      engine::LayoutRebuild(*rect);
    else
      engine::LayoutRebuild(*parent);
  }
}
