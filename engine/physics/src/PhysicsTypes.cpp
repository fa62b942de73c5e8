#include "engine/physics/PhysicsTypes.h"

#include "engine/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& r) {
  r.Enum<CollisionDetectionMode>("CollisionDetectionMode",
                                 {{"Discrete", CollisionDetectionMode::Discrete},
                                  {"Continuous", CollisionDetectionMode::Continuous},
                                  {"ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic},
                                  {"ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative}});

  r.Component<Rigidbody>("Rigidbody")
      .Field("mass", &Rigidbody::mass_)  // kilograms
      .Field("isKinematic", &Rigidbody::isKinematic_)
      .Field("useGravity", &Rigidbody::useGravity_)
      .Field("drag", &Rigidbody::drag_)                // fraction of speed lost per second
      .Field("angularDrag", &Rigidbody::angularDrag_)  // likewise for turning
      .Field("freezeRotationX", &Rigidbody::freezeRotationX_)
      .Field("freezeRotationY", &Rigidbody::freezeRotationY_)
      .Field("freezeRotationZ", &Rigidbody::freezeRotationZ_)
      .Field("neverSleeps", &Rigidbody::neverSleeps_)
      .Field("collisionDetectionMode", &Rigidbody::collisionDetection_)
      .Operation("SetKinematic", &Rigidbody::SetKinematic)
      .Operation("SetUseGravity", &Rigidbody::SetUseGravity)
      .Operation("WakeUp", &Rigidbody::WakeUp)
      .Operation("Sleep", &Rigidbody::Sleep);

  r.Component<Collider>("Collider")
      .Field("center", &Collider::center_)  // object-local units
      .Field("isTrigger", &Collider::isTrigger_)
      .Operation("SetTrigger", &Collider::SetTrigger);
  r.Component<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size_);
  r.Component<SphereCollider>("SphereCollider")
      .Base<Collider>()
      .Field("radius", &SphereCollider::radius_)
      .Operation("SetRadius", &SphereCollider::SetRadius);
  r.Component<CapsuleCollider>("CapsuleCollider")
      .Base<Collider>()
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Operation("SetRadius", &CapsuleCollider::SetRadius)
      .Operation("SetHeight", &CapsuleCollider::SetHeight);
}

}  // namespace engine
