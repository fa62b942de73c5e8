#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along the object's local y axis around the collider's centre: `height` is the
// whole length, caps included (never less than two radii). The larger of the object's x and z
// scale applies to the radius, its y scale to the height.
class CapsuleCollider : public Collider {
 public:
  [[nodiscard]] ColliderShape Shape() const override { return ColliderShape::Capsule; }
  [[nodiscard]] float Radius() const { return radius_; }
  void SetRadius(float radius);
  [[nodiscard]] float Height() const { return height_; }
  void SetHeight(float height);
  // World units; the height includes both caps and is at least twice the radius.
  [[nodiscard]] float WorldRadius() const;
  [[nodiscard]] float WorldHeight() const;

  void AppendWorldGeometry(std::vector<float>& xyz, std::vector<int>& triangles) const override;
  [[nodiscard]] Bounds WorldBounds() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
};

}  // namespace engine
