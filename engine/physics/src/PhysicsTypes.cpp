/*
 * Describes the physics components to the type registry, so that their values can be read and set
 * by name. Each chain names a component and then its members; Unit, Doc and limits such as Range
 * qualify whatever was named last. Every value but connectedBody goes through a setter, because
 * the simulation keeps its own copy and has to be told of a change. The shapes name Collider as
 * their base for what they share, center and isTrigger.
 */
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
  // The simulation tells only Discrete from the rest: the other three all sweep a simulated body
  // once a step moves it by more than half its thinnest extent. A ball of radius 0.5 gets a
  // threshold of 0.5 and a swept sphere of radius 0.4. Kinematic bodies are not swept.
  r.Enum<CollisionDetectionMode>(
      "CollisionDetectionMode",
      {{"Discrete", CollisionDetectionMode::Discrete},
       {"Continuous", CollisionDetectionMode::Continuous},
       {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
       {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}},
      "How carefully a fast body is kept from passing through others.");

  // The simulation also applies bounds of its own when it takes the settings over: mass is raised
  // to at least 1e-6 and both drags are clamped to 0..1.
  r.Component<Rigidbody>("Rigidbody")
      .Doc("Puts this object under physics: gravity, velocity, pushes and collisions.")
      .Property("mass", &Rigidbody::Mass, &Rigidbody::SetMass)
      .Unit("kg")
      .GreaterThan(0)
      .Doc("Mass, for pushes and collisions.")
      .Property("isKinematic", &Rigidbody::IsKinematic, &Rigidbody::SetKinematic)
      .Doc("Moved only by code and tweens, not by physics.")
      .Property("useGravity", &Rigidbody::UseGravity, &Rigidbody::SetUseGravity)
      .Doc("Whether gravity pulls it.")
      .Property("drag", &Rigidbody::Drag, &Rigidbody::SetDrag)
      .Unit("1/s")
      .Range(0, 1)
      .Doc("Share of its speed lost per second.")
      .Property("angularDrag", &Rigidbody::AngularDrag, &Rigidbody::SetAngularDrag)
      .Unit("1/s")
      .Range(0, 1)
      .Doc("Share of its turning lost per second.")
      .Property("freezeRotationX", &Rigidbody::FreezeRotationX,
                [](Rigidbody& rb, bool x) {
                  // One setter takes all three axes, so each of these lambdas hands back the other
                  // two as they stand. With only y frozen, writing x = true calls
                  // SetFreezeRotation(true, true, false); a plain false for the others would
                  // release y.
                  rb.SetFreezeRotation(x, rb.FreezeRotationY(), rb.FreezeRotationZ());
                })
      .Doc("Keeps physics from turning it about x.")
      .Property("freezeRotationY", &Rigidbody::FreezeRotationY,
                [](Rigidbody& rb, bool y) {
                  rb.SetFreezeRotation(rb.FreezeRotationX(), y, rb.FreezeRotationZ());
                })
      .Doc("Keeps physics from turning it about y.")
      .Property("freezeRotationZ", &Rigidbody::FreezeRotationZ,
                [](Rigidbody& rb, bool z) {
                  rb.SetFreezeRotation(rb.FreezeRotationX(), rb.FreezeRotationY(), z);
                })
      .Doc("Keeps physics from turning it about z.")
      .Property("neverSleeps", &Rigidbody::NeverSleeps, &Rigidbody::SetNeverSleeps)
      .Doc("Keeps it awake even at rest (for trigger volumes that must keep reporting).")
      .Property("collisionDetectionMode", &Rigidbody::GetCollisionDetectionMode,
                &Rigidbody::SetCollisionDetectionMode)
      .Doc("How carefully a fast body is kept from passing through others.")
      .Operation("SetKinematic", &Rigidbody::SetKinematic)
      .Doc("Hands the body to code (true) or to physics (false).")
      .Operation("SetUseGravity", &Rigidbody::SetUseGravity)
      .Doc("Turns gravity on or off for the body.")
      .Operation("WakeUp", &Rigidbody::WakeUp)
      .Doc("Wakes the body up.")
      .Operation("Sleep", &Rigidbody::Sleep)
      .Doc("Puts the body to rest.");

  // The isTrigger property and the SetTrigger operation share one setter, which takes an active
  // collider out of the simulation and back in when the value changes; repeating the present value
  // does nothing.
  r.Component<Collider>("Collider")
      .Doc("The base of every collision shape: where it sits and whether it is a trigger volume.")
      .Property("center", &Collider::Center, &Collider::SetCenter)
      .Unit("units")
      .Doc("Centre of the shape in the object's local space.")
      .Property("isTrigger", &Collider::IsTrigger, &Collider::SetTrigger)
      .Doc("A trigger volume reports bodies entering, staying and leaving instead of colliding.")
      .Operation("SetTrigger", &Collider::SetTrigger)
      .Doc("Makes the shape a trigger volume (true) or solid (false).");
  // Size has no minimum because the half extents take the absolute value: -2 gives the same box as
  // 2, half extent 1 at scale 1. An axis of 0 becomes a half extent of 1e-4 in the simulation.
  r.Component<BoxCollider>("BoxCollider")
      .Doc("A box-shaped collision shape or trigger volume.")
      .Base<Collider>()
      .Property("size", &BoxCollider::Size, &BoxCollider::SetSize)
      .Unit("units")
      .Doc("Size of the box along local x, y and z.");
  r.Component<SphereCollider>("SphereCollider")
      .Doc("A sphere-shaped collision shape or trigger volume.")
      .Base<Collider>()
      .Property("radius", &SphereCollider::Radius, &SphereCollider::SetRadius)
      .Unit("units")
      .Min(0)
      .Doc("Radius of the sphere.")
      .Operation("SetRadius", &SphereCollider::SetRadius)
      .Doc("Sets the radius.");
  // As the height includes the caps, one below twice the radius has no effect: radius 0.5 and
  // height 0.6 at scale 1 act as height 1.
  r.Component<CapsuleCollider>("CapsuleCollider")
      .Doc(
          "A capsule-shaped collision shape along the object's local y, the usual shape of a "
          "character.")
      .Base<Collider>()
      .Property("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius)
      .Unit("units")
      .Min(0)
      .Doc("Radius of the capsule.")
      .Property("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight)
      .Unit("units")
      .Min(0)
      .Doc("Height of the capsule, ends included.")
      .Operation("SetRadius", &CapsuleCollider::SetRadius)
      .Doc("Sets the radius.")
      .Operation("SetHeight", &CapsuleCollider::SetHeight)
      .Doc("Sets the height.");

  // connectedBody can be a plain field because the joint sync compares the present bodies with the
  // held ones before each step and rebuilds on a difference. The axis need not have unit length;
  // one of 1e-6 or shorter falls back to (0, -1, 0). The one swing limit serves both swing
  // directions.
  r.Component<Joint>("Joint")
      .Doc(
          "Holds this object's rigid body to another at a shared point, with limited swing and "
          "twist (a limb to its torso).")
      .Field("connectedBody", &Joint::connectedBody)
      .Doc("The rigid body this one is held to.")
      .Property("anchor", &Joint::Anchor, &Joint::SetAnchor)
      .Unit("units")
      .Doc("The shared point, in this object's local space (a shoulder, a hip).")
      .Property("axis", &Joint::Axis, &Joint::SetAxis)
      .Doc("The direction the limb points from the anchor, in this object's local space.")
      .Property("swingLimit", &Joint::SwingLimit, &Joint::SetSwingLimit)
      .Unit("deg")
      .Doc("How far the limb may swing away from its axis.")
      .Range(0, 180)
      .Property("twistLimit", &Joint::TwistLimit, &Joint::SetTwistLimit)
      .Unit("deg")
      .Doc("How far the limb may twist about its axis.")
      .Range(0, 180);
}

}  // namespace engine
