/*
 * Turns its object a little each frame towards a point above the target, and leaves the rotation
 * alone without a target or when already at that point.
 */
#include "game/store/progression/Arrow.h"

#include <algorithm>

#include <engine/Math.h>
#include <engine/Object.h>
#include <engine/World.h>

namespace {
constexpr float kAimHeight = 2.f;  // world units above the target's position
}

void Arrow::Update() {
  const engine::Object* t = target.Get();
  if (!t) return;
  engine::Transform& self = GetTransform();
  const engine::Vec3 direction =
      t->GetTransform().Position() + engine::Vec3(0.f, kAimHeight, 0.f) - self.Position();
  if (glm::dot(direction, direction) < 1e-10f) return;  // no direction to look along
  const engine::Quat look = engine::LookRotation(direction, engine::Vec3(0.f, 1.f, 0.f));
  // At rotationSpeed 5 a 0.02 s frame makes 0.1 of the remaining turn; the clamp keeps a long
  // frame from overshooting.
  const float factor = std::clamp(rotationSpeed * GetWorld().GetTime().deltaTime, 0.f, 1.f);
  self.SetRotation(glm::slerp(self.Rotation(), look, factor));
}
