#include <gtest/gtest.h>

#include "engine/navigation/NavMesh.h"

namespace {

using engine::NavMesh;
using engine::NavMeshGeometry;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vec3;

// A 20 x 20 floor, its top at y = 0.
NavMeshGeometry Floor() {
  NavMeshGeometry g;
  g.AddBox({0, -0.1f, 0}, {20, 0.2f, 20}, true);
  return g;
}

TEST(NavMeshTest, PathGoesRoundAnObstacle) {
  NavMeshGeometry g = Floor();
  g.AddBox({0, 1, 0}, {2, 2, 8}, false);  // a wall across the straight line
  engine::Result<std::unique_ptr<NavMesh>> baked = NavMesh::Bake(g, {});
  ASSERT_TRUE(baked) << baked.error_or("");
  const std::unique_ptr<NavMesh> mesh = std::move(*baked);

  NavMeshPath path;
  const Vec3 from(-5, 0, 0), to(5, 0, 0);
  ASSERT_EQ(mesh->CalculatePath(from, to, path), NavMeshPathStatus::Complete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_GT(path.Length(), glm::distance(from, to) + 1.f);
  EXPECT_NEAR(path.corners.front().x, -5, 0.01f);
  EXPECT_NEAR(path.corners.back().x, 5, 0.01f);
  // Corners keep the agent radius (0.4) from the wall, ends of the wall at z = +-4.
  for (const Vec3& c : path.corners) {
    EXPECT_NEAR(c.y, 0.f, 0.15f);
    EXPECT_FALSE(std::abs(c.x) < 1.3f && std::abs(c.z) < 4.3f) << c.x << ", " << c.z;
  }
}

}  // namespace
