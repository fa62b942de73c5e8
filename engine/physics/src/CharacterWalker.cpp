/*
 * Drives a character by setting its body's velocity in FixedUpdate. Start finds the input
 * component and the body on the same object, and without either, or while the body is kinematic, a
 * step does nothing. Otherwise it probes for ground, turns the input axes into horizontal speed,
 * adds a jump and faces the object along its motion.
 */
#include "engine/physics/CharacterWalker.h"

#include "engine/Object.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/physics/CharacterInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void CharacterWalker::Start() {
  for (const auto& c : GetObject().Components())
    if (auto* in = dynamic_cast<CharacterInput*>(c.get())) {
      input_ = in;
      break;
    }
  body_ = GetObject().GetComponent<Rigidbody>();
}

void CharacterWalker::FixedUpdate() {
  Rigidbody* body = body_.Get();
  if (!input_ || !body || body->IsKinematic()) return;

  // Ground: a short ray down from just above the feet, against everything but triggers.
  const Bounds bounds = [&] {
    if (auto* col = GetObject().GetComponent<Collider>()) return col->WorldBounds();
    return Bounds{GetTransform().Position(), Vec3(0.f)};
  }();
  const Vec3 feet{bounds.center.x, bounds.Min().y, bounds.center.z};
  RaycastHit hit;
  // The object's own layer is masked out so that the ray cannot hit its own collider: layer 3
  // gives 0xFFFFFFF7. Ground on that layer does not count either.
  const uint32_t everything = ~uint32_t{0} & ~(1u << static_cast<uint32_t>(GetObject().Layer()));
  grounded_ = PhysicsWorld::Of(GetWorld())
                  .Raycast(feet + Vec3(0, 0.05f, 0), Vec3(0, -1, 0), 0.05f + groundCheckDistance,
                           everything, &hit);

  Vec2 axes{input_->GetHorizontalMovementInput(), input_->GetVerticalMovementInput()};
  const float len = glm::length(axes);
  // Only shortens: (1, 1) becomes about (0.71, 0.71), so diagonals are no faster, while (0.5, 0)
  // keeps half speed.
  if (len > 1.f) axes /= len;
  Vec3 v = body->Velocity();
  v.x = axes.x * movementSpeed;
  v.z = axes.y * movementSpeed;
  if (grounded_ && input_->IsJumpKeyPressed()) v.y = jumpSpeed;
  body->SetVelocity(v);
  const Vec3 h{v.x, 0.f, v.z};
  // Standing still keeps the last facing, since a zero vector has no direction to look along.
  if (glm::dot(h, h) >= 1e-10f) GetTransform().SetRotation(LookRotation(h, Vec3(0, 1, 0)));
}

void RegisterCharacterTypes(TypeRegistry& registry) {
  registry.Component<CharacterWalker>("CharacterWalker")
      .Doc("Moves a character from two input axes, with gravity and an optional jump.")
      .Field("movementSpeed", &CharacterWalker::movementSpeed)
      .Unit("units/s")
      .Doc("Speed at full input.")
      .Field("groundCheckDistance", &CharacterWalker::groundCheckDistance)
      .Unit("units")
      .Doc("Distance below the feet that still counts as ground.")
      .Field("jumpSpeed", &CharacterWalker::jumpSpeed)
      .Unit("units/s")
      .Doc("Upward speed of a jump.");
}

}  // namespace engine
