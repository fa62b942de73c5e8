#include "game/kit/pools/ObjectPoolerSO.h"

#include <engine/Log.h>

// Where pooled copies live: each copy is built in the scene active at the moment of the take,
// as a root (no parent), exactly like a fresh copy of the template. It stays in that scene
// while idle, inactive and wherever it was put back (a release does not reparent). When that
// scene is unloaded — or the object the copy hangs under is removed — the copy goes with it;
// the pool keeps only Refs, so such entries read as gone and are dropped the next time the
// pool looks at its queue. Nothing idle survives a level reload, which is what a level reload
// should do: the next takes simply build new copies in the new level.

namespace Tillwork::Pools::detail {

engine::Object* ClonePoolTemplate(const engine::TemplateRef& templ, const std::string& poolName) {
  if (!templ) {
    engine::Log::Error("pool \"" + poolName + "\" has no template to copy");
    return nullptr;
  }
  engine::World* world = engine::World::Current();
  if (!world) {
    engine::Log::Error("pool \"" + poolName + "\" was asked for a copy with no world running");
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
