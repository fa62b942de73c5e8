#pragma once
#include "game/kit/pickables/PickableProduct.h"

// On a cookie item: `delay` seconds after the cookie is enabled (taken from its pool) it gets
// an impulse of -5 along its own right direction, which pushes it out of the machine's outlet.
//
// A cookie is a kind of product: the output zones switch off the physics of every product
// before it rides a carrier's pile, and a cookie left dynamic there would fall off. Unlike the
// product's own push, the cookie's keeps the rotation it has at that moment; the
// `isSpawnerProduct` and `initialRotation` it inherits are not used.
class Cookie : public Tillwork::Pickables::PickableProduct {
 public:
  static constexpr float kPush = -5.f;  // newton-seconds along the cookie's right

  // rb, col and delay (seconds) as on a product; DisablePhyiscs() as on a product.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Push();
  engine::RoutineHandle _pushCall;
};
