/*
 * Puts the stored radius and height on the capsule at start; SetCollider goes the other way and
 * stores the capsule's present size.
 */
#include "game/base/PlayerColliderSetter.h"

#include <engine/physics/CapsuleCollider.h>

void PlayerColliderSetter::Start() {
  if (engine::CapsuleCollider* c = _capsuleCollider.Get()) {
    c->SetRadius(radiusCollider);
    c->SetHeight(radiusHeight);
  }
}

void PlayerColliderSetter::SetCollider() {
  if (engine::CapsuleCollider* c = _capsuleCollider.Get()) {
    radiusCollider = c->Radius();
    radiusHeight = c->Height();
  }
}
