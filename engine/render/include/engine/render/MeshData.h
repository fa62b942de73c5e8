#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/render/MeshShape.h"

namespace engine {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;  // unit length
};

// Triangles with outward faces: for each, cross(b − a, c − a) points along the normals.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

// The shape in the unit cube, with `segments` around the round ones (at least 3).
[[nodiscard]] MeshData BuildMesh(MeshShape shape, int segments = 24);

}  // namespace engine
