#include "game/store/props/Cookie.h"

#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/physics/Rigidbody.h>

void Cookie::OnEnable() {
  // A cookie back from its pool starts at rest, whatever it was doing when put away.
  if (engine::Rigidbody* body = rb.Get(); body && !body->IsKinematic()) {
    body->SetVelocity(engine::Vec3(0.f));
    body->SetAngularVelocity(engine::Vec3(0.f));
  }
  _pushCall = DelayedCall(delay, [this] {
    _pushCall = {};
    Push();
  });
}

void Cookie::OnDisable() {
  // A push meant for this trip must not land in the next one.
  StopRoutine(_pushCall);
  PickableProduct::OnDisable();  // body dynamic and collider on again, for the next use
}

void Cookie::Push() {
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  // A kinematic body (an output zone took the cookie first) ignores the impulse.
  body->AddForce(kPush * GetTransform().Right(), engine::ForceMode::Impulse);
}
