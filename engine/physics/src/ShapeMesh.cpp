/*
 * Builds triangle meshes in two growing buffers: three floats per vertex, three indices per
 * triangle. Vertices must be appended before a triangle names them, because its winding is worked
 * out from their positions. Indices count from the start of the vertex buffer, so several shapes
 * can share one.
 */
#include "ShapeMesh.h"

#include <cmath>

namespace engine::physics_detail {

namespace {
constexpr int kSegments = 12;     // around the axis
constexpr int kRingsPerHalf = 4;  // from a pole to the equator
constexpr float kPi = 3.14159265358979f;

Vec3 VertexAt(const std::vector<float>& xyz, int i) {
  const size_t k = static_cast<size_t>(i) * 3;
  return {xyz[k], xyz[k + 1], xyz[k + 2]};
}
}  // namespace

int AddVertex(std::vector<float>& xyz, const Vec3& p) {
  xyz.push_back(p.x);
  xyz.push_back(p.y);
  xyz.push_back(p.z);
  return static_cast<int>(xyz.size() / 3 - 1);
}

void AddTriangle(const std::vector<float>& xyz, std::vector<int>& tris, int a, int b, int c,
                 const Vec3& inside) {
  const Vec3 pa = VertexAt(xyz, a), pb = VertexAt(xyz, b), pc = VertexAt(xyz, c);
  const Vec3 n = glm::cross(pb - pa, pc - pa);
  const Vec3 out = (pa + pb + pc) / 3.f - inside;
  // Swapping two corners reverses the normal, so callers may pass them in either order.
  if (glm::dot(n, out) < 0.f) std::swap(b, c);
  tris.push_back(a);
  tris.push_back(b);
  tris.push_back(c);
}

void AppendRoundShape(std::vector<float>& xyz, std::vector<int>& tris, const Vec3& center,
                      const Vec3& axis, const Vec3& side1, const Vec3& side2, float radius,
                      float halfLength) {
  // Rings from the top pole down: (offset along the axis, ring radius).
  struct Ring {
    float offset, radius;
  };
  // A capsule fills 4 + 1 + 3 = 8 entries and a sphere 7.
  Ring rings[2 * kRingsPerHalf + 1];
  int count = 0;
  for (int k = 1; k <= kRingsPerHalf; ++k) {
    const float t = static_cast<float>(k) / kRingsPerHalf * (kPi * 0.5f);
    rings[count++] = {halfLength + radius * std::cos(t), radius * std::sin(t)};
  }
  // A capsule needs a second equator at the far end of its straight part; on a sphere both would
  // coincide and give a band of zero-area triangles.
  if (halfLength > 0.f) rings[count++] = {-halfLength, radius};
  for (int k = kRingsPerHalf - 1; k >= 1; --k) {
    const float t = static_cast<float>(k) / kRingsPerHalf * (kPi * 0.5f);
    rings[count++] = {-halfLength - radius * std::cos(t), radius * std::sin(t)};
  }
  const int top = AddVertex(xyz, center + axis * (halfLength + radius));
  const int first = static_cast<int>(xyz.size() / 3);
  for (int r = 0; r < count; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const float a = 2.f * kPi * static_cast<float>(s) / kSegments;
      const Vec3 across = side1 * std::cos(a) + side2 * std::sin(a);
      AddVertex(xyz, center + axis * rings[r].offset + across * rings[r].radius);
    }
  }
  const int bottom = AddVertex(xyz, center - axis * (halfLength + radius));
  // The modulo closes the ring: segment 12 is segment 0 again.
  auto at = [&](int r, int s) { return first + r * kSegments + (s % kSegments); };
  // Each segment is a strip from pole to pole: one cap triangle, two per gap between rings, one
  // cap. A sphere gets 12 * (1 + 12 + 1) = 168 triangles.
  for (int s = 0; s < kSegments; ++s) {
    AddTriangle(xyz, tris, top, at(0, s), at(0, s + 1), center);
    for (int r = 0; r + 1 < count; ++r) {
      AddTriangle(xyz, tris, at(r, s), at(r + 1, s), at(r + 1, s + 1), center);
      AddTriangle(xyz, tris, at(r, s), at(r + 1, s + 1), at(r, s + 1), center);
    }
    AddTriangle(xyz, tris, bottom, at(count - 1, s + 1), at(count - 1, s), center);
  }
}

}  // namespace engine::physics_detail
