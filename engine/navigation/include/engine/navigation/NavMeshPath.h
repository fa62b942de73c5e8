#pragma once
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class NavMeshPathStatus {
  Complete,  // ends at the destination (its nearest point on the mesh)
  Partial,   // the destination cannot be reached: ends at the nearest reachable point
  Invalid,   // no path: start or destination off the mesh, or no mesh
};

// A path as the corners an agent walks through, start and end included (world units).
struct NavMeshPath {
  std::vector<Vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::Invalid;

  void Clear() {
    corners.clear();
    status = NavMeshPathStatus::Invalid;
  }
  // World units along the corners.
  [[nodiscard]] float Length() const;
};

}  // namespace engine
