/*
 * Lays a carrier's items out on a grid, turning the running count into a resting point and
 * tweening the item there, with a squash on landing.
 */
#include "game/kit/inventory/InventoryVisible.h"

#include <engine/Ref.h>
#include <engine/TweenManager.h>
#include <engine/World.h>

#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/pickables/Pickable.h"
#include "game/store/Sounds.h"

namespace Tillwork {

void InventoryVisible::MovePickable(Pickables::Pickable* p) {
  if (isMainPlayer)
    if (Sounds* s = Sounds::Instance(p->GetWorld())) s->PlayPickup();
  // The count after the increment: the first item rests one layer up, not at the stacking point.
  const engine::Vec3 target = ArcadeIdleHelper::GetPoint(pickableIndex, _rowColumnHeight);
  engine::Object& item = p->GetObject();
  engine::TweenManager& tweens = item.GetWorld().Tweens();
  // Ends any earlier motion, which would otherwise pull against the new tweens.
  tweens.Kill(item, false);
  item.SetParent(stackingPoint.Get(), true);
  tweens.RotateLocal(item, engine::Vec3(0.f), 0.5f);
  tweens.MoveLocal(item, target, 0.5f)
      .SetEase(engine::Ease::InBack, 2.f)
      .OnComplete([ref = engine::Ref<Pickables::Pickable>(p)] {
        if (Pickables::Pickable* landed = ref.Get()) ArcadeIdleHelper::SquashOnLanding(*landed);
      });
}

// With room for 12, the twelfth item is accepted at a count of 11 and the next is refused.
bool InventoryVisible::IsCapacityFull(Pools::PickablePoolerSO*) {
  return pickableIndex >= _rowColumnHeight.GetCapacity();
}

}  // namespace Tillwork
