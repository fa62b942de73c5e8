/*
 * Converts between world points and screen pixels using the object's pose, the field of view and
 * the Screen's size, all read afresh on each call. WorldToScreenPoint goes through the view and
 * projection matrices; the way back needs no matrix inverse, since FrameDirection builds the
 * direction from the same angle and aspect.
 */
#include "engine/ui/Camera.h"

#include <cmath>
#include <vector>

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/Screen.h"

namespace engine {

float Camera::Aspect() const { return Screen::Get(GetWorld()).Aspect(); }

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Scale is left out, so a scaled object does not distort the view.
  const glm::mat4 pose =
      glm::translate(glm::mat4(1.f), t.Position()) * glm::mat4_cast(t.Rotation());
  // Our frame looks along +z; GL view space looks along -z.
  return glm::scale(glm::mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
  return glm::perspective(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.f);
  const glm::vec4 clip = ProjectionMatrix() * view;
  const float depth = -view.z;
  // w equals the depth here, so a point level with the camera would divide by zero.
  if (clip.w == 0.f) return {0.f, 0.f, depth};
  const Vec2 size = Screen::Get(GetWorld()).Size();
  const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
  return {(ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y, depth};
}

namespace {
// The camera-frame direction (x right, y up, z forward) through a screen point, with z = 1.
Vec3 FrameDirection(const Camera& c, Vec2 screen) {
  const Vec2 size = Screen::Get(c.GetWorld()).Size();
  const float tanHalf = std::tan(glm::radians(c.fieldOfView) * 0.5f);
  // On a 540 × 960 screen, (540, 480) gives (1, 0), the middle of the right edge.
  const Vec2 ndc(screen.x / size.x * 2.f - 1.f, screen.y / size.y * 2.f - 1.f);
  return {ndc.x * tanHalf * c.Aspect(), ndc.y * tanHalf, 1.f};
}
}  // namespace

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * (FrameDirection(*this, Vec2(screen)) * screen.z);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const Transform& t = GetTransform();
  const Vec3 d = t.Rotation() * FrameDirection(*this, screen);
  // d is not yet unit length: its forward part is 1, so this scaling lands exactly on the near
  // plane.
  return Ray{t.Position() + d * nearClipPlane, glm::normalize(d)};
}

Camera* Camera::Main(const World& world) {
  static std::vector<Camera*> cameras;  // main thread only; reused
  cameras.clear();
  world.FindObjectsOfType<Camera>(cameras);
  Camera* first = nullptr;
  for (Camera* c : cameras) {
    if (!c->Enabled()) continue;
    if (c->GetObject().CompareTag("MainCamera")) return c;
    // Only remembered, as a tagged camera may still follow.
    if (!first) first = c;
  }
  return first;
}

}  // namespace engine
