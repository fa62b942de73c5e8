#include "engine/navigation/NavMeshGeometry.h"

namespace engine {

void NavMeshGeometry::Clear() {
  xyz.clear();
  triangles.clear();
  walkable.clear();
}

void NavMeshGeometry::MarkAppended(bool isWalkable) {
  walkable.resize(TriangleCount(), isWalkable ? 1 : 0);
}

void NavMeshGeometry::AddBox(const Vec3& center, const Vec3& size, bool isWalkable) {
  MarkAppended(false);  // triangles appended before without a kind are obstacles
  const int base = static_cast<int>(xyz.size() / 3);
  const Vec3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    xyz.push_back(center.x + ((i & 1) ? h.x : -h.x));
    xyz.push_back(center.y + ((i & 2) ? h.y : -h.y));
    xyz.push_back(center.z + ((i & 4) ? h.z : -h.z));
  }
  // Corner i has +x when bit 0 is set, +y for bit 1, +z for bit 2. Two triangles per face.
  static constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& f : kFaces) {
    for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) triangles.push_back(base + k);
  }
  MarkAppended(isWalkable);
}

void NavMeshGeometry::Append(const NavMeshGeometry& other) {
  MarkAppended(false);
  const int base = static_cast<int>(xyz.size() / 3);
  xyz.insert(xyz.end(), other.xyz.begin(), other.xyz.end());
  for (int t : other.triangles) triangles.push_back(base + t);
  walkable.insert(walkable.end(), other.walkable.begin(), other.walkable.end());
  walkable.resize(TriangleCount(), 0);
}

}  // namespace engine
