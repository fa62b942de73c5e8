#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode : uint8_t {
  Force,           // newtons, spread over the next physics step
  Acceleration,    // world units per second², over the next step, whatever the mass
  Impulse,         // newton-seconds, at once
  VelocityChange,  // world units per second, at once, whatever the mass
};

enum class CollisionDetectionMode : uint8_t {
  Discrete,
  Continuous,             // swept against everything that does not move
  ContinuousDynamic,      // treated like Continuous
  ContinuousSpeculative,  // treated like Continuous
};

// Makes its object's colliders one simulated body. A dynamic body is moved by the simulation,
// which writes its position and rotation back to the object after each physics step (moving
// the object by transform teleports it). A kinematic body follows its object's transform (or
// MovePosition) and pushes dynamic bodies without being pushed. A lone collider's centre is the
// body's centre of mass; with several colliders it is the object's origin. Velocities are world
// units per second; angular velocities radians per second.
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  [[nodiscard]] float Mass() const { return mass_; }  // kilograms, > 0
  void SetMass(float kg);
  [[nodiscard]] bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  [[nodiscard]] bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Linear and angular drag: the fraction of speed lost per second (0..1).
  [[nodiscard]] float Drag() const { return drag_; }
  void SetDrag(float drag);
  [[nodiscard]] float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  // Per world axis: a frozen axis never turns by the simulation.
  [[nodiscard]] bool FreezeRotationX() const { return freezeRotationX_; }
  [[nodiscard]] bool FreezeRotationY() const { return freezeRotationY_; }
  [[nodiscard]] bool FreezeRotationZ() const { return freezeRotationZ_; }
  void SetFreezeRotation(bool x, bool y, bool z);
  void SetFreezeRotation(bool all) { SetFreezeRotation(all, all, all); }
  // A body that never sleeps (characters); others sleep when at rest and wake when touched,
  // pushed or given a velocity.
  [[nodiscard]] bool NeverSleeps() const { return neverSleeps_; }
  void SetNeverSleeps(bool never);
  [[nodiscard]] CollisionDetectionMode GetCollisionDetectionMode() const {
    return collisionDetection_;
  }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);

  [[nodiscard]] Vec3 Velocity() const;
  void SetVelocity(const Vec3& velocity);  // wakes the body; ignored while kinematic
  [[nodiscard]] Vec3 AngularVelocity() const;
  void SetAngularVelocity(const Vec3& radiansPerSecond);
  // Ignored while kinematic; wakes the body.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // Kinematic bodies: the world position (rotation) the body and its object take at the next
  // physics step.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  [[nodiscard]] bool IsSleeping() const;
  void WakeUp();
  void Sleep();
  // Whether the physics world currently simulates this body.
  [[nodiscard]] bool InSimulation() const { return physics_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  // Physics parts never listen to the notifications of their own objects (the world skips them).
  void OnTriggerEnter(Collider& /*other*/) final {}
  void OnTriggerStay(Collider& /*other*/) final {}
  void OnTriggerExit(Collider& /*other*/) final {}
  void OnCollisionEnter(const Collision& /*collision*/) final {}

 private:
  friend class PhysicsWorld;
  void PropertiesChanged();

  float mass_ = 1.f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  bool neverSleeps_ = false;
  bool freezeRotationX_ = false;
  bool freezeRotationY_ = false;
  bool freezeRotationZ_ = false;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
  // Kept while out of the simulation, applied when it enters.
  Vec3 velocity_{0.f};
  Vec3 angularVelocity_{0.f};
  // The world's physics (owned by the world); set while the body is in the simulation.
  PhysicsWorld* physics_ = nullptr;
  int32_t slot_ = -1;
};

}  // namespace engine
