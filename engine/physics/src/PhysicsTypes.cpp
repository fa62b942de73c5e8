#include "engine/physics/PhysicsTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& r) {
  r.Enum<CollisionDetectionMode>("CollisionDetectionMode",
                                 {{"Discrete", CollisionDetectionMode::Discrete},
                                  {"Continuous", CollisionDetectionMode::Continuous},
                                  {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
                                  {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}}, "How carefully a fast body is kept from passing through others.");

  r.Component<Rigidbody>("Rigidbody")
      .Doc("Puts this object under physics: gravity, velocity, pushes and collisions.")
      .Field("mass", &Rigidbody::mass_)
      .Unit("kg")
      .GreaterThan(0)
      .Doc("Mass, for pushes and collisions.")
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Doc("Moved only by code and tweens, not by physics.")
      .Field("useGravity", &Rigidbody::useGravity_)
      .Doc("Whether gravity pulls it.")
      .Field("drag", &Rigidbody::drag_)
      .Unit("1/s")
      .Range(0, 1)
      .Doc("Share of its speed lost per second.")
      .Field("angularDrag", &Rigidbody::angularDrag_)
      .Unit("1/s")
      .Range(0, 1)
      .Doc("Share of its turning lost per second.")
      .Field("freezeRotationX", &Rigidbody::freezeRotationX_)
      .Doc("Keeps physics from turning it about x.")
      .Field("freezeRotationY", &Rigidbody::freezeRotationY_)
      .Doc("Keeps physics from turning it about y.")
      .Field("freezeRotationZ", &Rigidbody::freezeRotationZ_)
      .Doc("Keeps physics from turning it about z.")
      .Field("neverSleeps", &Rigidbody::neverSleeps_)
      .Doc("Keeps it awake even at rest (for trigger volumes that must keep reporting).")
      .Field("collisionDetectionMode", &Rigidbody::collisionDetection_)
      .Doc("How carefully a fast body is kept from passing through others.")
      .Operation("SetKinematic", &Rigidbody::SetKinematic)
      .Doc("Hands the body to code (true) or to physics (false).")
      .Operation("SetUseGravity", &Rigidbody::SetUseGravity)
      .Doc("Turns gravity on or off for the body.")
      .Operation("WakeUp", &Rigidbody::WakeUp)
      .Doc("Wakes the body up.")
      .Operation("Sleep", &Rigidbody::Sleep)
      .Doc("Puts the body to rest.");

  r.Component<Collider>("Collider")
      .Doc("The base of every collision shape: where it sits and whether it is a trigger volume.")
      .Field("center", &Collider::center_)
      .Unit("units")
      .Doc("Centre of the shape in the object's local space.")
      .Field("isTrigger", &Collider::isTrigger_)
      .Doc("A trigger volume reports bodies entering, staying and leaving instead of colliding.")
      .Operation("SetTrigger", &Collider::SetTrigger)
      .Doc("Makes the shape a trigger volume (true) or solid (false).");
  r.Component<BoxCollider>("BoxCollider")
      .Doc("A box-shaped collision shape or trigger volume.")
      .Base<Collider>().Field("size", &BoxCollider::size_)
      .Unit("units")
      .Doc("Size of the box along local x, y and z.");
  r.Component<SphereCollider>("SphereCollider")
      .Doc("A sphere-shaped collision shape or trigger volume.")
      .Base<Collider>()
      .Field("radius", &SphereCollider::radius_)
      .Unit("units")
      .Min(0)
      .Doc("Radius of the sphere.")
      .Operation("SetRadius", &SphereCollider::SetRadius)
      .Doc("Sets the radius.");
  r.Component<CapsuleCollider>("CapsuleCollider")
      .Doc("A capsule-shaped collision shape along the object's local y, the usual shape of a character.")
      .Base<Collider>()
      .Field("radius", &CapsuleCollider::radius_)
      .Unit("units")
      .Min(0)
      .Doc("Radius of the capsule.")
      .Field("height", &CapsuleCollider::height_)
      .Unit("units")
      .Min(0)
      .Doc("Height of the capsule, ends included.")
      .Operation("SetRadius", &CapsuleCollider::SetRadius)
      .Doc("Sets the radius.")
      .Operation("SetHeight", &CapsuleCollider::SetHeight)
      .Doc("Sets the height.");

  r.Component<Joint>("Joint")
      .Doc("Holds this object's rigid body to another at a shared point, with limited swing and twist (a limb to its torso).")
      .Field("connectedBody", &Joint::connectedBody)
      .Doc("The rigid body this one is held to.")
      .Field("anchor", &Joint::anchor_)
      .Unit("units")
      .Doc("The shared point, in this object's local space (a shoulder, a hip).")
      .Field("axis", &Joint::axis_)
      .Doc("The direction the limb points from the anchor, in this object's local space.")
      .Field("swingLimit", &Joint::swingLimit_)
      .Unit("deg")
      .Doc("How far the limb may swing away from its axis.")
      .Range(0, 180)
      .Field("twistLimit", &Joint::twistLimit_)
      .Unit("deg")
      .Doc("How far the limb may twist about its axis.")
      .Range(0, 180);
}

}  // namespace engine
