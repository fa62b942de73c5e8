/*
 * Turns a capsule along local y into world radius, height, mesh and bounds, and tells the
 * simulation when its size changes.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "ShapeMesh.h"
#include "engine/Object.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

float CapsuleCollider::WorldRadius() const {
  const Vec3 s = glm::abs(GetTransform().LossyScale());
  return std::abs(radius_) * std::max(s.x, s.z);
}

// At least as tall as its two caps, so the half height less the radius used below cannot go
// negative: radius 0.5, height 2 and scale (2, 1, 1) give radius 1 and height 2, a sphere.
float CapsuleCollider::WorldHeight() const {
  const float h = std::abs(height_ * GetTransform().LossyScale().y);
  return std::max(h, 2.f * WorldRadius());
}

void CapsuleCollider::AppendWorldGeometry(std::vector<float>& xyz,
                                          std::vector<int>& triangles) const {
  const Quat q = GetTransform().Rotation();
  const float r = WorldRadius();
  physics_detail::AppendRoundShape(xyz, triangles, WorldCenter(), q * Vec3(0, 1, 0),
                                   q * Vec3(1, 0, 0), q * Vec3(0, 0, 1), r,
                                   WorldHeight() * 0.5f - r);
}

Bounds CapsuleCollider::WorldBounds() const {
  const float r = WorldRadius();
  const Vec3 axis = GetTransform().Rotation() * Vec3(0, 1, 0) * (WorldHeight() * 0.5f - r);
  const Vec3 c = WorldCenter();
  Bounds b = Bounds::FromMinMax(c - axis, c + axis);
  // The box so far holds only the segment between the cap centres; the radius pads it on each
  // axis.
  b.extents += Vec3(r);
  return b;
}

}  // namespace engine
