#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Sunlight along its object's forward (+z), with a soft sky/ground ambient and a shadow map
// that covers `shadowDistance` world units around what the camera looks at.
class DirectionalLight : public Component {
 public:
  Vec3 color{1.f, 0.96f, 0.9f};
  float intensity = 0.62f;
  Vec3 skyAmbient{0.42f, 0.43f, 0.48f};    // lights faces turned up
  Vec3 groundAmbient{0.3f, 0.27f, 0.25f};  // lights faces turned down
  bool shadows = true;
  float shadowStrength = 0.55f;  // 0..1, how much of the direct light a shadow takes
  float shadowDistance = 24.f;   // world units, the side of the shadowed square
};

}  // namespace engine
