#include "game/kit/pickables/PickableProduct.h"

#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/physics/Collider.h>
#include <engine/physics/Rigidbody.h>

namespace Tillwork::Pickables {

namespace {
// Below this squared distance two Euler triples count as the same rotation (degrees²).
constexpr float kSameRotation = 9.9999994e-11f;
const engine::Vec3 kSpawnerPush{0.f, 0.f, -4.f};  // newton-seconds, world axes
constexpr float kSidePush = -5.f;                 // newton-seconds along the item's right
}  // namespace

void PickableProduct::Awake() {
  // The designer sets both; a template that forgot them still finds its own.
  if (!rb) rb = GetObject().GetComponent<engine::Rigidbody>();
  if (!col) col = GetObject().GetComponent<engine::Collider>();
  initialRotation = GetTransform().EulerAngles();
}

void PickableProduct::OnEnable() {
  _pushCall = DelayedCall(delay, [this] {
    _pushCall = {};
    Push();
  });
}

void PickableProduct::OnDisable() {
  // Delayed calls outlive deactivation; a push meant for this trip must not land in the next
  // one (or twice, when the item is taken again within `delay`).
  StopRoutine(_pushCall);
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(false);
  if (engine::Collider* c = col.Get()) c->SetEnabled(true);
}

void PickableProduct::DisablePhyiscs() {
  if (engine::Rigidbody* body = rb.Get()) body->SetKinematic(true);
  if (engine::Collider* c = col.Get()) c->SetEnabled(false);
}

void PickableProduct::Push() {
  engine::Transform& t = GetTransform();
  const engine::Vec3 d = t.EulerAngles() - initialRotation;
  if (glm::dot(d, d) >= kSameRotation) t.SetEulerAngles(initialRotation);
  engine::Rigidbody* body = rb.Get();
  if (!body) return;
  // A kinematic body (a collector took the product first) ignores the impulse.
  body->AddForce(isSpawnerProduct ? kSpawnerPush : kSidePush * t.Right(),
                 engine::ForceMode::Impulse);
}

}  // namespace Tillwork::Pickables
