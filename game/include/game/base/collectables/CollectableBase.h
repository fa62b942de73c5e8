#pragma once
#include <engine/Component.h>
#include <engine/DataAsset.h>

#include "game/base/collectables/ICollectable.h"

// The stock collectable: a copy of its effect where it stands and, when it counts for the
// interface, one coin and the gem announcement that flies a coin to the counter. It stays
// where it is; a derived collectable hides or removes itself if it wants to.
//
// The coin is counted here, once, when the gem is taken: the flight only shows it arriving.
class CollectableBase : public engine::Component, public ICollectable {
 public:
  engine::TemplateRef CollectEffectPrefab;  // optional
  float collectEffectSeconds = 1.f;         // the effect's copy is removed after this long
  bool uiCollectEffect = false;             // counts a coin and starts the coin flight

  void Collect(Collector& collector) override;
};
