#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere around the collider's centre; the largest axis of the object's scale applies.
class SphereCollider : public Collider {
 public:
  [[nodiscard]] ColliderShape Shape() const override { return ColliderShape::Sphere; }
  [[nodiscard]] float Radius() const { return radius_; }
  void SetRadius(float radius);
  [[nodiscard]] float WorldRadius() const;  // world units

  void AppendWorldGeometry(std::vector<float>& xyz, std::vector<int>& triangles) const override;
  [[nodiscard]] Bounds WorldBounds() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
