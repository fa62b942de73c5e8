#pragma once
#include "engine/Math.h"

namespace engine {

// A half-line in world units: where it starts and its unit direction.
struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};

  [[nodiscard]] Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
