#include "game/kit/spender/SpenderRegistration.h"

#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <engine/Ease.h>
#include <engine/TypeRegistry.h>

#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/pools/PickableResourcePoolerSO.h"
#include "game/kit/spender/ResourceSpender.h"
#include "game/kit/spender/ResourceSpenderData.h"
#include "game/kit/spender/Unlocker.h"
#include "game/kit/spender/UnlockerTutorial.h"

namespace Tillwork {

namespace {
// The easing curves under the names EaseName gives them.
void RegisterEase(engine::TypeRegistry& r) {
  std::vector<std::pair<std::string, engine::Ease>> values;
  for (int i = 0; i <= static_cast<int>(engine::Ease::InOutBounce); ++i) {
    const auto e = static_cast<engine::Ease>(i);
    values.emplace_back(std::string(engine::EaseName(e)), e);
  }
  r.Enum<engine::Ease>("Ease", std::move(values));
}
}  // namespace

void RegisterSpenderTypes(engine::TypeRegistry& r) {
  if (r.Of<Unlocker>()) return;  // already declared (tests, and the game's own list)
  if (!r.FindEnum(typeid(engine::Ease))) RegisterEase(r);
  r.Struct<ResourceSpenderData>("ResourceSpenderData")
      .Field("SpendingResourcePool", &ResourceSpenderData::SpendingResourcePool)
      .Field("ResourceVariable", &ResourceSpenderData::ResourceVariable);
  r.Component<ResourceSpender>("ResourceSpender")
      .Field("_resourceSpenderDatas", &ResourceSpender::_resourceSpenderDatas)
      .Field("_visualFeedbackSpawnRate", &ResourceSpender::_visualFeedbackSpawnRate)
      .Field("_jumpHeight", &ResourceSpender::_jumpHeight)
      .Field("_jumpDuration", &ResourceSpender::_jumpDuration);
  r.Struct<UnlockerTutorial>("UnlockerTutorial").Field("TutorialDescription", &UnlockerTutorial::TutorialDescription);
  // The paid amount and the flags live in memory only: no data fields.
  r.Component<Unlocker>("Unlocker")
      .Field("_onUnlocked", &Unlocker::_onUnlocked)
      .Field("_resourceCountText", &Unlocker::_resourceCountText)
      .Field("_progressBar", &Unlocker::_progressBar)
      .Field("_neededResource", &Unlocker::_neededResource)
      .Field("_spendingEase", &Unlocker::_spendingEase)
      .Field("_spendingSpeed", &Unlocker::_spendingSpeed)
      .Field("_requiredResource", &Unlocker::_requiredResource)
      .Field("UnlockerTutorialDescription", &Unlocker::UnlockerTutorialDescription)
      .Operation("StopSound", &Unlocker::StopSound);
}

}  // namespace Tillwork
