#pragma once
#include "game/base/collectables/CollectableBase.h"

// A gem in the side corridor: collected once, then hidden (a hidden gem touches nothing, so a
// gem is one coin however the player brushes past it).
class Gem : public CollectableBase {
 public:
  void Collect(Collector& collector) override;
};
