#include "engine/render/MeshData.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

uint16_t Add(MeshData& m, Vec3 p, Vec3 n) {
  m.vertices.push_back({p, glm::normalize(n)});
  return static_cast<uint16_t>(m.vertices.size() - 1);
}

// Adds a triangle turned so that its face points along `outward`.
void Tri(MeshData& m, uint16_t a, uint16_t b, uint16_t c, Vec3 outward) {
  const Vec3& pa = m.vertices[a].position;
  const Vec3 face = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
  if (glm::dot(face, outward) < 0.f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

void Quad(MeshData& m, Vec3 center, Vec3 u, Vec3 v, Vec3 n) {
  const uint16_t a = Add(m, center - u - v, n), b = Add(m, center + u - v, n);
  const uint16_t c = Add(m, center + u + v, n), d = Add(m, center - u + v, n);
  Tri(m, a, b, c, n);
  Tri(m, a, c, d, n);
}

void Box(MeshData& m) {
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    const Vec3 n = axes[i], u = axes[(i + 1) % 3] * 0.5f, v = axes[(i + 2) % 3] * 0.5f;
    Quad(m, n * 0.5f, u, v, n);
    Quad(m, -n * 0.5f, u, v, -n);
  }
}

// A flat disc at height y facing up (+1) or down (−1).
void Disc(MeshData& m, float y, float facing, int segments) {
  const Vec3 n(0, facing, 0);
  const uint16_t center = Add(m, {0, y, 0}, n);
  const uint16_t first = static_cast<uint16_t>(m.vertices.size());
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    Add(m, {0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n);
  }
  for (int i = 0; i < segments; ++i)
    Tri(m, center, static_cast<uint16_t>(first + i), static_cast<uint16_t>(first + i + 1), n);
}

// Rings of a surface of revolution, each (radius, y, normal radial part, normal y), joined in
// bands: spheres, capsules, cylinder and cone walls.
struct Ring {
  float radius, y, nr, ny;
};
void Revolve(MeshData& m, const std::vector<Ring>& rings, int segments) {
  const uint16_t base = static_cast<uint16_t>(m.vertices.size());
  const int stride = segments + 1;
  for (const Ring& r : rings)
    for (int i = 0; i <= segments; ++i) {
      const float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
      const float c = std::cos(a), s = std::sin(a);
      Add(m, {r.radius * c, r.y, r.radius * s}, {r.nr * c, r.ny, r.nr * s});
    }
  for (size_t k = 0; k + 1 < rings.size(); ++k)
    for (int i = 0; i < segments; ++i) {
      const auto at = [&](size_t ring, int seg) {
        return static_cast<uint16_t>(base + ring * stride + seg);
      };
      const uint16_t a = at(k, i), b = at(k, i + 1), c = at(k + 1, i + 1), d = at(k + 1, i);
      // Outward is the average normal of the band's corners; degenerate triangles at the poles
      // are skipped.
      const Vec3 out =
          m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal + m.vertices[d].normal;
      if (rings[k].radius > 0.f) Tri(m, a, b, c, out);
      if (rings[k + 1].radius > 0.f) Tri(m, a, c, d, out);
    }
}

// An ellipsoidal cap from the equator (phi 0) to the pole, for the sphere and the capsule.
void AddCap(std::vector<Ring>& rings, float centerY, float radiusY, bool top, int steps) {
  for (int j = 0; j <= steps; ++j) {
    const int k = top ? j : steps - j;
    const float phi = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(steps);
    const float sign = top ? 1.f : -1.f;
    const float r = 0.5f * std::cos(phi);
    const float y = centerY + sign * radiusY * std::sin(phi);
    // The normal of an ellipsoid (0.5, radiusY, 0.5) is the position over the squared radii.
    const Vec3 n = glm::normalize(Vec3(std::cos(phi) / 0.5f, sign * std::sin(phi) / radiusY, 0.f));
    rings.push_back({k == steps ? 0.f : r, y, n.x, n.y});
  }
}

}  // namespace

MeshData BuildMesh(MeshShape shape, int segments) {
  segments = std::max(segments, 3);
  const int capSteps = std::max(segments / 3, 2);
  MeshData m;
  std::vector<Ring> rings;
  switch (shape) {
    case MeshShape::Box:
      Box(m);
      break;
    case MeshShape::Plane:
      Quad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, {0, 1, 0});
      break;
    case MeshShape::Cylinder:
      Revolve(m, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, segments);
      Disc(m, 0.5f, 1.f, segments);
      Disc(m, -0.5f, -1.f, segments);
      break;
    case MeshShape::Cone: {
      // The wall's normal leans up by the slope: radius 0.5 over height 1.
      const Vec3 n = glm::normalize(Vec3(1.f, 0.5f, 0.f));
      Revolve(m, {{0.5f, -0.5f, n.x, n.y}, {0.f, 0.5f, n.x, n.y}}, segments);
      Disc(m, -0.5f, -1.f, segments);
      break;
    }
    case MeshShape::Sphere:
      AddCap(rings, 0.f, 0.5f, false, capSteps);
      rings.pop_back();  // the equator is the top cap's first ring
      AddCap(rings, 0.f, 0.5f, true, capSteps);
      Revolve(m, rings, segments);
      break;
    case MeshShape::Capsule:
      // Caps of height 0.25 on a wall of height 0.5: a pill of the unit cube.
      AddCap(rings, -0.25f, 0.25f, false, capSteps);
      AddCap(rings, 0.25f, 0.25f, true, capSteps);
      Revolve(m, rings, segments);
      break;
  }
  return m;
}

}  // namespace engine
