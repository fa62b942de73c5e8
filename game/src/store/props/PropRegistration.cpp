#include "game/store/props/PropRegistration.h"

#include <string>

#include <engine/TypeRegistry.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>
#include <engine/render/MeshRenderer.h>

#include "game/kit/pickables/Pickable.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/stations/PickableCollectorBase.h"
#include "game/store/props/Cookie.h"
#include "game/store/props/CookieMachine.h"
#include "game/store/props/MMColorChanger.h"
#include "game/store/props/MMMachine.h"
#include "game/store/props/StepOver.h"
#include "game/store/props/TrashCollector.h"

namespace {

// Every kind the bin takes must name a pool: an unknown name is refused by the reader, an
// empty entry here.
std::string FirstUnsetKind(const TrashCollector& bin) {
  for (size_t i = 0; i < bin.allPickablesInTheScene.size(); ++i)
    if (!bin.allPickablesInTheScene[i]) return "entry " + std::to_string(i) + " names no pool";
  return "";
}

}  // namespace

void RegisterPropTypes(engine::TypeRegistry& r) {
  // The pile and the animator flag live in memory only.
  r.Component<CookieMachine>("CookieMachine")
      .Base<Tillwork::PickableCollectorBase>()
      .Field("_poolerSO", &CookieMachine::_poolerSO)
      .Required()
      .Field("cookieSpawnTransform", &CookieMachine::cookieSpawnTransform)
      .Required()
      .Operation("SpawnCookie", &CookieMachine::SpawnCookie);
  // The body and collider are the cookie's own when left unset.
  r.Component<Cookie>("Cookie")
      .Field("rb", &Cookie::rb)
      .Field("col", &Cookie::col)
      .Field("delay", &Cookie::delay)
      .Min(0)
      .Operation("DisablePhyiscs", &Cookie::DisablePhyiscs);
  // The items on their way in are run-time state.
  r.Component<TrashCollector>("TrashCollector")
      .Base<Tillwork::PickableCollectorBase>()
      .Field("allPickablesInTheScene", &TrashCollector::allPickablesInTheScene)
      .NotEmpty()
      .Field("_unmodifiedStockpilePoint", &TrashCollector::_unmodifiedStockpilePoint)
      .Required()
      .Check("allPickablesInTheScene", FirstUnsetKind);
  r.Component<MMColorChanger>("MMColorChanger")
      .Field("MMChocolateColors", &MMColorChanger::MMChocolateColors)
      .Field("_renderer", &MMColorChanger::_renderer);
  r.Component<MMMachine>("MMMachine").Field("MMChocalate", &MMMachine::MMChocalate);
  // The rest scale and the box are taken from the pad itself on creation.
  r.Component<StepOver>("StepOver");
}
