/*
 * Gives a sphere collider its world-space radius, bounds and triangle mesh, all following from the
 * transform's scale and the collider's centre.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "ShapeMesh.h"
#include "engine/Object.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

// The largest axis scale wins, signs dropped: radius 0.5 under scale (1, -3, 2) gives 1.5.
float SphereCollider::WorldRadius() const {
  const Vec3 s = glm::abs(GetTransform().LossyScale());
  return std::abs(radius_) * std::max(s.x, std::max(s.y, s.z));
}

void SphereCollider::AppendWorldGeometry(std::vector<float>& xyz,
                                         std::vector<int>& triangles) const {
  physics_detail::AppendRoundShape(xyz, triangles, WorldCenter(), Vec3(0, 1, 0), Vec3(1, 0, 0),
                                   Vec3(0, 0, 1), WorldRadius(), 0.f);
}

Bounds SphereCollider::WorldBounds() const { return Bounds{WorldCenter(), Vec3(WorldRadius())}; }

}  // namespace engine
