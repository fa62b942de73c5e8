#pragma once
#include <functional>
#include <vector>

#include <engine/Label.h>
#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/Ref.h>
#include <engine/ui/UIRect.h>

#include "game/base/panels/BlockInputPanel.h"
#include "game/base/panels/UIPanelBase.h"

// Frames each level: the in-game overlay (level number, coins), the win and lose panels that grow
// in when a stage ends, and the wipe that shrinks away when a level scene has loaded.
//
// The level scene is the whole store, so an end panel's button does not load a scene (that would
// empty the shelves and lose the money since the last save): it closes its panel, takes the input
// blocker down, announces the return to the store (EventManager::OnReturnToStore), puts the player
// on the store floor and returns to play. Whatever ends a stage only has to raise the stage events.
class LevelPanel : public UIPanelBase {
 public:
  static constexpr float END_GAME_PANEL_OPENING_DELAY = 0.5f;  // s
  static constexpr float kEndPanelGrowSeconds = 0.7f;
  static constexpr float kWipeSeconds = 1.f;

  engine::Ref<engine::Object> winPanel;
  engine::Ref<engine::Object> losePanel;
  engine::Ref<engine::Object> inGamePanel;
  engine::Ref<engine::UIRect> gameEndingImage;
  std::vector<engine::Ref<engine::Label>> levelTexts;
  std::vector<engine::Ref<engine::Label>> inGameCoinTexts;
  std::vector<engine::Ref<engine::Label>> endGameCoinTexts;
  engine::Ref<BlockInputPanel> blockInputPanel;  // taken down when a button returns to play
  engine::Vec3 storeFloorPoint{0.f};             // world; where a button puts the player back
  int collectedCoin = 0;

  void OnEnable() override;
  void OnDisable() override;

  // Bound to the lose and the win panel's button.
  void ReloadLevel();
  void LoadNextLevel();

 private:
  void SetPanelAttributes();
  void ShowInGamePanel();
  void ShowEndPanel(engine::Object* item);
  void ShowWinPanel();
  void ShowLosePanel();
  static void SetFakeLevel(engine::World& world);
  void OnGemCollected(engine::Vec3 position, std::function<void()> callback);
  void ReturnToPlay(engine::Object* item, bool success);
  void PutPlayerOnStoreFloor();
  void WriteLevelTexts();
};
