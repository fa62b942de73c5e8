#include "engine/render/RenderMath.h"

#include <cmath>

#include "engine/Object.h"
#include "engine/ui/Camera.h"

namespace engine {

ViewParams ViewFromCamera(const Camera* camera, float aspect) {
  ViewParams v;
  if (camera) {
    const Transform& t = camera->GetTransform();
    v.view = camera->ViewMatrix();
    v.eye = t.Position();
    v.forward = t.Forward();
    v.fieldOfView = camera->fieldOfView;
    v.projection = glm::perspective(glm::radians(camera->fieldOfView), aspect,
                                    camera->nearClipPlane, camera->farClipPlane);
    return v;
  }
  // No camera: the store's usual angle, from above and behind the origin.
  v.eye = Vec3(0.f, 14.f, -10.f);
  v.forward = glm::normalize(-v.eye);
  v.fieldOfView = 40.f;
  const glm::mat4 pose =
      glm::translate(glm::mat4(1.f), v.eye) * glm::mat4_cast(LookRotation(v.forward));
  v.view = glm::scale(glm::mat4(1.f), Vec3(1.f, 1.f, -1.f)) * glm::inverse(pose);
  v.projection = glm::perspective(glm::radians(v.fieldOfView), aspect, 0.3f, 200.f);
  return v;
}

Vec3 ProjectToPixels(const ViewParams& view, const Vec3& world, Vec2 viewport) {
  const glm::vec4 eye = view.view * glm::vec4(world, 1.f);
  const glm::vec4 clip = view.projection * eye;
  const float depth = -eye.z;
  if (clip.w <= 0.f) return {0.f, 0.f, depth};
  return {(clip.x / clip.w * 0.5f + 0.5f) * viewport.x,
          (clip.y / clip.w * 0.5f + 0.5f) * viewport.y, depth};
}

float PixelsPerWorldUnit(const ViewParams& view, float depth, float viewportHeight) {
  if (depth <= 0.f) return 0.f;
  const float tanHalf = std::tan(glm::radians(view.fieldOfView) * 0.5f);
  return viewportHeight / (2.f * depth * tanHalf);
}

Vec3 GroundFocus(const ViewParams& view) {
  constexpr float kAhead = 15.f;  // world units, when the view never meets the ground
  if (view.forward.y < -1e-3f) {
    const float t = -view.eye.y / view.forward.y;
    if (t > 0.f && t < 200.f) return view.eye + view.forward * t;
  }
  return view.eye + view.forward * kAhead;
}

glm::mat4 LightViewProjection(const Vec3& direction, const Vec3& focusIn, float radius,
                              int texels) {
  const Vec3 d = glm::normalize(direction);
  const Vec3 up = std::abs(d.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  Vec3 focus = focusIn;
  if (texels > 0) {
    // The light's own right and up axes; the focus is rounded to whole texels along them.
    const Vec3 right = glm::normalize(glm::cross(d, up));
    const Vec3 lightUp = glm::cross(right, d);
    const float texel = 2.f * radius / static_cast<float>(texels);
    const float x = std::round(glm::dot(focus, right) / texel) * texel;
    const float y = std::round(glm::dot(focus, lightUp) / texel) * texel;
    focus = right * x + lightUp * y + d * glm::dot(focus, d);
  }
  // Far enough back that tall things beside the square still cast into it.
  const float back = radius * 2.f;
  const glm::mat4 view = glm::lookAt(focus - d * back, focus, up);
  const glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.f, back * 2.f);
  return proj * view;
}

Frustum Frustum::FromMatrix(const glm::mat4& m) {
  // Each plane is the last row plus or minus one of the first three (glm keeps columns).
  const auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Frustum f;
  for (int i = 0; i < 3; ++i) {
    f.planes[2 * i] = row(3) + row(i);
    f.planes[2 * i + 1] = row(3) - row(i);
  }
  for (Vec4& p : f.planes) {
    const float length = glm::length(Vec3(p));
    if (length > 0.f) p /= length;
  }
  return f;
}

bool Frustum::Touches(const Vec3& center, float radius) const {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
  return true;
}

glm::mat4 PixelProjection(Vec2 viewport) {
  return glm::ortho(0.f, viewport.x, 0.f, viewport.y, -1.f, 1.f);
}

}  // namespace engine
