/*
 * Shows the panel when a stage ends, won or lost, and hides it when the next level scene is up.
 * The subscriptions last while the component is enabled, so OnDisable has to mirror OnEnable line
 * by line.
 */
#include "game/base/panels/BlockInputPanel.h"

#include "game/base/GameManager.h"
#include "game/base/Managers.h"
#include "game/base/SceneController.h"

void BlockInputPanel::OnEnable() {
  if (!Managers::Instance(GetWorld())) return;
  if (GameManager* g = GameManager::Instance(GetWorld())) {
    // ShowPanel and HidePanel are methods of UIPanelBase, so the listener is given as that type;
    // OnDisable passes the same pointer and method to take it off again.
    g->OnStageSuccess.Add(static_cast<UIPanelBase*>(this), &UIPanelBase::ShowPanel);
    g->OnStageFail.Add(static_cast<UIPanelBase*>(this), &UIPanelBase::ShowPanel);
  }
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Add(static_cast<UIPanelBase*>(this), &UIPanelBase::HidePanel);
}

void BlockInputPanel::OnDisable() {
  if (!Managers::Instance(GetWorld())) return;
  if (GameManager* g = GameManager::Instance(GetWorld())) {
    g->OnStageSuccess.Remove(static_cast<UIPanelBase*>(this), &UIPanelBase::ShowPanel);
    g->OnStageFail.Remove(static_cast<UIPanelBase*>(this), &UIPanelBase::ShowPanel);
  }
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Remove(static_cast<UIPanelBase*>(this), &UIPanelBase::HidePanel);
}
