#include "game/store/progression/ProgressionRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/store/progression/Arrow.h"
#include "game/store/progression/CacaoTutorial.h"
#include "game/store/progression/TutorialCamera.h"
#include "game/store/progression/UnlockObject.h"
#include "game/store/progression/UnlockerManager.h"

void RegisterProgressionTypes(engine::TypeRegistry& r) {
  r.Component<Arrow>("Arrow").Field("target", &Arrow::target).Field("rotationSpeed", &Arrow::rotationSpeed);
  r.Component<TutorialCamera>("TutorialCamera")
      .Field("cvc", &TutorialCamera::cvc)
      .Field("JoyStickDetector", &TutorialCamera::JoyStickDetector)
      .Field("basePlayer", &TutorialCamera::basePlayer)
      .Operation("MoveTowardsTargetAndBack", &TutorialCamera::MoveTowardsTargetAndBack);
  // unlockIndex comes from the preferences, not from the scene.
  r.Component<UnlockerManager>("UnlockerManager")
      .Field("Unlockers", &UnlockerManager::Unlockers)
      .Field("Arrow", &UnlockerManager::Arrow)
      .Field("unlockDescriptionText", &UnlockerManager::unlockDescriptionText)
      .Field("TutorialCamera", &UnlockerManager::TutorialCamera)
      .Operation("OnOneItemUnlocked", &UnlockerManager::OnOneItemUnlocked)
      .Operation("SubscribeToAllUnlockers", &UnlockerManager::SubscribeToAllUnlockers)
      .Operation("UnlockTillUnlockIndex", &UnlockerManager::UnlockTillUnlockIndex)
      .Operation("SavePlayerPref", &UnlockerManager::SavePlayerPref)
      .Operation("DebugKey", &UnlockerManager::DebugKey);
  r.Component<CacaoTutorial>("CacaoTutorial")
      .Field("UnlockerManager", &CacaoTutorial::UnlockerManager)
      .Field("pickupcacaotext", &CacaoTutorial::pickupcacaotext);
  r.Component<UnlockObject>("UnlockObject").Field("Description", &UnlockObject::Description);
}
