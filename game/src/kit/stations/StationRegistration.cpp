/*
 * Describes the station components to the type registry: under each name go the members open to
 * data, with their units, limits and help texts. What stations share is registered once, the
 * pile's grid and jump on the collector base and the buying rules on the seller base; the concrete
 * types name that base and add only their own fields. Runtime state such as routine handles,
 * timers and throws is left out.
 */
#include "game/kit/stations/StationRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/kit/inventory/InventoryManager.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/counters/ScoreMonitorVisualizer.h"
#include "game/kit/pools/TextPoolerSO.h"
#include "game/kit/stations/PickableCollectorBase.h"
#include "game/kit/stations/PickableSellerBase.h"
#include "game/kit/stations/PickableSellerFloatingImage.h"
#include "game/kit/stations/PickableSellerFloatingText.h"
#include "game/kit/stations/PickableSourceCollector.h"
#include "game/kit/stations/PickableSourceSpawner.h"
#include "game/kit/stations/PickableSourceSpawnerType.h"

namespace Tillwork {

// Each chain reads from left to right: Doc, Unit and the limits describe the Field, Operation or
// Component named last before them, so a new field must not be put between another field and its
// limits. Both base types are registered ahead of the types that name them in Base.
void RegisterStationTypes(engine::TypeRegistry& r) {
  // The pile and the routine handle live in memory only.
  r.Component<PickableCollectorBase>("PickableCollectorBase")
      .Doc("The base of every station that keeps a pile: its grid and the jump into it.")
      .Field("RowColumnHeight", &PickableCollectorBase::RowColumnHeight)
      .Doc("The grid of the station's piles; its capacity is how many items a pile holds.")
      .Field("JumpDuration", &PickableCollectorBase::JumpDuration)
      .Unit("s")
      .Doc("Duration of an item's jump into the pile.")
      .Range(0.01, 2);
  // The limit is judged at the end of a frame's tick: with a capacity of 12, the source stops in
  // the frame that leaves 12 items on the pile, and taking some away later does not start it
  // again. If an item is taken before the pile is full, production simply goes on. A value outside
  // these two makes the spawner produce nothing.
  r.Enum<PickableSourceSpawnerType>(
      "PickableSourceSpawnerType",
      {{"Unlimited", PickableSourceSpawnerType::Unlimited},
       {"LimitedAmount", PickableSourceSpawnerType::LimitedAmount}},
      "Whether a source keeps producing after its pile has been full.");
  // The timer, the limit flag and the upgrade count start afresh with every game.
  r.Component<PickableSourceSpawner>("PickableSourceSpawner")
      .Doc("A source that makes items on its own pile at a steady pace.")
      .Base<PickableCollectorBase>()
      .Field("_poolerSO", &PickableSourceSpawner::_poolerSO)
      .Doc("The kind of item made.")
      .Field("_stackingPoint", &PickableSourceSpawner::_stackingPoint)
      .Doc("The pivot of the pile.")
      .Field("_oreExtractionSec", &PickableSourceSpawner::_oreExtractionSec)
      .Unit("s")
      .Doc("Time between two items; each upgrade divides it (by upgrades + 1).")
      .Range(0, 30)
      .Field("PickableSourceSpawnerType", &PickableSourceSpawner::PickableSourceSpawnerType)
      .Doc("Unlimited keeps producing; LimitedAmount stops for good once the pile has been full.")
      .Operation("Upgrade", &PickableSourceSpawner::Upgrade)
      .Doc("Makes the source faster: the interval is divided by upgrades + 1.");
  // The pause is built once in Awake from _pickTime, so a change during play has no effect. It
  // also follows an attempt on an empty pile, not only a handed-over item. The single hand-out in
  // AI_Collect does not use it.
  r.Component<PickableSourceCollector>("PickableSourceCollector")
      .Doc("The hand-out zone of a station: gives its pile's items to a carrier standing in it.")
      .Field("_pickableCollectorBase", &PickableSourceCollector::_pickableCollectorBase)
      .Doc("The station whose pile this zone hands out.")
      .Field("_pickTime", &PickableSourceCollector::_pickTime)
      .Unit("s")
      .Doc("Pause after each item handed to a carrier.")
      .Range(0, 20)
      .Field("_inventoryManager", &PickableSourceCollector::_inventoryManager)
      .Doc("Not used.");

  // The routine handle, the wait, the throws in the air and the sale counts live in memory only.
  r.Component<PickableSellerBase>("PickableSellerBase")
      .Doc(
          "A zone that buys what a carrier inside it holds, one item at a time, each thrown onto "
          "the zone.")
      .Field("IncomeResource", &PickableSellerBase::IncomeResource)
      .Doc("The resource the floating-text seller credits with each item's sell value.")
      .Field("_jumpDuration", &PickableSellerBase::_jumpDuration)
      .Unit("s")
      .Doc("Duration of an item's throw onto the zone.")
      .Range(0, 10)
      .Field("_jumpHeight", &PickableSellerBase::_jumpHeight)
      .Unit("units")
      .Doc("Height of that throw's hop.")
      .Range(0, 10)
      .Field("_sellRate", &PickableSellerBase::_sellRate)
      .Unit("1/s")
      .Doc("Items taken per second.")
      .GreaterThan(0)
      .Max(20)
      .Field("_buys", &PickableSellerBase::_buys)
      .Doc("The kinds bought, tried in this order; empty buys whatever the carrier holds.")
      .Field("_playerOnly", &PickableSellerBase::_playerOnly)
      .Doc("Buys from the player only: customers and employees walking through keep their goods.")
      .Field("_saleSound", &PickableSellerBase::_saleSound)
      .Doc("Played once for each sale; none: silent.");
  // The value is credited to the base's IncomeResource before the label is fetched, so a pool that
  // yields no label costs the display, not the income. A label starts one unit above the zone: a
  // rise of 3 ends 4 units above it, and a drift range of 2 ends it up to 2 units to either side.
  r.Component<PickableSellerFloatingText>("PickableSellerFloatingText")
      .Doc(
          "A seller that credits each item's value as it lands and shows it as a label rising over "
          "the zone.")
      .Base<PickableSellerBase>()
      .Field("_textPooler", &PickableSellerFloatingText::_textPooler)
      .Doc("The pool of value labels.")
      .Required()
      .Field("_feedbackXRandomRange", &PickableSellerFloatingText::_feedbackXRandomRange)
      .Unit("units")
      .Doc("Half-width of a label's random sideways drift.")
      .Range(0, 20)
      .Field("_feedbackUpMovementDistance",
             &PickableSellerFloatingText::_feedbackUpMovementDistance)
      .Unit("units")
      .Doc("How far a label rises.")
      .Range(0, 30)
      .Field("_feedbackShownDuration", &PickableSellerFloatingText::_feedbackShownDuration)
      .Unit("s")
      .Doc("Duration of a label's rise.")
      .Range(0, 10);
  // This seller does not use the base's IncomeResource: landed and unlanded sales both go through
  // the visualizer. That is why the field is required, as without it the items would still be
  // taken and nothing credited.
  r.Component<PickableSellerFloatingImage>("PickableSellerFloatingImage")
      .Doc(
          "A seller whose items each send a marker to the resource's counter, credited when it "
          "arrives.")
      .Base<PickableSellerBase>()
      .Field("_scoreMonitorVisualizer", &PickableSellerFloatingImage::_scoreMonitorVisualizer)
      .Doc("The marker flights, and the resource they credit.")
      .Required();
}

}  // namespace Tillwork
