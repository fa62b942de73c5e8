#pragma once
#include "engine/Math.h"

namespace engine {

class Collider;

// What a ray or line cast hit first. The collider is owned by its object: valid until that is
// destroyed (at the end of the frame of Destroy).
struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point{0.f};       // world position of the hit
  Vec3 normal{0.f};      // surface normal at the hit, unit length, facing the ray's origin
  float distance = 0.f;  // world units from the ray's origin along its direction
};

}  // namespace engine
