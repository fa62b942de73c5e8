#include "game/kit/counters/CounterRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/kit/counters/ResourceUI.h"
#include "game/kit/counters/RuntimeResourceUIVariable.h"

namespace Tillwork {

void RegisterCounterTypes(engine::TypeRegistry& r) {
  using DataAssets::RuntimeResourceUIVariable;
  r.Asset<RuntimeResourceUIVariable>("RuntimeResourceUIVariable")
      .Doc("Where the interface counter of a resource is found: the counter registers itself while it is enabled.");
  r.Component<ResourceUI>("ResourceUI")
      .Doc("A resource's counter on the interface: its icon punches as each coin lands, and the number counts up as they land.")
      .Field("ResourceImageScalable", &ResourceUI::ResourceImageScalable)
      .Doc("The counter's icon, which coins fly to and which punches as each lands.")
      .Required()
      .Field("_runtimeResourceUIVariable", &ResourceUI::_runtimeResourceUIVariable)
      .Doc("The asset the counter registers itself in, for the coins to find it.")
      .Required()
      .Field("_resource", &ResourceUI::_resource)
      .Doc("The value shown; none shows no number.")
      .Field("_valueText", &ResourceUI::_valueText)
      .Doc("The label that shows the value, less the coins still on their way.")
      .Operation("PlayResourceImageEffect", &ResourceUI::PlayResourceImageEffect)
      .Doc("Punches the icon once.");
}

}  // namespace Tillwork
