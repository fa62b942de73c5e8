#pragma once
#include "engine/Math.h"

namespace engine {

// How the walkable mesh is baked from the level's triangles, tuned for a store of about
// 40 x 40 world units walked by characters 0.4 units in radius.
struct NavMeshBuildSettings {
  float agentRadius = 0.4f;             // world units kept clear of obstacles and edges
  float agentHeight = 1.8f;             // world units of head room
  float agentClimb = 0.3f;              // world units: the highest step walked up
  float maxSlope = 45.f;                // degrees: steeper triangles are not walkable
  float cellSize = 0.2f;                // world units: horizontal sampling
  float cellHeight = 0.1f;              // world units: vertical sampling
  float maxEdgeLength = 12.f;           // world units along the mesh border
  float maxSimplificationError = 1.3f;  // cells: how far the border may stray
  int minRegionArea = 64;               // cells: smaller islands are dropped
  int mergeRegionArea = 400;            // cells: smaller regions merge into neighbours
  int maxVertsPerPoly = 6;              // 3 to 6
  float detailSampleDistance = 1.2f;    // world units between height samples
  float detailSampleMaxError = 0.1f;    // world units of height error
  // Half size of the box searched for the mesh around a queried point (destinations, warps,
  // agents joining), world units.
  Vec3 queryExtents{3.f, 3.f, 3.f};
  int maxAgents = 128;  // crowd capacity to start with; grows when more agents join
};

}  // namespace engine
