#pragma once
// Triangle helpers shared by the collider shapes' world geometry.
#include <vector>

#include "engine/Math.h"

namespace engine::physics_detail {

// Appends a vertex and returns its index.
int AddVertex(std::vector<float>& xyz, const Vec3& p);
// Appends triangle (a, b, c), turned so that its normal points away from `inside`, a point
// inside the (convex) shape.
void AddTriangle(const std::vector<float>& xyz, std::vector<int>& tris, int a, int b, int c,
                 const Vec3& inside);
// A sphere (halfLength 0) or a capsule around `center`: `axis` the unit long axis, `side1` and
// `side2` unit vectors across it, `radius` and `halfLength` (half the straight part) in world
// units.
void AppendRoundShape(std::vector<float>& xyz, std::vector<int>& tris, const Vec3& center,
                      const Vec3& axis, const Vec3& side1, const Vec3& side2, float radius,
                      float halfLength);

}  // namespace engine::physics_detail
