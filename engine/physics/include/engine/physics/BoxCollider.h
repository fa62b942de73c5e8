#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` (object-local units) around the collider's centre.
class BoxCollider : public Collider {
 public:
  [[nodiscard]] ColliderShape Shape() const override { return ColliderShape::Box; }
  [[nodiscard]] const Vec3& Size() const { return size_; }
  void SetSize(const Vec3& size);
  // Half the size in world units (the object's scale applied, absolute).
  [[nodiscard]] Vec3 WorldHalfExtents() const;

  void AppendWorldGeometry(std::vector<float>& xyz, std::vector<int>& triangles) const override;
  [[nodiscard]] Bounds WorldBounds() const override;

 private:
  Vec3 size_{1.f};
};

}  // namespace engine
