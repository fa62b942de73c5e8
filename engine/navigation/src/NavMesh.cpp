#include "engine/navigation/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "NavMeshImpl.h"

namespace engine {

namespace {

// The Recast build stages, freed together whatever stage the build stops at.
struct BuildStages {
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* compact = rcAllocCompactHeightfield();
  rcContourSet* contours = rcAllocContourSet();
  rcPolyMesh* polys = rcAllocPolyMesh();
  rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
  BuildStages() = default;
  BuildStages(const BuildStages&) = delete;
  BuildStages& operator=(const BuildStages&) = delete;
  ~BuildStages() {
    rcFreePolyMeshDetail(detail);
    rcFreePolyMesh(polys);
    rcFreeContourSet(contours);
    rcFreeCompactHeightfield(compact);
    rcFreeHeightField(solid);
  }
};

// Ground triangles flat enough to walk get the walkable area, whichever way they face: the
// colliders' winding is not ours to rely on. Obstacles keep the null area, so they block.
void MarkAreas(const NavMeshGeometry& g, float maxSlopeDegrees, std::vector<unsigned char>& areas) {
  const float minUp = std::cos(glm::radians(maxSlopeDegrees));
  const size_t count = g.TriangleCount();
  areas.assign(count, RC_NULL_AREA);
  for (size_t t = 0; t < count; ++t) {
    if (t >= g.walkable.size() || !g.walkable[t]) continue;
    const float* a = &g.xyz[3 * static_cast<size_t>(g.triangles[3 * t])];
    const float* b = &g.xyz[3 * static_cast<size_t>(g.triangles[3 * t + 1])];
    const float* c = &g.xyz[3 * static_cast<size_t>(g.triangles[3 * t + 2])];
    const Vec3 n = glm::cross(Vec3(b[0] - a[0], b[1] - a[1], b[2] - a[2]),
                              Vec3(c[0] - a[0], c[1] - a[1], c[2] - a[2]));
    const float len = glm::length(n);
    if (len > 0.f && std::fabs(n.y) / len >= minUp) areas[t] = RC_WALKABLE_AREA;
  }
}

}  // namespace

NavMesh::Impl::~Impl() {
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

dtPolyRef NavMesh::Impl::Nearest(const float* pos, const float* halfExtents, float* nearest) const {
  dtPolyRef ref = 0;
  const dtStatus status = query->findNearestPoly(pos, halfExtents, &filter, &ref, nearest);
  // The query "succeeds" with ref 0 when nothing is in range: the ref is what counts.
  return dtStatusFailed(status) ? 0 : ref;
}

int NavMesh::Impl::FindPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                            const float* endPos, dtPolyRef* path, int maxPath,
                            bool* partial) const {
  int count = 0;
  const dtStatus status =
      query->findPath(startRef, endRef, startPos, endPos, &filter, path, &count, maxPath);
  if (dtStatusFailed(status) || count == 0) return 0;
  *partial = path[count - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
  return count;
}

int NavMesh::Impl::StraightPath(const float* startPos, const float* endPos, const dtPolyRef* path,
                                int count) const {
  int points = 0;
  const dtStatus status =
      query->findStraightPath(startPos, endPos, path, count, straightScratch.data(), nullptr,
                              nullptr, &points, kMaxStraightPoints, 0);
  return dtStatusFailed(status) ? 0 : points;
}

float NavMesh::Impl::StraightLength(const float* startPos, const float* endPos,
                                    const dtPolyRef* path, int count) const {
  const int points = StraightPath(startPos, endPos, path, count);
  if (points == 0) return dtVdist(startPos, endPos);
  const float* p = straightScratch.data();
  float length = dtVdist(startPos, p);
  for (int i = 1; i < points; ++i) length += dtVdist(p + 3 * (i - 1), p + 3 * i);
  // A corridor with more corners than the buffer holds: the rest as the crow flies.
  length += dtVdist(p + 3 * (points - 1), endPos);
  return length;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

int NavMesh::PolygonCount() const { return impl_->polygons; }
const NavMeshBuildSettings& NavMesh::Settings() const { return impl_->settings; }

bool NavMesh::SamplePosition(const Vec3& point, Vec3* out) const {
  return SamplePosition(point, impl_->settings.queryExtents, out);
}

bool NavMesh::SamplePosition(const Vec3& point, const Vec3& halfExtents, Vec3* out) const {
  Vec3 nearest;
  if (!impl_->Nearest(Ptr(point), Ptr(halfExtents), Ptr(nearest))) return false;
  if (out) *out = nearest;
  return true;
}

NavMeshPathStatus NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& out) const {
  out.Clear();
  const float* ext = Ptr(impl_->settings.queryExtents);
  Vec3 start, end;
  const dtPolyRef startRef = impl_->Nearest(Ptr(from), ext, Ptr(start));
  const dtPolyRef endRef = impl_->Nearest(Ptr(to), ext, Ptr(end));
  if (!startRef || !endRef) return out.status;
  dtPolyRef* path = impl_->pathScratch.data();
  bool partial = false;
  const int count =
      impl_->FindPath(startRef, endRef, Ptr(start), Ptr(end), path, kMaxPathPolys, &partial);
  if (count == 0) return out.status;
  if (partial) impl_->query->closestPointOnPoly(path[count - 1], Ptr(end), Ptr(end), nullptr);
  const int points = impl_->StraightPath(Ptr(start), Ptr(end), path, count);
  const float* p = impl_->straightScratch.data();
  for (int i = 0; i < points; ++i) out.corners.emplace_back(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
  out.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
  return out.status;
}

// One tile over the whole geometry, through the usual Recast stages: rasterise, filter the
// spans a character cannot stand on, erode by the agent radius, split into regions, trace
// their contours, make convex polygons and a height detail mesh, then the Detour tile.
Result<std::unique_ptr<NavMesh>> NavMesh::Bake(const NavMeshGeometry& g,
                                               const NavMeshBuildSettings& s) {
  const int vertexCount = static_cast<int>(g.xyz.size() / 3);
  const int triangleCount = static_cast<int>(g.TriangleCount());
  if (triangleCount == 0) return Fail("no geometry to bake");
  for (int index : g.triangles)
    if (index < 0 || index >= vertexCount) return Fail("a triangle index is out of range");

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  // Rounded towards the safe side; the epsilons absorb 1.8f / 0.1f = 17.99998.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch - 1e-3f));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch + 1e-3f));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs - 1e-3f));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = s.maxSimplificationError;
  cfg.minRegionArea = s.minRegionArea;
  cfg.mergeRegionArea = s.mergeRegionArea;
  cfg.maxVertsPerPoly = std::clamp(s.maxVertsPerPoly, 3, DT_VERTS_PER_POLYGON);
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f * cfg.cs ? 0.f : s.detailSampleDistance;
  cfg.detailSampleMaxError = s.detailSampleMaxError;
  rcCalcBounds(g.xyz.data(), vertexCount, cfg.bmin, cfg.bmax);
  // Recast puts a flat surface on the top of its voxel, up to a cell above the surface, and
  // which voxel a surface lying on a voxel boundary falls in is down to rounding. With the grid
  // half a cell lower, such surfaces come out exactly half a cell high; the mesh is lowered by
  // that half cell at the end, so heights are off by half a cell at most.
  const float lift = 0.5f * cfg.ch;
  cfg.bmin[1] -= lift;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  BuildStages st;
  std::vector<unsigned char> areas;
  MarkAreas(g, s.maxSlope, areas);

  if (!rcCreateHeightfield(&ctx, *st.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                           cfg.ch))
    return Fail("cannot allocate the height field");
  if (!rcRasterizeTriangles(&ctx, g.xyz.data(), vertexCount, g.triangles.data(), areas.data(),
                            triangleCount, *st.solid, cfg.walkableClimb))
    return Fail("cannot rasterise the geometry");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *st.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *st.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *st.solid);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *st.solid,
                                 *st.compact))
    return Fail("cannot build the compact height field");
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *st.compact))
    return Fail("cannot erode the walkable area");
  if (!rcBuildDistanceField(&ctx, *st.compact)) return Fail("cannot build the distance field");
  if (!rcBuildRegions(&ctx, *st.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Fail("cannot build the regions");
  if (!rcBuildContours(&ctx, *st.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *st.contours))
    return Fail("cannot trace the contours");
  if (!rcBuildPolyMesh(&ctx, *st.contours, cfg.maxVertsPerPoly, *st.polys))
    return Fail("cannot build the polygons");
  if (st.polys->npolys == 0) return Fail("no walkable surface");
  if (!rcBuildPolyMeshDetail(&ctx, *st.polys, *st.compact, cfg.detailSampleDist,
                             cfg.detailSampleMaxError, *st.detail))
    return Fail("cannot build the detail mesh");

  // Flags 0 would make the default filter reject every polygon: walkable ones get flag 1.
  for (int i = 0; i < st.polys->npolys; ++i) {
    const bool walk = st.polys->areas[i] == RC_WALKABLE_AREA;
    st.polys->areas[i] = 0;
    st.polys->flags[i] = walk ? 1 : 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = st.polys->verts;
  params.vertCount = st.polys->nverts;
  params.polys = st.polys->polys;
  params.polyAreas = st.polys->areas;
  params.polyFlags = st.polys->flags;
  params.polyCount = st.polys->npolys;
  params.nvp = st.polys->nvp;
  params.detailMeshes = st.detail->meshes;
  params.detailVerts = st.detail->verts;
  params.detailVertsCount = st.detail->nverts;
  params.detailTris = st.detail->tris;
  params.detailTriCount = st.detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, st.polys->bmin);
  rcVcopy(params.bmax, st.polys->bmax);
  params.bmin[1] -= lift;
  params.bmax[1] -= lift;
  for (int i = 0; i < st.detail->nverts; ++i) st.detail->verts[3 * i + 1] -= lift;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize))
    return Fail("cannot create the mesh data (too many vertices?)");

  auto impl = std::make_unique<Impl>();
  impl->settings = s;
  impl->polygons = st.polys->npolys;
  impl->mesh = dtAllocNavMesh();
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return Fail("cannot initialise the mesh");
  }
  impl->query = dtAllocNavMeshQuery();
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kQueryNodes)))
    return Fail("cannot initialise the mesh queries");
  return std::make_unique<NavMesh>(std::move(impl));
}

}  // namespace engine
