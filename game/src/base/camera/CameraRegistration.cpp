/*
 * Describes CameraCollision to the type registry: its name, its fields and the text, units and
 * demands that go with them. It is one chained call, in which Doc, Unit and Required belong to the
 * Component or Field named just before them, so a line moved within the chain describes something
 * else.
 */
#include "game/base/camera/CameraRegistration.h"

#include <engine/TypeRegistry.h>
#include <engine/render/Material.h>

#include "game/base/camera/CameraCollision.h"

// The strings are separate from the C++ names. Renaming a member only needs its pointer changed
// here, while changing a string also changes the name the field is registered under.
void RegisterCameraTypes(engine::TypeRegistry& r) {
  // The 15 units and the one unit in the text repeat kBehindCamera and kAboveTarget in
  // CameraCollision.cpp, so they have to change together.
  r.Component<CameraCollision>("CameraCollision")
      .Doc(
          "On a camera: the first object of the occluding layers on the line from 15 units behind "
          "the camera to a "
          "unit above the target shows the transparent material until it is no longer in the way.")
      .Field("CamOcclusion", &CameraCollision::CamOcclusion)
      .Doc(
          "Names of the physics layers whose objects can hide the target (tree canopies, machines, "
          "walls).")
      .Field("TransparentMaterial", &CameraCollision::TransparentMaterial)
      .Doc("Material shown on the object in the way; a colour alpha below 1 makes it see-through.")
      .Required()
      .Field("targetTransform", &CameraCollision::targetTransform)
      .Doc("The object kept in sight (the player).")
      .Required()
      .Field("isRaycastHit", &CameraCollision::isRaycastHit)
      .Doc("Set while an object is see-through; the camera keeps it itself.")
      .Field("lastHit", &CameraCollision::lastHit)
      .Doc("The object made see-through last; the camera keeps it itself.")
      .Field("minDistance", &CameraCollision::minDistance)
      .Unit("units")
      .Doc("Tuning kept with the camera; not read by the see-through logic.")
      .Field("maxDistance", &CameraCollision::maxDistance)
      .Unit("units")
      .Doc("Tuning kept with the camera; not read by the see-through logic.")
      .Field("DistanceUp", &CameraCollision::DistanceUp)
      .Unit("units")
      .Doc("Tuning kept with the camera; not read by the see-through logic.")
      .Field("rotateAround", &CameraCollision::rotateAround)
      .Unit("degrees")
      .Doc("Tuning kept with the camera; not read by the see-through logic.")
      .Field("smooth", &CameraCollision::smooth)
      .Doc("Tuning kept with the camera; not read by the see-through logic.");
}
