/*
 * Describes the carried items to the engine's type registry: their kinds, their shared data, the
 * grid they are piled on, the item components and the pools that supply them. An item points to a
 * PickableData asset for its worth and its place on a carrier, and the pool assets hold the
 * templates that new items are copied from. The function only registers names, texts and limits;
 * piling, pooling and physics happen in the registered classes.
 */
#include "game/kit/PickableRegistration.h"

#include <engine/TypeRegistry.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>

#include "game/kit/RowColumnHeight.h"
#include "game/kit/pickables/Pickable.h"
#include "game/kit/pickables/PickableData.h"
#include "game/kit/pickables/PickableOffsetSO.h"
#include "game/kit/pickables/PickableProduct.h"
#include "game/kit/pickables/PickableResource.h"
#include "game/kit/pickables/PickableTypes.h"
#include "game/kit/pools/PickablePoolerSO.h"
#include "game/kit/pools/PickableResourcePoolerSO.h"

using namespace Tillwork;
using namespace Tillwork::Pickables;
using namespace Tillwork::Pools;

// The string is the name the registry receives, and the member pointer says where the value lives.
// Renaming a member alone therefore leaves its registered name as it was. Units, texts, ranges and
// Required apply to the Field just before them.
void RegisterPickableTypes(engine::TypeRegistry& r) {
  // The texts match the enumerators letter for letter, unusual spellings included, so a corrected
  // spelling on one side only would make the two differ.
  r.Enum<PickableTypes>("PickableTypes",
                        {{"COCAOSEED", PickableTypes::COCAOSEED},
                         {"CHOCALATEPACKAGE", PickableTypes::CHOCALATEPACKAGE},
                         {"HERSHEYKISSES", PickableTypes::HERSHEYKISSES},
                         {"HAZELNUT", PickableTypes::HAZELNUT},
                         {"FERREROROCHER", PickableTypes::FERREROROCHER},
                         {"CHOCALATECOOKIE", PickableTypes::CHOCALATECOOKIE},
                         {"MMCHOCOLATE", PickableTypes::MMCHOCOLATE}},
                        "The kinds of items.");
  // Because all items of a kind share one such asset, a change to SellValue or IsVisible concerns
  // the whole kind and not a single item.
  r.Asset<PickableData>("PickableData")
      .Doc(
          "What one kind of item is worth and where a carrier keeps it; shared by all items of the "
          "kind.")
      .Field("IsVisible", &PickableData::IsVisible)
      .Doc(
          "True: rides on the carrier's visible pile (pods, products); false: goes to the "
          "invisible store (money).")
      .Field("SellValue", &PickableData::SellValue)
      .Unit("coins")
      .Doc("Money paid for one item at the counter.");
  r.Asset<PickableOffsetSO>("PickableOffsetSO")
      .Doc("A height offset an item may carry.")
      .Field("heightOffset", &PickableOffsetSO::heightOffset)
      .Unit("units")
      .Doc("A height offset; nothing reads it yet.");
  // ArcadeIdleHelper::GetPoint fills columns first, then rows, then layers. With 3 columns and 4
  // rows, index 17 lands in column 2 (17 % 3), row 1 (17 / 3 = 5, 5 % 4) and layer 1 (17 / 12).
  // With RowColumnOffset 0.5 and HeightOffset 0.2 that is the local point (1, 0.2, 0.5). GetPoint
  // does not read HeightCount, so an index beyond the capacity simply lands in a higher layer. The
  // lower limit of 1 matches GetPoint, which reads smaller row and column counts as 1 to avoid
  // dividing by zero.
  r.Struct<RowColumnHeight>("RowColumnHeight")
      .Doc(
          "The grid of a pile: rows along the pivot's forward axis, columns along its right axis, "
          "layers upward.")
      .Field("RowCount", &RowColumnHeight::RowCount)
      .Doc("Rows, along the pivot's forward axis.")
      .Range(1, 30)
      .Field("ColumnCount", &RowColumnHeight::ColumnCount)
      .Doc("Columns, along the pivot's right axis.")
      .Range(1, 30)
      .Field("HeightCount", &RowColumnHeight::HeightCount)
      .Doc("Layers upward; rows × columns × layers is the pile's capacity.")
      .Range(1, 30)
      .Field("HeightOffset", &RowColumnHeight::HeightOffset)
      .Unit("units")
      .Doc("Distance between two layers.")
      .Field("RowColumnOffset", &RowColumnHeight::RowColumnOffset)
      .Unit("units")
      .Doc("Distance between two neighbouring rows, and between two columns.");

  // The default scale and the initial rotation are captured when an item is made, so they
  // are no data fields; the pool and the seed slot are set at run time.
  r.Component<Pickable>("Pickable")
      .Doc("An item that can be carried, piled and exchanged (pods, products, money).")
      .Field("_pickableData", &Pickable::_pickableData)
      .Doc("What the item is worth and where carriers keep it.")
      .Field("isPickableSeed", &Pickable::isPickableSeed)
      .Doc("Marks a pod that grows on a tree.")
      .Field("PickableTypes", &Pickable::PickableTypes)
      .Doc("The item's kind, which picks its place in a box.")
      .Field("PickableOffsetSo", &Pickable::PickableOffsetSo)
      .Doc("A height offset carried with the item; nothing reads it yet.")
      .Operation("ReleasePool", &Pickable::ReleasePool)
      .Doc("Returns the item to its pool.");
  // Registered without fields or operations: the component's presence on an object is all that it
  // states.
  r.Component<PickableResource>("PickableResource")
      .Doc("Marks the coin visuals a spender throws into an unlock zone.");
  // The operation is registered under the same unusual spelling as its method, so anything that
  // looks it up by name has to use that spelling.
  r.Component<PickableProduct>("PickableProduct")
      .Doc("Gives a freshly made product a physics push before it settles.")
      .Field("rb", &PickableProduct::rb)
      .Doc("The product's rigid body.")
      .Field("col", &PickableProduct::col)
      .Doc("The product's collider.")
      .Field("delay", &PickableProduct::delay)
      .Unit("s")
      .Doc("Time from the product's appearance to its push.")
      .Field("isSpawnerProduct", &PickableProduct::isSpawnerProduct)
      .Doc("Pushes along world -z instead of along the product's left.")
      .Operation("DisablePhyiscs", &PickableProduct::DisablePhyiscs)
      .Doc("Stops physics on the product before it rides a pile.");

  // A pool without its template cannot make an item.
  r.Asset<PickablePoolerSO>("PickablePoolerSO")
      .Doc("The pool of one kind of item; also what names the kind in every exchange.")
      .Field("_maxSize", &PickablePoolerSO::_maxSize)
      .Doc("Most idle items kept for reuse; items returned beyond it are removed.")
      .Field("_behaviour", &PickablePoolerSO::_behaviour)
      .Doc("The item template copied when the pool is empty.")
      .Required();
  // The template is required because an empty pool has nothing else to make a visual from.
  // _maxSize limits the idle visuals, not those in use: with 20, a pool offered 25 idle visuals
  // keeps no more than 20.
  r.Asset<PickableResourcePoolerSO>("PickableResourcePoolerSO")
      .Doc("The pool of a spendable resource's coin visuals; also the key that names the resource.")
      .Field("_maxSize", &PickableResourcePoolerSO::_maxSize)
      .Doc("Most idle coin visuals kept for reuse.")
      .Field("_behaviour", &PickableResourcePoolerSO::_behaviour)
      .Doc("The coin visual template copied when the pool is empty.")
      .Required();
}
