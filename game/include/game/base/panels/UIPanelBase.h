#pragma once
#include <engine/Ref.h>
#include <engine/ui/CanvasGroup.h>
#include <engine/ui/LayoutElement.h>

#include "game/base/Singleton.h"

// The base of every full-screen panel of the interface. A panel stays enabled all the time: it is
// shown or hidden through the interface group on its object (alpha, ray blocking, interactable),
// and its parent's layout is rebuilt at once, so a hidden panel is transparent and click-through.
// The object must carry a CanvasGroup and a LayoutElement; both are looked up on first use.
class UIPanelBase : public Singleton<UIPanelBase> {
 public:
  virtual void ShowPanel();
  virtual void HidePanel();

  // Whether the panel is shown: its group is opaque and takes touches.
  [[nodiscard]] bool IsShown();

 protected:
  // The object's interface group, or null when it has none (owned by the object).
  [[nodiscard]] engine::CanvasGroup* GetCanvasGroup();
  // `ignoreLayout` is accepted for callers that pass it and not applied.
  void SetPanel(bool ignoreLayout, float alpha, bool blockRaycast, bool interactable);

 private:
  [[nodiscard]] engine::LayoutElement* GetLayoutElement();

  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::LayoutElement> layoutElement;
};
