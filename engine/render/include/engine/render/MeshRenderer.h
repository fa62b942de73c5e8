#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/MeshShape.h"

namespace engine {

class Material;

// Draws one of our shapes at its object: `size` world units across (box extents; diameter,
// height, diameter for the round shapes; x and z for the plane), moved by `center` in the
// object's local space, in `color` (times the material's colour when it names one).
class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  Vec3 size{1.f, 1.f, 1.f};    // world units, before the object's scale
  Vec3 center{0.f, 0.f, 0.f};  // local offset, world units before the object's scale
  Vec4 color{0.85f, 0.82f, 0.78f, 1.f};
  // A data asset: owned by the world's asset database, which outlives the scenes' objects.
  Material* material = nullptr;  // optional
  bool castShadows = true;
};

}  // namespace engine
