#include "game/store/corridor/Gem.h"

#include <engine/Object.h>

void Gem::Collect(Collector& collector) {
  if (!GetObject().ActiveInHierarchy()) return;  // taken already in this physics step
  CollectableBase::Collect(collector);
  GetObject().SetActive(false);
}
