#include "engine/ui/CanvasGroup.h"

#include "engine/Object.h"

namespace engine {

namespace {
// The groups of one object together; `ignores` when one of them cuts off the parents.
CanvasGroup::State OwnGroups(const Object& object, bool& ignores) {
  CanvasGroup::State s;
  ignores = false;
  for (const auto& c : object.Components()) {
    const auto* g = ComponentCast<CanvasGroup>(static_cast<const Component*>(c.get()));
    if (!g || !g->IsActiveAndEnabled()) continue;
    s.alpha *= g->alpha;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    s.interactable = s.interactable && g->interactable;
    ignores = ignores || g->ignoreParentGroups;
  }
  return s;
}
}  // namespace

CanvasGroup::State CanvasGroup::Apply(State parent, const Object& object) {
  bool ignores = false;
  const State own = OwnGroups(object, ignores);
  if (ignores) return own;
  return {parent.alpha * own.alpha, parent.blocksRaycasts && own.blocksRaycasts,
          parent.interactable && own.interactable};
}

CanvasGroup::State CanvasGroup::Resolve(const Object& object) {
  // Alphas multiply and flags and together in any order, so the walk can go upwards and stop
  // at the first object whose groups ignore their parents.
  State s;
  for (const Object* o = &object; o; o = o->Parent()) {
    bool ignores = false;
    const State own = OwnGroups(*o, ignores);
    s = {s.alpha * own.alpha, s.blocksRaycasts && own.blocksRaycasts,
         s.interactable && own.interactable};
    if (ignores) break;
  }
  return s;
}

}  // namespace engine
