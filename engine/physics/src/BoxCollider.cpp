#include "engine/physics/BoxCollider.h"

#include "ShapeMesh.h"
#include "engine/Object.h"

namespace engine {

void BoxCollider::SetSize(const Vec3& size) {
  size_ = size;
  ShapeChanged();
}

Vec3 BoxCollider::WorldHalfExtents() const {
  return glm::abs(size_ * GetTransform().LossyScale()) * 0.5f;
}

namespace {
// Corner i of the box has its x, y, z at the high side when bit 0, 1, 2 is set.
void Corners(const BoxCollider& box, Vec3 (&out)[8]) {
  const glm::mat4 m = box.GetTransform().LocalToWorld();
  const Vec3 h = box.Size() * 0.5f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 local =
        box.Center() + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    out[i] = Vec3(m * Vec4(local, 1.f));
  }
}
}  // namespace

void BoxCollider::AppendWorldGeometry(std::vector<float>& xyz, std::vector<int>& triangles) const {
  Vec3 c[8];
  Corners(*this, c);
  const int base = static_cast<int>(xyz.size() / 3);
  for (const Vec3& p : c) physics_detail::AddVertex(xyz, p);
  // Each face as a cycle of corners; the winding is fixed against the centre.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  const Vec3 inside = WorldCenter();
  for (const auto& f : kFaces) {
    physics_detail::AddTriangle(xyz, triangles, base + f[0], base + f[1], base + f[2], inside);
    physics_detail::AddTriangle(xyz, triangles, base + f[0], base + f[2], base + f[3], inside);
  }
}

Bounds BoxCollider::WorldBounds() const {
  Vec3 c[8];
  Corners(*this, c);
  Bounds b{c[0], Vec3(0.f)};
  for (int i = 1; i < 8; ++i) b.Encapsulate(c[i]);
  return b;
}

}  // namespace engine
