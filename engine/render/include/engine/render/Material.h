#pragma once
#include "engine/DataAsset.h"
#include "engine/Math.h"

namespace engine {

// How a surface takes the light, shared by the mesh renderers that name it.
class Material : public DataAsset {
 public:
  Vec4 color{1.f, 1.f, 1.f, 1.f};  // multiplies the renderer's colour
  float specular = 0.15f;          // 0..1, strength of the highlight
  float shininess = 24.f;          // highlight exponent: higher is tighter
  float emission = 0.f;            // 0..1, share of the colour shown unlit
};

}  // namespace engine
