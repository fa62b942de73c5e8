/*
 * Describes the collecting side and the collected side to the type registry, with the texts and
 * limits of their fields.
 */
#include "game/base/collectables/CollectableRegistration.h"

#include <engine/TypeRegistry.h>

#include "game/base/collectables/CollectableBase.h"
#include "game/base/collectables/Collector.h"

void RegisterCollectableTypes(engine::TypeRegistry& r) {
  // Collector is registered without fields, since it acts on contacts alone.
  r.Component<Collector>("Collector")
      .Doc(
          "Sits on a collecting character: collects every collectable on a body it starts "
          "touching, again on every new contact.");
  // The effect's copy is destroyed after collectEffectSeconds, so the limit above 0 keeps it from
  // vanishing as it appears. The other two fields switch the effect and the coin independently.
  r.Component<CollectableBase>("CollectableBase")
      .Doc(
          "The stock collectable: a copy of its effect where it stands and, when it counts for the "
          "interface, one coin to \"Coin\" and a coin flying to the counter. It stays where it is.")
      .Field("CollectEffectPrefab", &CollectableBase::CollectEffectPrefab)
      .Doc("The effect copied where it is collected, or none.")
      .Field("collectEffectSeconds", &CollectableBase::collectEffectSeconds)
      .Unit("s")
      .Doc("How long the effect's copy stays.")
      .GreaterThan(0)
      .Field("uiCollectEffect", &CollectableBase::uiCollectEffect)
      .Doc("Whether collecting counts a coin and flies one to the counter.");
}
