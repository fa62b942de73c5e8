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

void RegisterPickableTypes(engine::TypeRegistry& r) {

  r.Enum<PickableTypes>("PickableTypes", {{"COCAOSEED", PickableTypes::COCAOSEED},
                                          {"CHOCALATEPACKAGE", PickableTypes::CHOCALATEPACKAGE},
                                          {"HERSHEYKISSES", PickableTypes::HERSHEYKISSES},
                                          {"HAZELNUT", PickableTypes::HAZELNUT},
                                          {"FERREROROCHER", PickableTypes::FERREROROCHER},
                                          {"CHOCALATECOOKIE", PickableTypes::CHOCALATECOOKIE},
                                          {"MMCHOCOLATE", PickableTypes::MMCHOCOLATE}});
  r.Asset<PickableData>("PickableData")
      .Field("IsVisible", &PickableData::IsVisible)
      .Field("SellValue", &PickableData::SellValue);
  r.Asset<PickableOffsetSO>("PickableOffsetSO").Field("heightOffset", &PickableOffsetSO::heightOffset);
  r.Struct<RowColumnHeight>("RowColumnHeight")
      .Field("RowCount", &RowColumnHeight::RowCount)
      .Range(1, 30)
      .Field("ColumnCount", &RowColumnHeight::ColumnCount)
      .Range(1, 30)
      .Field("HeightCount", &RowColumnHeight::HeightCount)
      .Range(1, 30)
      .Field("HeightOffset", &RowColumnHeight::HeightOffset)
      .Field("RowColumnOffset", &RowColumnHeight::RowColumnOffset);

  // The default scale and the initial rotation are captured when an item is made, so they
  // are no data fields; the pool and the seed slot are set at run time.
  r.Component<Pickable>("Pickable")
      .Field("_pickableData", &Pickable::_pickableData)
      .Field("isPickableSeed", &Pickable::isPickableSeed)
      .Field("PickableTypes", &Pickable::PickableTypes)
      .Field("PickableOffsetSo", &Pickable::PickableOffsetSo)
      .Operation("ReleasePool", &Pickable::ReleasePool);
  r.Component<PickableResource>("PickableResource");
  r.Component<PickableProduct>("PickableProduct")
      .Field("rb", &PickableProduct::rb)
      .Field("col", &PickableProduct::col)
      .Field("delay", &PickableProduct::delay)
      .Field("isSpawnerProduct", &PickableProduct::isSpawnerProduct)
      .Operation("DisablePhyiscs", &PickableProduct::DisablePhyiscs);

  // A pool without its template cannot make an item.
  r.Asset<PickablePoolerSO>("PickablePoolerSO")
      .Field("_maxSize", &PickablePoolerSO::_maxSize)
      .Field("_behaviour", &PickablePoolerSO::_behaviour)
      .Required();
  r.Asset<PickableResourcePoolerSO>("PickableResourcePoolerSO")
      .Field("_maxSize", &PickableResourcePoolerSO::_maxSize)
      .Field("_behaviour", &PickableResourcePoolerSO::_behaviour)
      .Required();
}
