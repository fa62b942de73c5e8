#include "game/store/cashier/Cardboard.h"

#include <engine/Ease.h>
#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/TweenManager.h>
#include <engine/World.h>

#include "game/kit/ArcadeIdleHelper.h"
#include "game/kit/pickables/Pickable.h"

namespace {
constexpr float kItemJumpPower = 1.f;  // world units
}  // namespace

void Cardboard::Awake() {
  // Opens from the template's scale to its full size.
  GetWorld().Tweens().Scale(GetObject(), scalToCome, kOpenSeconds).SetEase(engine::Ease::InQuad);
}

const Cardboard::SlotList* Cardboard::SlotToUse(
    const Tillwork::Pickables::Pickable& pickable) const {
  using Tillwork::Pickables::PickableTypes;
  switch (pickable.PickableTypes) {
    case PickableTypes::COCAOSEED:
      return &CocaoSeeds;
    case PickableTypes::CHOCALATEPACKAGE:
      return &CHOCALATEPACKAGE;
    case PickableTypes::HERSHEYKISSES:
      return &HERSHEYKISSES;
    case PickableTypes::HAZELNUT:
      return nullptr;  // hazelnuts are an input only: no place in the box
    case PickableTypes::FERREROROCHER:
      return &FERREROROCHER;
    case PickableTypes::CHOCALATECOOKIE:
      return &CHOCALATECOOKIE;
    case PickableTypes::MMCHOCOLATE:
      return &MMChocolate;
  }
  return nullptr;  // a kind read from data that the box does not know
}

ShelfSlot* Cardboard::ReturnEmptySlot() const {
  for (const auto& ref : slotsInBox)
    if (ShelfSlot* s = ref.Get(); s && s->isAvailable && !s->Pickable.Get()) return s;
  return nullptr;
}

void Cardboard::MoveToSlot(Tillwork::Pickables::Pickable& pickable) {
  ShelfSlot* slot = ReturnEmptySlot();
  if (!slot)
    return;  // stays on the customer's stack and leaves with the customer, paid all the same
  slot->isAvailable = false;
  slot->Pickable = &pickable;
  engine::Object& item = pickable.GetObject();
  // A flight onto the stack still running would drag the item on in the stack's space.
  Tillwork::ArcadeIdleHelper::Clear(pickable.GetTransform());
  item.SetParent(nullptr);
  engine::Ref<engine::Object> itemRef(&item);
  engine::Ref<engine::Object> box(&GetObject());
  Tillwork::ArcadeIdleHelper::Jump(pickable.GetTransform(), slot->GetTransform(), kItemJumpPower, 1,
                                   kItemJumpSeconds, [itemRef, box] {
                                     engine::Object* i = itemRef.Get();
                                     engine::Object* b = box.Get();
                                     if (i && b) i->SetParent(b);
                                   });
}

void Cardboard::SetScaleForAnimation() { scalToCome = GetTransform().LocalScale(); }
