#pragma once
// The library side of NavMesh, shared by the module's sources only.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>

#include "engine/navigation/NavMesh.h"

namespace engine {

// Longest corridor, in polygons: the crowd keeps corridors of this size.
inline constexpr int kMaxPathPolys = 256;
inline constexpr int kMaxStraightPoints = 256;
inline constexpr int kQueryNodes = 2048;

struct NavMesh::Impl {
  Impl() = default;
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The nearest polygon within `halfExtents` of `pos`; 0 when none.
  dtPolyRef Nearest(const float* pos, const float* halfExtents, float* nearest) const;
  // A corridor from start to end; the count (0 on failure). `partial` when it stops short.
  int FindPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
               dtPolyRef* path, int maxPath, bool* partial) const;
  // The corners of the corridor into the scratch buffer; their count.
  int StraightPath(const float* startPos, const float* endPos, const dtPolyRef* path,
                   int count) const;
  // World units along the corners of a corridor.
  float StraightLength(const float* startPos, const float* endPos, const dtPolyRef* path,
                       int count) const;

  NavMeshBuildSettings settings;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  int polygons = 0;

  // Scratch for queries (main thread only), so that queries never allocate.
  mutable std::array<dtPolyRef, kMaxPathPolys> pathScratch{};
  mutable std::array<float, kMaxStraightPoints * 3> straightScratch{};
};

inline const float* Ptr(const Vec3& v) { return &v.x; }
inline float* Ptr(Vec3& v) { return &v.x; }

}  // namespace engine
