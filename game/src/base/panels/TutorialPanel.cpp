/*
 * Shows a hand swiping from side to side from a scene load until a level starts. ShowTutorial
 * restarts the swipe from the position recorded in Start, and HidePanel adds the end of the swipe
 * to what the base class does.
 */
#include "game/base/panels/TutorialPanel.h"

#include <engine/TweenManager.h>
#include <engine/World.h>

#include "game/base/LevelManager.h"
#include "game/base/SceneController.h"

void TutorialPanel::Start() {
  // ShowTutorial puts the hand back here, so the position has to be read before a swipe has moved
  // it.
  if (engine::Object* hand = swerveHand.Get())
    handStartPosition = hand->GetTransform().LocalPosition();
}

void TutorialPanel::OnEnable() {
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Add(this, &TutorialPanel::ShowTutorial);
  if (LevelManager* l = LevelManager::Instance(GetWorld()))
    l->OnLevelStart.Add(this, &TutorialPanel::HidePanel);
}

void TutorialPanel::OnDisable() {
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Remove(this, &TutorialPanel::ShowTutorial);
  if (LevelManager* l = LevelManager::Instance(GetWorld()))
    l->OnLevelStart.Remove(this, &TutorialPanel::HidePanel);
}

void TutorialPanel::ShowTutorial() {
  ShowPanel();
  engine::Object* hand = swerveHand.Get();
  if (!hand) return;
  GetWorld().Tweens().Kill(*hand);  // a second load restarts the swipe rather than adding one
  hand->GetTransform().SetLocalPosition(handStartPosition);
  // A loop count of -1 repeats without end, back and forth, so the swipe runs until it is killed.
  // Hiding the panel only makes it transparent, which is why HidePanel has to stop the tween
  // itself.
  GetWorld()
      .Tweens()
      .MoveLocalAxis(*hand, engine::TweenAxis::X, kSwipeToX, kSwipeSeconds)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void TutorialPanel::HidePanel() {
  UIPanelBase::HidePanel();
  if (engine::Object* hand = swerveHand.Get()) GetWorld().Tweens().Kill(*hand);
}
