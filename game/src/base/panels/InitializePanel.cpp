/*
 * Shows itself at Start and is hidden through the base class when the scene controller reports a
 * loaded scene; the handler is attached on enable and detached on disable.
 */
#include "game/base/panels/InitializePanel.h"

#include "game/base/Managers.h"
#include "game/base/SceneController.h"

void InitializePanel::Start() { ShowPanel(); }

void InitializePanel::OnEnable() {
  if (!Managers::Instance(GetWorld())) return;
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Add(static_cast<UIPanelBase*>(this), &UIPanelBase::HidePanel);
}

void InitializePanel::OnDisable() {
  if (!Managers::Instance(GetWorld())) return;
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Remove(static_cast<UIPanelBase*>(this), &UIPanelBase::HidePanel);
}
