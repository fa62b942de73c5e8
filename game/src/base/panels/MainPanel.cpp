/*
 * Shows the coin count and a bar of five level markers from a scene load until a level starts.
 * ShowPanel makes the panel visible through the base class, then rereads both values from the
 * preferences, so each showing is current. It clears the markers first and then lights those that
 * suit the level.
 */
#include "game/base/panels/MainPanel.h"

#include <string>

#include <engine/Prefs.h>
#include <engine/World.h>

#include "game/base/LevelManager.h"
#include "game/base/PlayerPrefKeys.h"
#include "game/base/SceneController.h"

namespace {

void Mark(const engine::Ref<engine::Image>& image, bool on) {
  if (engine::Image* i = image.Get()) i->SetEnabled(on);
}

void Write(const LevelBarUnit& unit, int level) {
  if (engine::Label* label = unit.levelText.Get()) label->SetText(std::to_string(level));
}

}  // namespace

void MainPanel::OnEnable() {
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Add(this, &MainPanel::ShowPanel);
  if (LevelManager* l = LevelManager::Instance(GetWorld()))
    l->OnLevelStart.Add(static_cast<UIPanelBase*>(this), &UIPanelBase::HidePanel);
}

void MainPanel::OnDisable() {
  if (SceneController* sc = SceneController::Instance(GetWorld()))
    sc->OnSceneLoaded.Remove(this, &MainPanel::ShowPanel);
  if (LevelManager* l = LevelManager::Instance(GetWorld()))
    l->OnLevelStart.Remove(static_cast<UIPanelBase*>(this), &UIPanelBase::HidePanel);
}

void MainPanel::ShowPanel() {
  UIPanelBase::ShowPanel();
  const engine::Prefs& prefs = GetWorld().GetPrefs();
  if (engine::Label* label = coinText.Get())
    label->SetText(std::to_string(prefs.GetInt(PlayerPrefKeys::Coin, 0)));
  const int level = prefs.GetInt(PlayerPrefKeys::FakeLevel, 1);
  // A bar short of five markers is a scene fault; it shows what it has and never reads past it.
  const size_t units = levelBarUnits.size();
  // The branches below only switch images on, so marks left from an earlier showing must be
  // cleared here.
  for (size_t i = 0; i < units && i < 5; ++i) {
    Mark(levelBarUnits[i].activePanel, false);
    Mark(levelBarUnits[i].pastLevel, false);
  }
  if (units < 5) return;
  if (level <= 1) {
    Mark(levelBarUnits[0].activePanel, true);  // the scene's numbers stay
  } else if (level == 2) {
    // The numbers are not written for level 2 either; the markers themselves move one step to the
    // right.
    Mark(levelBarUnits[0].pastLevel, true);
    Mark(levelBarUnits[1].activePanel, true);
  } else {
    // From level 3 on, the current level stays on the third marker and the numbers slide past it.
    // Level 7 writes 5, 6, 7, 8 and 9, with 5 and 6 marked as past.
    Mark(levelBarUnits[0].pastLevel, true);
    Mark(levelBarUnits[1].pastLevel, true);
    Mark(levelBarUnits[2].activePanel, true);
    for (int i = 0; i < 5; ++i) Write(levelBarUnits[static_cast<size_t>(i)], level - 2 + i);
  }
}
