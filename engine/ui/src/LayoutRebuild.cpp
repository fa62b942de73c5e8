#include "engine/ui/LayoutRebuild.h"

#include "engine/Object.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UIRect.h"

namespace engine {

void LayoutRebuild(Object& root) {
  if (!root.ActiveInHierarchy()) return;
  for (const auto& c : root.Components())
    if (auto* g = ComponentCast<LayoutGroup>(c.get()); g && g->Enabled()) g->Arrange();
  // Children after their parent: a parent's group sets the sizes its children's groups fill.
  for (const auto& child : root.Children()) LayoutRebuild(*child);
}

void LayoutRebuild(UIRect& rect) { LayoutRebuild(rect.GetObject()); }

}  // namespace engine
