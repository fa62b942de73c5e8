#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Ray.h"

namespace engine {

class World;

// A perspective camera at its object's transform, looking along the object's forward (+z)
// with its up (+y). Its aspect is the Screen's. Screen points are pixels with the origin at
// the bottom-left corner.
class Camera : public Component {
 public:
  float fieldOfView = 60.f;     // vertical, degrees
  float nearClipPlane = 0.3f;   // world units
  float farClipPlane = 1000.f;  // world units

  [[nodiscard]] float Aspect() const;  // width ÷ height
  // World to view space (the camera looks down view −z, as usual for GL).
  [[nodiscard]] glm::mat4 ViewMatrix() const;
  // View to clip space, depth −1..1 between the near and the far plane.
  [[nodiscard]] glm::mat4 ProjectionMatrix() const;
  // Pixels (x, y) and z = the point's distance in front of the camera along its forward (world
  // units; negative behind it).
  [[nodiscard]] Vec3 WorldToScreenPoint(const Vec3& world) const;
  // The inverse: z is the distance in front of the camera.
  [[nodiscard]] Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // From the near plane through the screen point, unit direction.
  [[nodiscard]] Ray ScreenPointToRay(Vec2 screen) const;

  // The enabled camera on an active object tagged "MainCamera", else the first enabled camera
  // in hierarchy order, else null.
  [[nodiscard]] static Camera* Main(const World& world);
};

}  // namespace engine
