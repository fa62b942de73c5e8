#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine {

// Triangles to bake, in world units. Each triangle is walkable ground (where its slope allows)
// or part of an obstacle (it blocks, and agents keep their radius away from it). Faces count
// whichever way they are wound.
struct NavMeshGeometry {
  std::vector<float> xyz;         // x, y, z per vertex
  std::vector<int> triangles;     // three indices into the vertices per triangle
  std::vector<uint8_t> walkable;  // per triangle: 1 ground, 0 obstacle

  void Clear();
  [[nodiscard]] size_t TriangleCount() const { return triangles.size() / 3; }
  // Gives the triangles appended to `triangles` since the last call their kind. Triangles
  // left without a kind bake as obstacles.
  void MarkAppended(bool isWalkable);
  // An axis-aligned box: center and full size in world units.
  void AddBox(const Vec3& center, const Vec3& size, bool isWalkable);
  // Appends another geometry (its indices shifted).
  void Append(const NavMeshGeometry& other);
};

}  // namespace engine
