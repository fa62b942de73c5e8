#include "game/kit/spender/SpenderRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/kit/SaveableRuntimeIntVariable.h"
#include "game/kit/pools/PickableResourcePoolerSO.h"
#include "game/kit/spender/ResourceSpender.h"
#include "game/kit/spender/ResourceSpenderData.h"
#include "game/kit/spender/Unlocker.h"
#include "game/kit/spender/UnlockerTutorial.h"

namespace Tillwork {

void RegisterSpenderTypes(engine::TypeRegistry& r) {
  r.Struct<ResourceSpenderData>("ResourceSpenderData")
      .Field("SpendingResourcePool", &ResourceSpenderData::SpendingResourcePool)
      .Field("ResourceVariable", &ResourceSpenderData::ResourceVariable);
  r.Component<ResourceSpender>("ResourceSpender")
      .Field("_resourceSpenderDatas", &ResourceSpender::_resourceSpenderDatas)
      .Check("_resourceSpenderDatas",
             [](const ResourceSpender& s) -> std::string {
               // A pool names its resource: a second entry would make the answer depend on order.
               const auto& d = s._resourceSpenderDatas;
               for (size_t i = 0; i < d.size(); ++i)
                 for (size_t j = 0; j < i; ++j) {
                   const auto* pool = d[i].SpendingResourcePool;
                   if (pool && pool == d[j].SpendingResourcePool)
                     return "lists the resource \"" + pool->AssetName() + "\" twice (entries " +
                            std::to_string(j) + " and " + std::to_string(i) + ")";
                 }
               return {};
             })
      .Field("_visualFeedbackSpawnRate", &ResourceSpender::_visualFeedbackSpawnRate)
      .Range(0, 100)
      .Field("_jumpHeight", &ResourceSpender::_jumpHeight)
      .Range(0, 10)
      .Field("_jumpDuration", &ResourceSpender::_jumpDuration)
      .Range(0, 3);
  r.Struct<UnlockerTutorial>("UnlockerTutorial").Field("TutorialDescription", &UnlockerTutorial::TutorialDescription);
  // The paid amount and the flags live in memory only: no data fields.
  r.Component<Unlocker>("Unlocker")
      .Field("_onUnlocked", &Unlocker::_onUnlocked)
      .Field("_resourceCountText", &Unlocker::_resourceCountText)
      .Field("_progressBar", &Unlocker::_progressBar)
      .Field("_neededResource", &Unlocker::_neededResource)
      .Field("_spendingEase", &Unlocker::_spendingEase)
      .Field("_spendingSpeed", &Unlocker::_spendingSpeed)
      .Range(0, 100)
      .Field("_requiredResource", &Unlocker::_requiredResource)
      .GreaterThan(0)
      .Max(99999)
      .Field("UnlockerTutorialDescription", &Unlocker::UnlockerTutorialDescription)
      .Operation("StopSound", &Unlocker::StopSound);
}

}  // namespace Tillwork
