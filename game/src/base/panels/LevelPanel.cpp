/*
 * Switches the in-game overlay and the win and lose panels in answer to events, and keeps the
 * level and coin labels current. A scene load closes the panels and zeroes the stage's coin count,
 * a level start opens the overlay, and gem events raise the count. A stage result closes the
 * overlay and opens an end panel after a delay. The end panels' buttons go through ReturnToPlay,
 * which resets the same state with no scene load. Handlers added in OnEnable must be matched one
 * for one in OnDisable.
 */
#include "game/base/panels/LevelPanel.h"

#include <string>

#include <engine/Prefs.h>
#include <engine/TweenManager.h>
#include <engine/World.h>
#include <engine/physics/Rigidbody.h>

#include "game/base/EventManager.h"
#include "game/base/GameManager.h"
#include "game/base/LevelManager.h"
#include "game/base/Managers.h"
#include "game/base/PlayerPrefKeys.h"
#include "game/base/SceneController.h"
#include "game/kit/ArcadeIdleMover.h"

namespace {

void SetActive(engine::Object* o, bool active) {
  if (o) o->SetActive(active);
}

void WriteAll(const std::vector<engine::Ref<engine::Label>>& labels, const std::string& text) {
  for (const auto& ref : labels)
    if (engine::Label* label = ref.Get()) label->SetText(text);
}

}  // namespace

void LevelPanel::OnEnable() {
  if (!Managers::Instance(GetWorld())) return;
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Add(this, &LevelPanel::SetPanelAttributes);
  if (GameManager* g = GameManager::Instance(GetWorld())) {
    g->OnStageSuccess.Add(this, &LevelPanel::ShowWinPanel);
    g->OnStageFail.Add(this, &LevelPanel::ShowLosePanel);
  }
  EventManager::OnGemCollected.Add(this, &LevelPanel::OnGemCollected);
  if (LevelManager* l = LevelManager::Instance(GetWorld()))
    l->OnLevelStart.Add(this, &LevelPanel::ShowInGamePanel);
}

void LevelPanel::OnDisable() {
  if (!Managers::Instance(GetWorld())) return;
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Remove(this, &LevelPanel::SetPanelAttributes);
  if (GameManager* g = GameManager::Instance(GetWorld())) {
    g->OnStageSuccess.Remove(this, &LevelPanel::ShowWinPanel);
    g->OnStageFail.Remove(this, &LevelPanel::ShowLosePanel);
  }
  EventManager::OnGemCollected.Remove(this, &LevelPanel::OnGemCollected);
  if (LevelManager* l = LevelManager::Instance(GetWorld()))
    l->OnLevelStart.Remove(this, &LevelPanel::ShowInGamePanel);
}

void LevelPanel::SetPanelAttributes() {
  if (engine::UIRect* wipe = gameEndingImage.Get())
    GetWorld().Tweens().Scale(wipe->GetObject(), engine::Vec3(0.f), kWipeSeconds);
  SetActive(losePanel.Get(), false);
  SetActive(winPanel.Get(), false);
  SetActive(inGamePanel.Get(), false);
  collectedCoin = 0;
  WriteLevelTexts();
}

void LevelPanel::PutPlayerOnStoreFloor() {
  // The list is kept between calls to reuse its memory, so it has to be emptied before each
  // search.
  thread_local std::vector<Tillwork::ArcadeIdleMover*> movers;
  movers.clear();
  GetWorld().FindObjectsOfType(movers);
  for (Tillwork::ArcadeIdleMover* m : movers) {
    if (m->moverType != Tillwork::ArcadeIdleMoverType::PLAYER) continue;
    engine::Object& player = m->GetObject();
    player.GetTransform().SetPosition(storeFloorPoint);
    // A body keeps its speed when it is moved, so without this the player would go on sliding or
    // falling from the new spot.
    if (auto* body = player.GetComponent<engine::Rigidbody>()) body->SetVelocity(engine::Vec3(0.f));
    // Only the first mover of type PLAYER is placed.
    return;
  }
}

void LevelPanel::WriteLevelTexts() {
  const engine::Prefs& prefs = GetWorld().GetPrefs();
  // A missing entry counts as level 1, so a fresh save shows "Level 1".
  WriteAll(levelTexts, "Level " + std::to_string(prefs.GetInt(PlayerPrefKeys::FakeLevel, 1)));
  WriteAll(inGameCoinTexts, std::to_string(prefs.GetInt(PlayerPrefKeys::Coin, 0)));
}

void LevelPanel::ShowInGamePanel() { SetActive(inGamePanel.Get(), true); }

void LevelPanel::ShowWinPanel() {
  ShowEndPanel(winPanel.Get());
  // The stored level goes up on the win itself, not on the button press. After winning level 3 it
  // already holds 4, which is what LoadNextLevel writes to the labels.
  SetFakeLevel(GetWorld());
}

void LevelPanel::ShowLosePanel() { ShowEndPanel(losePanel.Get()); }

void LevelPanel::ShowEndPanel(engine::Object* item) {
  SetActive(inGamePanel.Get(), false);
  // Written before the delay starts, so a gem that arrives during the delay raises the count but
  // does not change these labels.
  WriteAll(endGameCoinTexts, std::to_string(collectedCoin));
  // The panel could be destroyed before the delay ends, so the call keeps a Ref and looks the
  // object up again instead of holding the bare pointer.
  engine::Ref<engine::Object> target = item;
  DelayedCall(END_GAME_PANEL_OPENING_DELAY, [this, target] {
    engine::Object* panel = target.Get();
    if (!panel) return;
    panel->SetActive(true);
    panel->GetTransform().SetLocalScale(engine::Vec3(0.f));
    GetWorld().Tweens().Scale(*panel, engine::Vec3(1.f), kEndPanelGrowSeconds);
  });
}

void LevelPanel::SetFakeLevel(engine::World& world) {
  engine::Prefs& prefs = world.GetPrefs();
  prefs.SetInt(PlayerPrefKeys::FakeLevel, prefs.GetInt(PlayerPrefKeys::FakeLevel, 1) + 1);
}

void LevelPanel::OnGemCollected(engine::Vec3 /*position*/, std::function<void()> /*callback*/) {
  ++collectedCoin;
}

void LevelPanel::ReloadLevel() { ReturnToPlay(losePanel.Get(), false); }

void LevelPanel::LoadNextLevel() { ReturnToPlay(winPanel.Get(), true); }

// What a level load would have done for the panels, without the load: the store plays on. The
// return is announced first (whatever fell over stands up again), then the player is put on the
// store floor.
void LevelPanel::ReturnToPlay(engine::Object* item, bool success) {
  SetActive(item, false);  // at once, so a second press finds no button
  EventManager::OnReturnToStore.Invoke(success);
  PutPlayerOnStoreFloor();
  if (BlockInputPanel* blocker = blockInputPanel.Get()) blocker->HidePanel();
  if (GameManager* g = GameManager::Instance(GetWorld())) g->SetIsStageCompleted(false);
  // No scene load follows here, so SetPanelAttributes will not zero the stage's count.
  collectedCoin = 0;
  WriteLevelTexts();
  ShowInGamePanel();
}
