#pragma once
#include <cstdint>

namespace engine {

// The shapes the renderer draws. Each fills the unit cube centred on the origin (the plane is
// its y = 0 square, facing +y) and is stretched to a MeshRenderer's size.
enum class MeshShape : uint8_t { Box, Cylinder, Sphere, Capsule, Cone, Plane };

inline constexpr int kMeshShapeCount = 6;

}  // namespace engine
