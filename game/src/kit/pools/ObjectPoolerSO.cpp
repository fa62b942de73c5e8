#include "game/kit/pools/ObjectPoolerSO.h"

#include <engine/Log.h>

// Where pooled copies live: each copy is built in the scene active at the moment of the take,
// as a root (no parent), exactly like a fresh copy of the template. A put-back makes it a root
// again, of the scene it was in, inactive where it stood: an idle item hangs under no carrier
// (a carrier's money point would otherwise carry it along, and the next taker would get an item
// that still moves with that carrier). When that scene is unloaded the copy goes with it; the
// pool keeps only Refs, so such entries read as gone and are dropped the next time the pool
// looks at its queue. Nothing idle survives a level reload, which is what a level reload should
// do: the next takes simply build new copies in the new level.

namespace Tillwork::Pools::detail {

engine::Object* ClonePoolTemplate(engine::World* world, const engine::TemplateRef& templ,
                                  const std::string& poolName) {
  if (!templ) {
    engine::Log::Error("pool \"" + poolName + "\" has no template to copy");
    return nullptr;
  }
  if (!world) {
    engine::Log::Error("pool \"" + poolName + "\" was asked for a copy but belongs to no world");
    return nullptr;
  }
  return world->Instantiate(templ);  // logs its own data errors
}

void RejectClone(engine::Object& clone, const std::string& poolName) {
  engine::Log::Error("pool \"" + poolName + "\": template \"" + clone.Name() +
                     "\" lacks the component the pool hands out");
  clone.GetWorld().Destroy(&clone);
}

}  // namespace Tillwork::Pools::detail
