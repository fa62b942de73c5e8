// The shapes' meshes: in the unit cube, unit normals, closed and turned outward.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/MeshData.h"

namespace {

using engine::MeshShape;
using engine::Vec3;

constexpr float kPi = 3.14159265f;

// The volume enclosed by the triangles (divergence theorem): positive only when every face
// points outward, and the true volume only when the surface is closed.
float SignedVolume(const engine::MeshData& m) {
  float v = 0.f;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3& a = m.vertices[m.indices[i]].position;
    const Vec3& b = m.vertices[m.indices[i + 1]].position;
    const Vec3& c = m.vertices[m.indices[i + 2]].position;
    v += glm::dot(a, glm::cross(b, c)) / 6.f;
  }
  return v;
}

TEST(MeshDataTest, EachShapeFillsTheUnitCubeWithOutwardUnitNormals) {
  const struct {
    MeshShape shape;
    size_t vertices;  // at 24 segments
    float volume;     // of the ideal shape; 0 for the open plane
    Vec3 min, max;
  } cases[] = {
      {MeshShape::Box, 24, 1.f, Vec3(-0.5f), Vec3(0.5f)},
      {MeshShape::Plane, 4, 0.f, {-0.5f, 0.f, -0.5f}, {0.5f, 0.f, 0.5f}},
      // wall rings 2 × 25, two discs of 26
      {MeshShape::Cylinder, 102, kPi / 4.f, Vec3(-0.5f), Vec3(0.5f)},
      // wall rings 2 × 25, one disc of 26
      {MeshShape::Cone, 76, kPi / 12.f, Vec3(-0.5f), Vec3(0.5f)},
      // 17 rings (8 steps per half, the equator shared) × 25
      {MeshShape::Sphere, 425, kPi / 6.f, Vec3(-0.5f), Vec3(0.5f)},
      // 18 rings (two caps of 9) × 25; a wall of π/4 × 0.5 and an ellipsoid of caps
      {MeshShape::Capsule, 450, kPi / 8.f + kPi / 12.f, Vec3(-0.5f), Vec3(0.5f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    const engine::MeshData m = engine::BuildMesh(c.shape, 24);
    EXPECT_EQ(m.vertices.size(), c.vertices);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : m.vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], c.min[k], 1e-5f);
      EXPECT_NEAR(hi[k], c.max[k], 1e-5f);
    }
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      ASSERT_LT(m.indices[i], m.vertices.size());
      const auto& a = m.vertices[m.indices[i]];
      const Vec3 face = glm::cross(m.vertices[m.indices[i + 1]].position - a.position,
                                   m.vertices[m.indices[i + 2]].position - a.position);
      ASSERT_GT(glm::length(face), 0.f) << "degenerate triangle " << i / 3;
      EXPECT_GT(glm::dot(face, a.normal), 0.f) << "triangle " << i / 3 << " faces inward";
    }
    // Polygons fall a little short of the round shapes they approximate.
    if (c.volume > 0.f) {
      EXPECT_GT(SignedVolume(m), c.volume * 0.97f);
      EXPECT_LE(SignedVolume(m), c.volume * 1.0001f);
    }
  }
}

TEST(MeshDataTest, RoundShapesFollowTheSegmentCountAndKeepAtLeastThree) {
  EXPECT_EQ(engine::BuildMesh(MeshShape::Cylinder, 8).vertices.size(), 4u * 9 + 2);
  EXPECT_EQ(engine::BuildMesh(MeshShape::Cylinder, 1).vertices.size(),
            engine::BuildMesh(MeshShape::Cylinder, 3).vertices.size());
}

}  // namespace
