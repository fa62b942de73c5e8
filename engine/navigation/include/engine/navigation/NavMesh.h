#pragma once
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Result.h"
#include "engine/navigation/NavMeshBuildSettings.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshPath.h"

namespace engine {

// A baked walkable mesh (one tile covering the level) and the queries on it.
class NavMesh {
 public:
  struct Impl;  // the library objects; the module's sources only
  explicit NavMesh(std::unique_ptr<Impl> impl);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Fails with the reason when the geometry yields no walkable polygon or the build fails.
  // Allocates: a load-time operation.
  [[nodiscard]] static Result<std::unique_ptr<NavMesh>> Bake(const NavMeshGeometry& geometry,
                                                             const NavMeshBuildSettings& settings);

  // The nearest point of the mesh within `halfExtents` (world units) of `point`.
  [[nodiscard]] bool SamplePosition(const Vec3& point, const Vec3& halfExtents, Vec3* out) const;
  [[nodiscard]] bool SamplePosition(const Vec3& point, Vec3* out) const;
  // The path between the mesh points nearest `from` and `to`; reuses `out`'s storage.
  NavMeshPathStatus CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& out) const;

  [[nodiscard]] int PolygonCount() const;
  [[nodiscard]] const NavMeshBuildSettings& Settings() const;
  [[nodiscard]] Impl& GetImpl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
