/*
 * Helpers that destroy an object through its own world and carry an axis-aligned box between an
 * object's space and the world's.
 */
#include "game/base/utilities/Utilities.h"

#include <engine/Object.h>
#include <engine/Transform.h>
#include <engine/World.h>

void Utilities::DestroyExtended(engine::Object* object) {
  if (!object) return;
  object->GetWorld().Destroy(object);
}

// z changes fastest and x slowest: corner 0 is (-x, -y, -z), corner 1 (-x, -y, +z) and corner 4
// (+x, -y, -z). Without includePosition the corners lie around zero.
std::array<engine::Vec3, 8> Utilities::GetCorners(const engine::Bounds& box, bool includePosition) {
  const engine::Vec3 c = includePosition ? box.center : engine::Vec3(0.f);
  const engine::Vec3 e = box.extents;
  std::array<engine::Vec3, 8> corners;
  int i = 0;
  for (float x : {-1.f, 1.f})
    for (float y : {-1.f, 1.f})
      for (float z : {-1.f, 1.f}) corners[i++] = c + engine::Vec3(x * e.x, y * e.y, z * e.z);
  return corners;
}

engine::Bounds Utilities::TransformBounds(const engine::Object& object, const engine::Bounds& box) {
  const engine::Transform& t = object.GetTransform();
  const engine::Vec3 origin = t.Position();
  // Every point is carried to the world and then taken back by the object's position, so the
  // result sits around the object rather than around the world's origin.
  engine::Bounds out{t.TransformPoint(box.center) - origin, engine::Vec3(0.f)};
  // All eight corners are needed, since a turn can make any of them the outermost: extents (1, 1,
  // 1) turned 45 degrees about y grow to about 1.41 in x and z.
  for (const engine::Vec3& corner : GetCorners(box, true))
    out.Encapsulate(t.TransformPoint(corner) - origin);
  return out;
}

// Unlike TransformBounds, this subtracts no position: the result is in the object's local space.
engine::Bounds Utilities::InverseTransformBounds(const engine::Object& object,
                                                 const engine::Bounds& box) {
  const engine::Transform& t = object.GetTransform();
  engine::Bounds out{t.InverseTransformPoint(box.center), engine::Vec3(0.f)};
  for (const engine::Vec3& corner : GetCorners(box, true))
    out.Encapsulate(t.InverseTransformPoint(corner));
  return out;
}
