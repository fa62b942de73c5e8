#pragma once
#include <vector>

#include <engine/Label.h>
#include <engine/Ref.h>

#include "game/base/Singleton.h"
#include "game/kit/spender/Unlocker.h"
#include "game/store/progression/Arrow.h"
#include "game/store/progression/TutorialCamera.h"

// The chain of unlock zones: restores the paid areas from the preference "UnlockerIndex" at
// start, brings up the next zone when one is paid, and guides the player to it (arrow, label,
// camera visits) for the first three zones. See UnlockerManager.cpp.
class UnlockerManager : public Singleton<UnlockerManager> {
 public:
  static constexpr const char* kIndexKey = "UnlockerIndex";
  static constexpr int kGuidedZones = 3;          // the guide shows for zones 0, 1 and 2
  static constexpr float kNextVisitDelay = 1.5f;  // seconds from the first visit to the second

  std::vector<engine::Ref<Tillwork::Unlocker>> Unlockers;  // the chain, in unlock order
  int unlockIndex = 0;  // zones unlocked so far, also the index of the current zone
  engine::Ref<::Arrow> Arrow;
  engine::Ref<engine::Label> unlockDescriptionText;
  engine::Ref<::TutorialCamera> TutorialCamera;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnOneItemUnlocked();
  void SubscribeToAllUnlockers();
  void UnlockTillUnlockIndex();
  void SavePlayerPref();
  void DebugKey();
  // The zone at `index` of the chain, or null outside it.
  [[nodiscard]] Tillwork::Unlocker* ZoneAt(int index) const;

 private:
  [[nodiscard]] int ZoneCount() const { return static_cast<int>(Unlockers.size()); }
  void ShowGuide(Tillwork::Unlocker& zone);
  void HideGuide();
  void Visit(Tillwork::Unlocker* zone);

  std::vector<engine::Ref<Tillwork::Unlocker>> subscribed_;  // to leave when this goes
};
