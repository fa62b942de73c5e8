/*
 * Tells the type registry about the interface counter, the markers that fly to it and the assets
 * between them. Each type is entered under a string name, and the calls chained after a Field or
 * Operation (Doc, Required, Unit, Range) describe the entry just named. At run time
 * ScoreMonitorVisualizer takes a marker from its pool, finds the counter through
 * RuntimeResourceUIVariable and adds the amount to the resource when the flight ends.
 */
#include "game/kit/counters/CounterRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/kit/counters/ResourceUI.h"
#include "game/kit/counters/RuntimeResourceUIVariable.h"
#include "game/kit/counters/ScoreMonitorVisualizer.h"
#include "game/kit/counters/ScoreMovable.h"
#include "game/kit/pools/ScoreMovablePoolerSO.h"
#include "game/kit/pools/TextPoolerSO.h"

namespace Tillwork {

void RegisterCounterTypes(engine::TypeRegistry& r) {
  using DataAssets::RuntimeResourceUIVariable;
  // No field is registered, because the content comes from running code: ResourceUI::OnEnable
  // writes it, and OnDisable clears it only if it still points to that same counter.
  r.Asset<RuntimeResourceUIVariable>("RuntimeResourceUIVariable")
      .Doc(
          "Where the interface counter of a resource is found: the counter registers itself while "
          "it is enabled.");
  // Both _resource and _valueText may stay unset, since Show returns without writing when either
  // is missing.
  r.Component<ResourceUI>("ResourceUI")
      .Doc(
          "A resource's counter on the interface: its icon punches as each coin lands, and the "
          "number counts up as they land.")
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

  // The marker has no fields to set: target, pool, duration, amount and callback come with the
  // call that starts a flight.
  r.Component<ScoreMovable>("ScoreMovable")
      .Doc("A marker on the interface that flies from a world point to a resource's counter.");
  using Pools::ScoreMovablePoolerSO;
  using Pools::TextPoolerSO;
  r.Asset<ScoreMovablePoolerSO>("ScoreMovablePoolerSO")
      .Doc("The pool of markers that fly to an interface counter.")
      .Field("_maxSize", &ScoreMovablePoolerSO::_maxSize)
      .Doc("Most idle markers kept for reuse.")
      .Field("_behaviour", &ScoreMovablePoolerSO::_behaviour)
      .Doc("The marker template copied when the pool is empty; it carries a ScoreMovable.")
      .Required();
  r.Asset<TextPoolerSO>("TextPoolerSO")
      .Doc("The pool of world-space value labels.")
      .Field("_maxSize", &TextPoolerSO::_maxSize)
      .Doc("Most idle labels kept for reuse.")
      .Field("_behaviour", &TextPoolerSO::_behaviour)
      .Doc("The label template copied when the pool is empty; it carries a Label.")
      .Required();
  // The camera is looked up at run time.
  using DataAssets::ScoreMonitorVisualizer;
  // The whole flight lasts one and a half times _visualizationDuration: 1 s gives 0.5 s out and 1
  // s in, and the upper limit of 5 s gives 7.5 s.
  r.Asset<ScoreMonitorVisualizer>("ScoreMonitorVisualizer")
      .Doc(
          "Starts the marker flights of one resource and credits each amount as its marker "
          "arrives.")
      .Field("_scoreMovablePool", &ScoreMonitorVisualizer::_scoreMovablePool)
      .Doc("The pool of markers.")
      .Required()
      .Field("_scoreUIParentObject", &ScoreMonitorVisualizer::_scoreUIParentObject)
      .Doc("Where the counter the markers fly to is registered.")
      .Required()
      .Field("_resource", &ScoreMonitorVisualizer::_resource)
      .Doc("The resource credited as each marker arrives.")
      .Required()
      .Field("_visualizationDuration", &ScoreMonitorVisualizer::_visualizationDuration)
      .Unit("s")
      .Doc(
          "The flight's time unit: out and growing for half of it, then into the counter for all "
          "of it.")
      .Range(0, 5);
}

}  // namespace Tillwork
