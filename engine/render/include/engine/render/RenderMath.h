#pragma once
#include "engine/Math.h"

namespace engine {

class Camera;

// What a frame is seen through: the scene camera, or a default view over the origin when the
// scene has none.
struct ViewParams {
  glm::mat4 view{1.f};
  glm::mat4 projection{1.f};
  Vec3 eye{0.f};
  Vec3 forward{0.f, 0.f, 1.f};
  float fieldOfView = 60.f;  // vertical, degrees
};

// The camera's view, projected for a viewport of `aspect` (width ÷ height).
[[nodiscard]] ViewParams ViewFromCamera(const Camera* camera, float aspect);
// Pixels (origin bottom-left) and the distance in front of the eye (world units).
[[nodiscard]] Vec3 ProjectToPixels(const ViewParams& view, const Vec3& world, Vec2 viewport);
// How many pixels one world unit spans at `depth` world units in front of the eye.
[[nodiscard]] float PixelsPerWorldUnit(const ViewParams& view, float depth, float viewportHeight);
// Where the view's forward ray meets the ground (y = 0), or a point ahead when it never does.
[[nodiscard]] Vec3 GroundFocus(const ViewParams& view);
// An orthographic light looking along `direction` at a square of side 2 × radius around focus.
// With `texels` (the shadow map's side) the square moves in whole texels, so that shadows of
// still things do not shimmer while the camera glides.
[[nodiscard]] glm::mat4 LightViewProjection(const Vec3& direction, const Vec3& focus, float radius,
                                            int texels = 0);
// The space a view-projection matrix keeps (perspective or orthographic): six planes facing in.
struct Frustum {
  Vec4 planes[6];  // (normal, offset), the normal of unit length

  // From a view-projection matrix; GL's clip space (z from −w to w).
  [[nodiscard]] static Frustum FromMatrix(const glm::mat4& viewProjection);
  // False only when the sphere lies wholly outside (a sphere across a corner may pass).
  [[nodiscard]] bool Touches(const Vec3& center, float radius) const;
};

// Pixels (origin bottom-left) to clip space.
[[nodiscard]] glm::mat4 PixelProjection(Vec2 viewport);

}  // namespace engine
