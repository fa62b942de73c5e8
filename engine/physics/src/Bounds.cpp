/*
 * Keeps an axis-aligned box as centre and half extents; growing it goes through corner form and
 * back, while the tests compare centre distances per axis.
 */
#include "engine/physics/Bounds.h"

namespace engine {

Bounds Bounds::FromMinMax(const Vec3& min, const Vec3& max) {
  const Vec3 lo = glm::min(min, max);
  const Vec3 hi = glm::max(min, max);
  return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Bounds::Encapsulate(const Vec3& point) {
  *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
  *this = FromMinMax(glm::min(Min(), other.Min()), glm::max(Max(), other.Max()));
}

bool Bounds::Contains(const Vec3& point) const {
  const Vec3 d = glm::abs(point - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// Boxes that only touch count as meeting: centres 3 apart on x with extents 1 and 2 give 3 <= 3.
bool Bounds::Intersects(const Bounds& other) const {
  const Vec3 d = glm::abs(other.center - center);
  const Vec3 r = extents + other.extents;
  return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

}  // namespace engine
