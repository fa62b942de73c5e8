#pragma once
#include "engine/Math.h"

namespace engine {

// An axis-aligned box in world units: a centre and half sizes.
struct Bounds {
  Vec3 center{0.f};
  Vec3 extents{0.f};  // half the size along each axis, never negative

  [[nodiscard]] static Bounds FromMinMax(const Vec3& min, const Vec3& max);
  [[nodiscard]] Vec3 Min() const { return center - extents; }
  [[nodiscard]] Vec3 Max() const { return center + extents; }
  [[nodiscard]] Vec3 Size() const { return extents * 2.f; }

  // Grows the box to enclose a point or another box.
  void Encapsulate(const Vec3& point);
  void Encapsulate(const Bounds& other);
  // Boundaries count as inside.
  [[nodiscard]] bool Contains(const Vec3& point) const;
  [[nodiscard]] bool Intersects(const Bounds& other) const;
};

}  // namespace engine
