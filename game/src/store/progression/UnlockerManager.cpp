#include "game/store/progression/UnlockerManager.h"

#include <string>

#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/World.h>

#include "game/kit/SaveManager.h"

// The chain's position, unlockIndex, counts the zones paid and names the current zone. It only
// grows and is written to the preferences at every unlock, after the save file (see
// SavePlayerPref); a start rebuilds the opened areas
// from it by raising the paid zones' unlock events again (their scene listeners open what the
// zones guard). The manager listens to every zone only after that replay, so replayed events do
// not move the chain. Any subscribed zone's event advances the chain, in the list or not.
//
// The guide (arrow and label) shows for the first kGuidedZones zones; once hidden nothing shows
// it again.

using Tillwork::Unlocker;

Unlocker* UnlockerManager::ZoneAt(int index) const {
  if (index < 0 || index >= ZoneCount()) return nullptr;
  return Unlockers[static_cast<size_t>(index)].Get();
}

void UnlockerManager::Start() {
  unlockIndex = GetWorld().GetPrefs().GetInt(kIndexKey, 0);
  if (unlockIndex == ZoneCount()) HideGuide();
  if (unlockIndex >= 1) UnlockTillUnlockIndex();
  if (unlockIndex < ZoneCount()) SubscribeToAllUnlockers();

  Unlocker* current = ZoneAt(unlockIndex);
  if (unlockIndex <= kGuidedZones && current)
    ShowGuide(*current);
  else
    HideGuide();
}

void UnlockerManager::Update() {
  if (unlockIndex == kGuidedZones) HideGuide();
}

void UnlockerManager::OnDestroy() {
  for (const auto& z : subscribed_)
    if (Unlocker* u = z.Get()) u->_onUnlocked.Remove(this, &UnlockerManager::OnOneItemUnlocked);
  subscribed_.clear();
}

void UnlockerManager::SubscribeToAllUnlockers() {
  std::vector<Unlocker*> all;
  GetWorld().FindObjectsOfType<Unlocker>(all, true);  // active or not
  for (Unlocker* u : all) {
    u->_onUnlocked.Add(this, &UnlockerManager::OnOneItemUnlocked);
    subscribed_.emplace_back(u);
  }
}

void UnlockerManager::UnlockTillUnlockIndex() {
  for (int i = 0; i < unlockIndex && i < ZoneCount(); ++i) {
    Unlocker* zone = ZoneAt(i);
    if (!zone) continue;
    zone->GetObject().SetActive(true);
    zone->_onUnlocked.Invoke();
    // Paid in an earlier run: the zone must not take the price a second time.
    zone->_canWork = false;
    zone->hasUnlocked = true;
  }
  if (Unlocker* current = ZoneAt(unlockIndex)) current->GetObject().SetActive(true);
}

void UnlockerManager::OnOneItemUnlocked() {
  if (unlockIndex < ZoneCount()) {
    Visit(ZoneAt(unlockIndex));  // where the new area opens
    ++unlockIndex;
    SavePlayerPref();
    if (Unlocker* next = ZoneAt(unlockIndex)) {
      next->GetObject().SetActive(true);
      ShowGuide(*next);
      // The index as it is then: a quick second unlock sends this visit to the newer zone.
      DelayedCall(kNextVisitDelay, [this] { Visit(ZoneAt(unlockIndex)); });
    } else {
      HideGuide();  // the chain is complete
    }
    if (unlockIndex == kGuidedZones) HideGuide();
  } else if (unlockIndex == kGuidedZones) {
    HideGuide();
  }
}

// The save file first, with the price already taken and its copy of the index raised, then the
// preference: a kill between the two is mended at the next start (the save manager raises the
// preference to the file's copy), so the money and the opened zone never part.
void UnlockerManager::SavePlayerPref() {
  Tillwork::SaveManager::SaveThenSetPreference(GetWorld(), kIndexKey, unlockIndex);
}

void UnlockerManager::DebugKey() {
  const engine::Prefs& prefs = GetWorld().GetPrefs();
  engine::Log::Info("UnlockerIndex as an integer: " + std::to_string(prefs.GetInt(kIndexKey, 0)));
  engine::Log::Info("UnlockerIndex as a text: \"" + prefs.GetString(kIndexKey) + "\"");
}

void UnlockerManager::ShowGuide(Unlocker& zone) {
  if (engine::Label* label = unlockDescriptionText.Get())
    label->SetText(zone.UnlockerTutorialDescription);
  if (::Arrow* arrow = Arrow.Get()) arrow->target = &zone.GetObject();
}

void UnlockerManager::HideGuide() {
  if (engine::Label* label = unlockDescriptionText.Get()) label->GetObject().SetActive(false);
  if (::Arrow* arrow = Arrow.Get()) arrow->GetObject().SetActive(false);
}

void UnlockerManager::Visit(Unlocker* zone) {
  ::TutorialCamera* camera = TutorialCamera.Get();
  if (camera && zone) camera->MoveTowardsTargetAndBack(&zone->GetObject());
}
