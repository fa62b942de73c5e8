#include "game/kit/inventory/InventoryInvisible.h"

#include <engine/TweenManager.h>
#include <engine/World.h>

#include "game/base/pooling/PooledSound.h"
#include "game/kit/pickables/Pickable.h"
#include "game/store/Sounds.h"

namespace Tillwork {

void InventoryInvisible::MovePickable(Pickables::Pickable* p) {
  engine::Object& item = p->GetObject();
  const bool isMoney = item.CompareTag("Money");
  if (IsPlayer && isMoney && moneyPickUpSound)
    PlayPooledSound(item.GetWorld(), moneyPickUpSound);
  else if (IsPlayer)
    if (Sounds* s = Sounds::Instance(item.GetWorld())) s->PlayPickup();
  if (isMoney && money) money->SetRuntimeValue(money->RuntimeValue() + 1);  // 1, not the sell value
  if (isMoney && money && _resourceUI) {
    const engine::Object* point = stackingPoint.Get();
    _resourceUI->ResourceArrived.Invoke(point ? point->GetTransform().Position()
                                              : item.GetTransform().Position());
  }
  engine::TweenManager& tweens = item.GetWorld().Tweens();
  tweens.Kill(item, false);
  item.SetParent(stackingPoint.Get(), true);
  tweens.RotateLocal(item, engine::Vec3(0.f), 0.5f);
  engine::Ref<Pickables::Pickable> arriving = p;
  tweens.MoveLocal(item, engine::Vec3(0.f), 0.5f)
      .SetEase(engine::Ease::InBack, 2.f)
      .OnComplete([this, owner = Owner(), arriving, isMoney] {
        // The store lives in its owner: touch it only while the owner exists.
        Pickables::Pickable* it = arriving.Get();
        if (!it || !owner.Get()) return;
        // Money that has arrived and been counted goes back to its pool; anything else waits
        // here, inactive, until a station takes it.
        if (isMoney && Forget(it)) {
          it->ReleasePool();
          return;
        }
        it->GetObject().SetActive(false);
      });
}

bool InventoryInvisible::IsCapacityFull(Pools::PickablePoolerSO*) {
  return pickableIndex >= _capacity;
}

}  // namespace Tillwork
