/*
 * Drops the object's children as confetti across its rectangle. Start hides the pieces, then a
 * stage success or a direct call runs Play, and each piece is hidden again by its own fall once it
 * ends below the bottom edge. The handler is attached on enable and detached on disable.
 */
#include "game/base/panels/EndGameConfettiController.h"

#include <memory>

#include <engine/Object.h>
#include <engine/Random.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/ui/UIRect.h>

#include "game/base/GameManager.h"
#include "game/base/Managers.h"

void EndGameConfettiController::Start() {
  for (const std::unique_ptr<engine::Object>& piece : GetObject().Children())
    piece->SetActive(false);
}

void EndGameConfettiController::OnEnable() {
  if (!Managers::Instance(GetWorld())) return;
  if (GameManager* g = GameManager::Instance(GetWorld()))
    g->OnStageSuccess.Add(this, &EndGameConfettiController::Play);
}

void EndGameConfettiController::OnDisable() {
  if (!Managers::Instance(GetWorld())) return;
  if (GameManager* g = GameManager::Instance(GetWorld()))
    g->OnStageSuccess.Remove(this, &EndGameConfettiController::Play);
}

void EndGameConfettiController::Play() {
  // The area is the object's own rectangle (the whole screen when it stretches over its canvas).
  engine::UIRect* area = GetObject().GetComponent<engine::UIRect>();
  const engine::Rect box =
      area ? area->LocalRect() : engine::Rect{{-270.f, -480.f}, {540.f, 960.f}};
  engine::Random& random = GetWorld().GetRandom();
  engine::TweenManager& tweens = GetWorld().Tweens();
  for (const std::unique_ptr<engine::Object>& owned : GetObject().Children()) {
    engine::Object* piece = owned.get();
    // Play may run again while pieces are still falling; ending their old tweens keeps two falls
    // from moving one piece.
    tweens.Kill(*piece);
    const float x = random.Range(box.min.x, box.min.x + box.size.x);
    const float drift = random.Range(-60.f, 60.f);
    const float seconds = random.Range(kMinFallSeconds, kMaxFallSeconds);
    // Pieces start above the top edge at different heights, so they do not enter in a line. With
    // the fallback box the top is -480 + 960 = 480, so they start between y = 490 and 600 and end
    // at -480 - 40 = -520.
    piece->GetTransform().SetLocalPosition(
        {x, box.min.y + box.size.y + random.Range(10.f, 120.f), 0.f});
    piece->SetActive(true);
    tweens.MoveLocal(*piece, {x + drift, box.min.y - 40.f, 0.f}, seconds)
        .SetEase(engine::Ease::InQuad)
        .OnComplete([piece] { piece->SetActive(false); });
    tweens.RotateLocal(*piece, {0.f, 0.f, random.Range(-720.f, 720.f)}, seconds,
                       engine::RotateMode::Beyond360);
  }
}
